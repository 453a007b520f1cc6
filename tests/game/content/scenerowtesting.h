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
#include <span>
#include <string>
#include <vector>

#include "game/content/records.h"

namespace scenerows {

constexpr int kHudTop = 510;  // the bottom strip starts here

inline bool Named(const SceneElement& e, const char* name) { return !std::strcmp(e.name, name); }
inline bool IsStoryRow(const SceneElement& e) {
  return (e.kind == kElemItem || e.kind == kElemPicture) && e.code != -1;
}
inline bool IsPlainItem(const SceneElement& e) { return e.kind == kElemItem && e.code == -1; }
inline bool StartsWith(const char* text, const std::string& start) { return std::string(text).rfind(start, 0) == 0; }

// A new game's element states of a visit: the listed ones, 0 for every other id.
template <class Visit, class States>
void ExpectStartStates(const Visit& visit, const States& listed) {
  for (int id = 0; id < static_cast<int>(std::size(visit.elementStates)); ++id) {
    const auto state = listed.find(id);
    EXPECT_EQ(visit.elementStates[id], state == listed.end() ? 0 : state->second) << "element " << id;
  }
}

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

// Our placement rules for a visit's rows: every item, gem, hotspot and story
// row lies inside the scene above the strip, no two items or gems overlap,
// and no plain item lies under a hotspot or a story row, so only what is
// shown answers a click there. where(row) names a row in the messages.
template <typename Where>
void ExpectPlacedByOurRules(std::span<const SceneElement> rows, Where where) {
  std::vector<size_t> clickable;  // items and gems
  for (size_t r = 0; r < rows.size(); ++r) {
    const SceneElement& e = rows[r];
    if (e.kind != kElemItem && e.kind != kElemGem && e.kind != kElemHotspot && !IsStoryRow(e)) continue;
    const Box box = BoxOf(e);
    EXPECT_GE(box.x, 0) << where(r);
    EXPECT_GE(box.y, 0) << where(r);
    EXPECT_LE(box.x + box.w, 800) << where(r);
    EXPECT_LE(box.y + box.h, kHudTop) << where(r);
    if (e.kind == kElemItem || e.kind == kElemGem) clickable.push_back(r);
  }
  for (size_t a = 0; a < clickable.size(); ++a)
    for (size_t b = a + 1; b < clickable.size(); ++b)
      EXPECT_FALSE(BoxOf(rows[clickable[a]]).Overlaps(BoxOf(rows[clickable[b]])))
          << where(clickable[a]) << " and " << where(clickable[b]);
  for (size_t a = 0; a < rows.size(); ++a) {
    if (!IsPlainItem(rows[a])) continue;
    for (size_t b = 0; b < rows.size(); ++b)
      if (rows[b].kind == kElemHotspot || IsStoryRow(rows[b])) {
        EXPECT_FALSE(BoxOf(rows[a]).Overlaps(BoxOf(rows[b]))) << where(a) << " and " << where(b);
      }
  }
}

}  // namespace scenerows
