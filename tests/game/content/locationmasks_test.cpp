// The navigation hotspots stay clickable: the game's visits on the masks the
// build made, and a small visit whose items cover its hotspot one way at a
// time.
#include "game/content/locationmasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/game/content/scenerowtesting.h"

namespace {

// The build's masks: the picture's size from its PNG, the bytes from the
// "_mask.raw" beside it.
bool ReadBuiltMask(const std::string& picture, ClickMask& mask) {
  // A picture without a raw file gives false and leaves the mask as it was. The size is read from
  // the png afterwards, so both files have to come from the same picture.
  std::ifstream file(scenerows::BuiltFile("graphics/" + picture + "_mask.raw"), std::ios::binary);
  if (!file) return false;
  mask.pixels.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  const scenerows::Size size = scenerows::PictureSize(picture);
  mask.width = size.w;
  mask.height = size.h;
  return true;
}

TEST(LocationMasks, EveryNavigationHotspotOfTheGameKeepsASpotFreeOfItemMasks) {
  const LocationTableSet set = GetGameLocationTables();
  int hotspots = 0;
  for (const LocationVisit& visit : set.visits)
    for (int32_t r = 0; r < visit.elementCount; ++r)
      hotspots += visit.elements[r].kind == kElemHotspot && visit.elements[r].code >= 1004;
  EXPECT_GT(hotspots, 0) << "the check has something to look at";
  EXPECT_EQ(CheckNavigationHotspotsFree(set, ReadBuiltMask), std::vector<std::string>{});
}

// One visit: a background, two plain items, the board's hotspot at (100,
// 100), a hidden pearl and a gem; every picture a full rectangle.
struct SmallVisit {
  // The cases reach the rows by index: 0 the background, 1 and 2 the plain items, 3 the hotspot, 4
  // the pearl, 5 the gem.
  std::vector<SceneElement> rows;
  std::map<std::string, ClickMask> masks;
  std::vector<LocationVisit> visits;
  LocationTableSet set;

  static SceneElement Row(int32_t kind, const char* picture, TPoint pos) {
    SceneElement e;
    e.kind = kind;
    e.picture = picture;
    e.pos = pos;
    return e;
  }
  void Mask(const std::string& picture, int32_t w, int32_t h, uint8_t fill = 1) {
    // A second call for a picture replaces its mask, which is how the cases resize an item; a fill
    // of 0 keeps the size but covers nothing.
    masks[picture] = ClickMask{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), fill)};
  }
  SmallVisit() {
    rows.push_back(Row(kElemBackground, "ho_t/ho_t_bg.jpg", TPoint(0, 0)));
    rows.push_back(Row(kElemItem, "ho_t/ho_t_a", TPoint(0, 0)));
    rows.push_back(Row(kElemItem, "ho_t/ho_t_b", TPoint(300, 0)));
    SceneElement hotspot = Row(kElemHotspot, "ho_t/ho_t_hot_nano_default", TPoint(100, 100));
    // Any code from 1004 up would do for the check; the last case puts 5 here to take the hotspot
    // out of it.
    hotspot.code = 1020;
    rows.push_back(hotspot);
    SceneElement pearl = Row(kElemItem, "ho_t/ho_t_hot_jewel", TPoint(400, 0));
    pearl.code = 1101;
    pearl.visibleAtStart = 0;
    rows.push_back(pearl);
    rows.push_back(Row(kElemGem, "gui/gem", TPoint(500, 0)));
    for (size_t i = 0; i < rows.size(); ++i) rows[i].id = static_cast<int32_t>(i);
    Mask("ho_t/ho_t_a", 40, 40);
    Mask("ho_t/ho_t_b", 40, 40);
    // 80 x 60 makes the 4800 pixels of the findings, on the scene x 100 to 179 and y 100 to 159.
    Mask("ho_t/ho_t_hot_nano_default", 80, 60);
    Mask("ho_t/ho_t_hot_jewel", 20, 20);
    Mask("gui/gem", 20, 20);
  }
  std::vector<std::string> Check() {
    LocationVisit visit;
    visit.location = "t";
    // The location and this number make up the table name in the findings, gHOElements_t3.
    visit.visit = 3;
    visit.elements = rows.data();
    visit.elementCount = static_cast<int32_t>(rows.size());
    visits = {visit};
    // Set after the vector is filled, since the span would not follow a later change of its
    // storage.
    set.visits = visits;
    return CheckNavigationHotspotsFree(set, [this](const std::string& picture, ClickMask& mask) {
      const auto found = masks.find(picture);
      if (found == masks.end()) return false;
      mask = found->second;
      return true;
    });
  }
};

TEST(LocationMasks, ItemsOverTheBoardsHotspotAreCaughtHiddenOnesToo) {
  EXPECT_EQ(SmallVisit().Check(), std::vector<std::string>{}) << "nothing lies on the hotspot";
  const struct {
    const char* what;
    std::function<void(SmallVisit&)> change;
    const char* finding;  // empty: no finding
  } cases[] = {
      {"a plain item over all of it",
       [](SmallVisit& v) {
         // The item spans x 90 to 209 and y 90 to 179, past the hotspot on each side, so no pixel
         // stays free.
         v.rows[1].pos = TPoint(90, 90);
         v.Mask("ho_t/ho_t_a", 120, 90);
       },
       "[masks] gHOElements_t3 row 3: 0 of its 4800 pixels free of item masks, fewer than 64; covered by rows 1"},
      {"the hidden pearl over all of it",
       [](SmallVisit& v) {
         // The pearl is not shown at the start, yet it covers the hotspot like a plain item,
         // because it can come out while the hotspot is in use.
         v.rows[4].pos = TPoint(100, 100);
         v.Mask("ho_t/ho_t_hot_jewel", 80, 60);
       },
       "[masks] gHOElements_t3 row 3: 0 of its 4800 pixels free of item masks, fewer than 64; covered by rows 4"},
      {"two items and a gem leaving 40 pixels between them",
       [](SmallVisit& v) {
         v.rows[1].pos = TPoint(100, 100);
         v.Mask("ho_t/ho_t_a", 80, 30);
         v.rows[2].pos = TPoint(100, 130);
         v.Mask("ho_t/ho_t_b", 80, 29);
         v.rows[5].pos = TPoint(140, 159);
         v.Mask("gui/gem", 40, 1);
       },
       "[masks] gHOElements_t3 row 3: 40 of its 4800 pixels free of item masks, fewer than 64; covered by rows 1, 2, 5"},
      {"an item whose mask is empty where it overlaps",
       [](SmallVisit& v) {
         v.rows[1].pos = TPoint(100, 100);
         v.Mask("ho_t/ho_t_a", 80, 60, 0);
       },
       ""},
      {"an item with no mask at all",
       [](SmallVisit& v) {
         // Without an entry the reader gives false, and the item then covers nothing, though it
         // lies at the hotspot's own place.
         v.rows[1].pos = TPoint(100, 100);
         v.masks.erase("ho_t/ho_t_a");
       },
       ""},
      {"the hotspot's free part below the strip",
       [](SmallVisit& v) {
         // From y 470 just 40 of the hotspot's 60 lines lie above the strip, hence 3200 pixels and
         // not 4800. The item covers those 40; the 20 free lines under the strip do not help.
         v.rows[3].pos = TPoint(100, 470);
         v.rows[1].pos = TPoint(100, 470);
         v.Mask("ho_t/ho_t_a", 80, 40);
       },
       "[masks] gHOElements_t3 row 3: 0 of its 3200 pixels free of item masks, fewer than 64; covered by rows 1"},
      {"a hotspot past the right edge",
       [](SmallVisit& v) { v.rows[3].pos = TPoint(800, 100); },
       "[masks] gHOElements_t3 row 3: 0 of its 0 pixels free of item masks, fewer than 64"},
      {"a hotspot without a mask", [](SmallVisit& v) { v.masks.erase("ho_t/ho_t_hot_nano_default"); },
       "[masks] gHOElements_t3 row 3: the navigation hotspot has no usable click mask"},
      {"a mask of the wrong size",
       [](SmallVisit& v) { v.masks["ho_t/ho_t_hot_nano_default"].pixels.pop_back(); },
       "[masks] gHOElements_t3 row 3: the navigation hotspot has no usable click mask"},
      {"an ordinary hotspot under an item",
       [](SmallVisit& v) {
         // The item covers the hotspot as in the first case, so the code alone makes the
         // difference.
         v.rows[3].code = 5;
         v.rows[1].pos = TPoint(90, 90);
         v.Mask("ho_t/ho_t_a", 120, 90);
       },
       ""},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so that one change cannot carry over into the next.
    SmallVisit v;
    c.change(v);
    const std::vector<std::string> findings = v.Check();
    if (!*c.finding) {
      EXPECT_EQ(findings, std::vector<std::string>{}) << c.what;
    } else {
      EXPECT_EQ(findings, std::vector<std::string>{c.finding}) << c.what;
    }
  }
}

}  // namespace
