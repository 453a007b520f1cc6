#pragma once
// What a hidden-object visit's rows make on the screen, for tests of the
// location tables: the boxes of the pictures the build made for them and
// their click masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/content/records.h"

namespace scenerows {

constexpr int kHudTop = 510;  // the bottom strip starts here

inline bool Named(const SceneElement& e, const char* name) { return !std::strcmp(e.name, name); }
inline bool IsStoryRow(const SceneElement& e) {
  return (e.kind == kElemItem || e.kind == kElemPicture) && e.code != -1;
}
inline bool IsPlainItem(const SceneElement& e) { return e.kind == kElemItem && e.code == -1; }
inline bool StartsWith(const char* text, const std::string& start) { return std::string(text).rfind(start, 0) == 0; }

// A file the build made in its data folder.
inline std::filesystem::path BuiltFile(const std::string& name) {
  return std::filesystem::path(QZ_DATA_DIR) / name;
}

// The size of a picture as the build made it: a PNG's header.
struct Size {
  int w = 0, h = 0;
};
inline Size PictureSize(const std::string& picture) {
  const std::filesystem::path file = BuiltFile("graphics/" + picture + ".png");
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || std::memcmp(header + 1, "PNG", 3) != 0) {
    ADD_FAILURE() << file << " is missing or not a PNG";
    return {};
  }
  auto be32 = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {be32(16), be32(20)};
}

struct Box {
  int x, y, w, h;
  bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
inline Box BoxOf(const SceneElement& e) {
  const Size size = PictureSize(e.picture);
  return {e.pos.x, e.pos.y, size.w, size.h};
}

// The number of pixels the picture's click mask sets.
inline size_t MaskPixels(const SceneElement& e) {
  std::ifstream mask(BuiltFile("graphics/" + std::string(e.picture) + "_mask.raw"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(mask)), std::istreambuf_iterator<char>());
  const Box box = BoxOf(e);
  if (bytes.size() != static_cast<size_t>(box.w) * static_cast<size_t>(box.h)) return 0;
  return bytes.size() - static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
}

}  // namespace scenerows
