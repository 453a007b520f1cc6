#pragma once
// What a hidden-object visit's rows make on the screen, for tests of the
// location tables: the boxes of the pictures the build made for them, their
// click masks, and the find list a new game picks from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/content/records.h"
#include "game/shell/progress/stageprogress.h"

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

// One entry of a visit's find list: the row it names and how many finds a
// word visit asks for it.
struct PickedEntry {
  const SceneElement* row;
  int32_t index;  // the row's place in the visit's table
  int32_t count;
};
struct PickedList {
  std::vector<PickedEntry> entries;  // in list order, without the empty slots
  int32_t toFind = 0;               // a silhouette asks once per entry, a word its count

  // The first n entries' names, alone or with their counts.
  std::vector<std::string> Names(size_t n) const {
    std::vector<std::string> names;
    for (size_t k = 0; k < n && k < entries.size(); ++k) names.emplace_back(entries[k].row->name);
    return names;
  }
  std::vector<std::pair<std::string, int>> Counted(size_t n) const {
    std::vector<std::pair<std::string, int>> counted;
    for (size_t k = 0; k < n && k < entries.size(); ++k) counted.emplace_back(entries[k].row->name, entries[k].count);
    return counted;
  }
};

// A visit's list as a new game drew it; every entry names an item row of the
// visit, with its id and the number of its copies.
inline PickedList PickedFindList(const StageProgress& p, std::span<const SceneElement> rows, bool silhouettes) {
  PickedList list;
  for (const WantedItem& w : p.wanted) {
    if (w.elementIndex == -1) continue;
    if (w.elementIndex < 0 || static_cast<size_t>(w.elementIndex) >= rows.size()) {
      ADD_FAILURE() << "entry " << list.entries.size() << " names row " << w.elementIndex;
      continue;
    }
    const SceneElement& e = rows[w.elementIndex];
    EXPECT_EQ(e.kind, kElemItem) << e.name;
    EXPECT_EQ(w.elementId, e.id) << e.name;
    // A word visit asks for every copy of a find id.
    int copies = 0;
    for (const SceneElement& other : rows) copies += other.kind == kElemItem && Named(other, e.name);
    EXPECT_EQ(w.count, copies) << e.name;
    list.entries.push_back({&e, w.elementIndex, w.count});
    list.toFind += silhouettes ? 1 : w.count;
  }
  return list;
}

// What a location may want again in a later visit: nothing, or its story
// items (a picked name never recurs either way).
enum class Recurs { kNothing, kStoryItems };

// The rules every visit's list keeps: sixteen entries, the always-wanted ones
// first (by name, or by name and count) and story items, plain items after
// them, no name wanted twice in the location (wanted holds the earlier
// visits' names), and toFind the sum the entries ask. Call it under
// ASSERT_NO_FATAL_FAILURE: what follows reads the sixteen entries.
template <class Always>
void ExpectFindList(const StageProgress& p, const PickedList& list, const std::vector<Always>& always,
                    std::set<std::string>& wanted, Recurs recurs = Recurs::kNothing) {
  ASSERT_EQ(list.entries.size(), 16u);
  if constexpr (std::is_same_v<Always, std::string>) {
    EXPECT_EQ(list.Names(always.size()), always);
  } else {
    EXPECT_EQ(list.Counted(always.size()), always);
  }
  for (size_t k = 0; k < list.entries.size(); ++k) {
    const SceneElement& e = *list.entries[k].row;
    const bool picked = k >= always.size();
    EXPECT_EQ(IsPlainItem(e), picked) << e.name << (picked ? " is a random pick" : " is a story item");
    if (picked || recurs == Recurs::kNothing) {
      EXPECT_TRUE(wanted.insert(e.name).second) << e.name << " wanted twice in the location";
    }
  }
  EXPECT_EQ(p.toFind, list.toFind);
}

}  // namespace scenerows
