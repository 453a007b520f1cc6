// Every object of every visit shows whole: nothing the scene draws after it
// lies over it while both can show. The game's visits on the pictures and
// masks the build made, and a small visit that covers its object each way.
// And every visit's own pictures fill its scene, so that nothing lies on the
// bare dark behind them.
#include "game/content/locationcover.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/files/pathalias.h"
#include "game/content/tables.h"
#include "support/picturewords.h"
#include "tests/game/content/scenerowtesting.h"
#include "tools/effectarea/effectarea.h"

namespace {

// What a row draws in the build's data: the click mask of an item, a gem or
// a hotspot; the whole rectangle of an overlay's or a flame's picture (their
// looks are rectangles) and of an animation's largest frame.
bool ReadBuiltPixels(const SceneElement& row, ClickMask& mask) {
  // The row's kind picks the source of its pixels: the frame sizes in an animation's xml, the
  // png's size alone for an overlay or a flame, and the png's size with the raw mask beside it for
  // the rest. False tells the checker that no pixels were read.
  const std::string picture = row.picture;
  if (row.kind == kElemAnim || row.kind == kElemAnimPath) {
    std::ifstream file(scenerows::BuiltFile("graphics/" + picture), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The pattern wants w and h side by side in this order, after whatever else the frame tag
    // holds.
    const std::regex frame(R"re(<frame [^>]*\bw="(\d+)" h="(\d+)")re");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), frame); m != std::sregex_iterator(); ++m) {
      // Width and height grow apart from one another, so frames of 30 x 10 and 20 x 40 give a box
      // of 30 x 40, which neither frame fills.
      mask.width = std::max(mask.width, std::stoi((*m)[1]));
      mask.height = std::max(mask.height, std::stoi((*m)[2]));
    }
    mask.pixels.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 1);
    // A file that is missing or names no frame gives no match and leaves the width at 0, so it
    // counts as unread.
    return mask.width > 0;
  }
  // Asked before the size, so that a picture the build did not make ends in false instead of
  // reaching PictureSize.
  if (!std::filesystem::exists(scenerows::BuiltFile("graphics/" + picture + ".png"))) return false;
  const scenerows::Size size = scenerows::PictureSize(picture);
  mask.width = size.w;
  mask.height = size.h;
  if (row.kind == kElemOverlay || row.kind == kElemFlame) {
    mask.pixels.assign(static_cast<size_t>(size.w) * static_cast<size_t>(size.h), 1);
    return true;
  }
  std::ifstream file(scenerows::BuiltFile("graphics/" + picture + "_mask.raw"), std::ios::binary);
  if (!file) return false;
  mask.pixels.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

// What an effect of the build's data covers, each script and point measured once.
bool ReadBuiltEffect(const std::string& script, TPoint at, ClickMask& pixels) {
  // The map outlives the call, so a script measured at a point serves later rows, visits and
  // checks. The point is part of the key because the mask lies in coordinates of the whole area:
  // a.lua at (300, 200) is kept as a.lua@300,200, apart from a.lua elsewhere.
  static std::map<std::string, ClickMask> measured;
  const std::string key = script + "@" + std::to_string(at.x) + "," + std::to_string(at.y);
  auto found = measured.find(key);
  if (found == measured.end()) {
    effectarea::Coverage coverage;
    std::string error;
    const bool ok = effectarea::Measure(QZ_DATA_DIR, script, at.x, at.y, coverage, error);
    // Stands between the measuring and the look at its outcome, so that the aliases are cleared
    // after a failure as well.
    ClearAliases();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a bool. A failure is not kept in the map, so the same script and point are measured
    // and reported again when asked for again.
    EXPECT_TRUE(ok) << error;
    if (!ok) return false;
    found = measured.emplace(key, ClickMask{effectarea::kAreaWidth, effectarea::kAreaHeight, coverage.mask}).first;
  }
  pixels = found->second;
  return true;
}

TEST(LocationCover, EveryObjectOfTheGameShowsWhole) {
  LocationTableSet set = GetGameLocationTables();
  // The three first locations keep rules of their own for what lies over
  // their objects (their tables' tests), but are clear of the edges and of
  // their fires as every other.
  std::vector<LocationVisit> visits(set.visits.begin(), set.visits.end());
  // How many visits the loop has added under a stage name; raised before use, so the first gets
  // number 1.
  std::map<std::string, int32_t> seen;
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    if ((stage.kind != kStageHOWordList && stage.kind != kStageHOShapes) || !stage.elements) continue;
    // Visits are told apart by the address of their rows, not by name. The list grows inside this
    // loop, so a row table that two stages shared would be added once.
    if (std::any_of(visits.begin(), visits.end(), [&](const LocationVisit& v) { return v.elements == stage.elements; }))
      continue;
    LocationVisit visit;
    visit.location = stage.name;
    visit.visit = ++seen[stage.name];
    visit.stage = static_cast<int32_t>(s);
    visit.stageKind = stage.kind;
    visit.elements = stage.elements;
    visit.elementCount = stage.elementCount;
    visit.effects = stage.effects;
    visit.effectCount = stage.effectCount;
    visits.push_back(visit);
  }
  // Nine is three visits for each of the three locations. They stand behind the set's own visits,
  // which the subspan below relies on.
  EXPECT_EQ(visits.size(), set.visits.size() + 9) << "the cave, the garden and the first forge";
  LocationTableSet first = set;
  // The span points into the vector, so nothing may be added to visits from here on. It skips the
  // set's own visits and leaves just the added ones; the copied set keeps its other tables.
  first.visits = std::span<const LocationVisit>(visits).subspan(set.visits.size());
  size_t objects = 0, effects = 0;
  for (const LocationVisit& visit : visits) {
    // The comparison adds 1 for an item and 0 for another row. The counts keep the test from
    // passing merely because the tables came out empty.
    for (int32_t r = 0; r < visit.elementCount; ++r) objects += visit.elements[r].kind == kElemItem;
    effects += static_cast<size_t>(visit.effectCount);
  }
  EXPECT_GT(objects, 2000u) << "the check has every visit to look at";
  EXPECT_GT(effects, 20u) << "and their particle effects";
  // A hotspot's words where the content tool draws them on its picture.
  PictureWords words;
  std::string error;
  ASSERT_TRUE(words.Load(error)) << error;
  size_t worded = 0;
  // Makes a mask of the picture's size with 1 inside the box of the words and 0 around it. When
  // there are no words for the picture it gives false and leaves worded as it was.
  const RowPixelReader readWords = [&](const SceneElement& row, ClickMask& mask) {
    const std::optional<PictureWord> word = words.At("graphics/" + std::string(row.picture), 0, 0);
    if (!word) return false;
    const scenerows::Size size = scenerows::PictureSize(row.picture);
    mask = ClickMask{size.w, size.h, std::vector<uint8_t>(static_cast<size_t>(size.w) * static_cast<size_t>(size.h), 0)};
    // The box is cut to the picture, so words that reach past its edge write nothing outside the
    // mask: on a picture 60 wide, a box from -4 to 70 fills x 0 to 59.
    for (int32_t y = std::max(0, word->rect.top); y < std::min(size.h, word->rect.bottom); ++y)
      for (int32_t x = std::max(0, word->rect.left); x < std::min(size.w, word->rect.right); ++x)
        mask.pixels[static_cast<size_t>(y) * static_cast<size_t>(size.w) + static_cast<size_t>(x)] = 1;
    ++worded;
    return true;
  };
  std::vector<std::string> findings = CheckObjectsUncovered(set, ReadBuiltPixels, ReadBuiltEffect, readWords);
  const std::vector<std::string> more = CheckObjectsUncovered(
      first,
      [](const SceneElement& row, ClickMask& mask) {
        // For the added visits the reader refuses overlays, flames, animations and the other
        // kinds, so their pixels do not enter this run. The effect reader is the same as in the
        // first run, so fires still count.
        return (row.kind == kElemItem || row.kind == kElemGem || row.kind == kElemHotspot || row.kind == kElemHotspotState) &&
               ReadBuiltPixels(row, mask);
      },
      ReadBuiltEffect, readWords);
  // Counted by readWords over both runs, so it is looked at after the second.
  EXPECT_GT(worded, 50u) << "the hotspots' words are looked at";
  findings.insert(findings.end(), more.begin(), more.end());
  std::string report;
  for (const std::string& finding : findings) report += finding + "\n";
  EXPECT_TRUE(findings.empty()) << findings.size() << " objects lie partly hidden:\n" << report;
}

// The size of a JPEG picture from its frame header; 0 x 0 when it has none.
scenerows::Size JpegSize(const std::string& file) {
  // Steps from segment to segment by their lengths, without decoding the picture, until a frame
  // header turns up.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Gives 0 past the end instead of reading outside the string. The cast keeps bytes from 0x80 up
  // from turning negative where char is signed.
  auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
  // Starts behind the two bytes of the start-of-image marker. The bound keeps i + 8, the furthest
  // byte used below, inside the file.
  for (size_t i = 2; i + 8 < bytes.size();) {
    if (at(i) != 0xFF) return {};
    // The length is big-endian: the bytes 01 2C give 1 * 256 + 44 = 300.
    const unsigned marker = at(i + 1), length = at(i + 2) << 8 | at(i + 3);
    // C0 to C2 are the baseline, extended and progressive frame headers. Behind the length come a
    // byte of precision, the height and then the width, so the later pair is returned first: 02 58
    // 03 20 is a height of 600 and a width of 800.
    if (marker >= 0xC0 && marker <= 0xC2) return {static_cast<int>(at(i + 7) << 8 | at(i + 8)), static_cast<int>(at(i + 5) << 8 | at(i + 6))};
    // The length counts its own two bytes but not the marker's two. Even a length of 0 moves i on
    // by 2, so the walk comes to an end.
    i += 2 + length;
  }
  return {};
}

// The alpha of a picture the build made, a byte a pixel (a JPEG is opaque);
// empty when it cannot be read.
ClickMask ReadBuiltAlpha(const std::string& picture) {
  ClickMask alpha;
  // The size is tested first because size() - 4 would wrap round on a shorter name.
  const bool jpeg = picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".jpg") == 0;
  const bool named = jpeg || (picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".png") == 0);
  const std::string file = scenerows::BuiltFile("graphics/" + picture + (named ? "" : ".png")).string();
  if (jpeg) {
    // Without a frame header the size is 0 x 0 and the pixels come out empty, which the caller
    // takes for a picture that cannot be read.
    const scenerows::Size size = JpegSize(file);
    alpha.width = size.w, alpha.height = size.h;
    alpha.pixels.assign(static_cast<size_t>(size.w) * static_cast<size_t>(size.h), 255);
    return alpha;
  }
  png_image image{};
  // libpng's simplified reader refuses an image whose version is not set, so this comes before the
  // begin call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return alpha;
  // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which reckons with the format. RGBA gives four bytes a pixel whatever the file holds, and a
  // picture without alpha gets 255.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return alpha;
  }
  // The size is filled in once the pixels are decoded, so a failure above returns an empty mask of
  // 0 x 0.
  alpha.width = static_cast<int32_t>(image.width);
  alpha.height = static_cast<int32_t>(image.height);
  alpha.pixels.resize(bytes.size() / 4);
  // Alpha is the last of a pixel's four bytes: pixel 2 takes byte 11.
  for (size_t i = 0; i < alpha.pixels.size(); ++i) alpha.pixels[i] = bytes[4 * i + 3];
  return alpha;
}

// Where a row's picture lies over its motion: its place, or for water every
// place it steps through, from its start until it reaches its end and
// starts again.
std::vector<TPoint> PlacesOf(const SceneElement& row) {
  // The list holds at least the start, so the caller's loop over the places runs for a row that
  // stands still too.
  std::vector<TPoint> places{row.pos};
  if (row.kind != kElemWater || (row.speed.x == 0 && row.speed.y == 0)) return places;
  // The cap of 1000 places ends the walk for water with no end to reach, as when it moves in x
  // alone and its end x is 0.
  for (TPoint at = row.pos; places.size() < 1000;) {
    at.x += row.speed.x;
    at.y += row.speed.y;
    // An end x of 0 stands for no end, while an end y of 0 is a real one. The step that reaches
    // the end is left out: from y -236 by 30 towards 0 the places run from -236 to -26, eight in
    // all, since the next would be 4.
    const bool endX = row.speed.x != 0 && row.endPos.x != 0 && (row.speed.x < 0 ? row.endPos.x >= at.x : row.endPos.x <= at.x);
    const bool endY = row.speed.y != 0 && (row.speed.y < 0 ? row.endPos.y >= at.y : row.endPos.y <= at.y);
    if (endX || endY) break;
    places.push_back(at);
  }
  return places;
}

// A visit's scene above the strip is drawn whole by what stays in it: its
// background and the plain pictures it shows from the start to the end (no
// story's, which may go), water where it lies at every step of its slide,
// and clouds as wide as the screen, which slide round and cover every column
// of the rows they fill. Each visit whose pictures leave pixels bare is
// named with how many and the box around them.
TEST(LocationScenes, EveryVisitsPicturesFillItsSceneFromEdgeToEdge) {
  constexpr int kWidth = 800, kHeight = scenerows::kHudTop;
  std::vector<std::string> bare;
  size_t visits = 0;
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    if ((stage.kind != kStageHOWordList && stage.kind != kStageHOShapes) || !stage.elements) continue;
    ++visits;
    std::vector<uint8_t> covered(static_cast<size_t>(kWidth) * kHeight, 0);
    for (int32_t r = 0; r < stage.elementCount; ++r) {
      const SceneElement& row = stage.elements[r];
      // A background counts whatever its code and start state; the other three kinds count when
      // their code is -1 and they show from the start.
      const bool lasting = row.kind == kElemBackground ||
                           ((row.kind == kElemPicture || row.kind == kElemClouds || row.kind == kElemWater) &&
                            row.code == -1 && row.visibleAtStart);
      if (!lasting) continue;
      const ClickMask alpha = ReadBuiltAlpha(row.picture);
      // Goes into the same list as the bare pixels, so one report names both. The row then covers
      // nothing, and its stage may be named again for the pixels it leaves bare.
      if (alpha.pixels.empty()) {
        bare.push_back(std::string(stage.name) + " row " + std::to_string(r) + ": " + row.picture + " cannot be read");
        continue;
      }
      // What the row covers at every one of its places.
      std::vector<uint8_t> always(covered.size(), 1);
      for (const TPoint& at : PlacesOf(row)) {
        std::vector<uint8_t> here(covered.size(), 0);
        for (int32_t y = 0; y < alpha.height; ++y) {
          const int32_t sy = at.y + y;
          if (sy < 0 || sy >= kHeight) continue;
          const uint8_t* line = &alpha.pixels[static_cast<size_t>(y) * static_cast<size_t>(alpha.width)];
          if (row.kind == kElemClouds) {
            // Clouds count by whole lines and their x is not asked. One pixel short of opaque
            // gives up the line, since the slide carries that gap across the columns.
            const bool full =
                alpha.width >= kWidth && std::all_of(line, line + alpha.width, [](uint8_t a) { return a == 255; });
            if (full) std::fill_n(&here[static_cast<size_t>(sy) * kWidth], kWidth, 1);
            continue;
          }
          for (int32_t x = 0; x < alpha.width; ++x) {
            const int32_t sx = at.x + x;
            // Just 255 counts: at 254 a trace of the dark would still come through.
            if (sx >= 0 && sx < kWidth && line[x] == 255) here[static_cast<size_t>(sy) * kWidth + static_cast<size_t>(sx)] = 1;
          }
        }
        // Places are joined with and, rows with or further down. So a pixel needs one row that
        // hides it at all of that row's places; two moving rows that take turns over it do not do.
        for (size_t i = 0; i < always.size(); ++i) always[i] &= here[i];
      }
      for (size_t i = 0; i < covered.size(); ++i) covered[i] |= always[i];
    }
    // The box starts inside out, so the first bare pixel sets all four of its sides.
    int count = 0, left = kWidth, top = kHeight, right = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!covered[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]) {
          ++count;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // Right and bottom are printed one past the last bare pixel: a lone one at (10, 20) reads (10,
    // 20)-(11, 21).
    if (count)
      bare.push_back("stage " + std::to_string(s) + " (" + stage.name + "): " + std::to_string(count) +
                     " pixels bare within (" + std::to_string(left) + ", " + std::to_string(top) + ")-(" +
                     std::to_string(right + 1) + ", " + std::to_string(bottom + 1) + ")");
  }
  EXPECT_EQ(visits, 48u) << "every visit of the sixteen locations";
  std::string report;
  for (const std::string& line : bare) report += line + "\n";
  EXPECT_TRUE(bare.empty()) << report;
}

// One visit: an item, a hidden story item behind a hotspot that takes a
// carried item, and a gem; every picture a full rectangle.
struct SmallVisit {
  // The cases reach the rows by index: 0 the background, 1 the cup, 2 the key, 3 the gem, 4 the
  // junk. A row that a case adds becomes 5, the next 6.
  std::vector<SceneElement> rows;
  std::map<std::string, ClickMask> pixels;
  std::map<std::string, ClickMask> words;  // what of a hotspot's picture its words cover
  std::vector<InventoryItemRecord> inventory = std::vector<InventoryItemRecord>(10);
  // A member because set.visits is a span into it and has to stay valid while the check runs.
  std::vector<LocationVisit> visits;
  LocationTableSet set;

  static SceneElement Row(int32_t kind, const char* name, const char* picture, TPoint pos) {
    SceneElement e;
    e.kind = kind;
    e.name = name;
    e.picture = picture;
    e.pos = pos;
    e.visibleAtStart = 1;
    e.interactive = 1;
    return e;
  }
  // A fill of 0 gives a picture of the same size that covers nothing. A second call for the same
  // picture replaces the first.
  void Pixels(const std::string& picture, int32_t w, int32_t h, uint8_t fill = 1) {
    pixels[picture] = ClickMask{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h), fill)};
  }
  SmallVisit() {
    rows.push_back(Row(kElemBackground, "", "ho_t/ho_t_bg.jpg", TPoint(0, 0)));
    rows.push_back(Row(kElemItem, "t_cup", "ho_t/ho_t_cup", TPoint(0, 0)));
    // The key's 20 x 20 at (300, 300) lies wholly inside the junk's 60 x 60 at (290, 290), so even
    // the unchanged visit has an object under a later row, one that must give no finding.
    SceneElement key = Row(kElemItem, "t_key", "ho_t/ho_t_hot_key", TPoint(300, 300));
    key.code = 5;
    key.visibleAtStart = 0;
    rows.push_back(key);
    rows.push_back(Row(kElemGem, "gem", "gui/gem", TPoint(500, 0)));
    SceneElement junk = Row(kElemHotspot, "hs_t_junk", "ho_t/ho_t_hot_junk", TPoint(290, 290));
    junk.code = 4;
    rows.push_back(junk);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].id = static_cast<int32_t>(i);
    Pixels("ho_t/ho_t_cup", 40, 40);
    Pixels("ho_t/ho_t_hot_key", 20, 20);
    Pixels("gui/gem", 20, 20);
    Pixels("ho_t/ho_t_hot_junk", 60, 60);
    // The junk's words across its middle.
    words["ho_t/ho_t_hot_junk"] = ClickMask{60, 60, std::vector<uint8_t>(3600, 0)};
    // 48 columns by 12 lines make 576 pixels, on the scene x 296 to 343 and y 314 to 325. The
    // spray's box at (330, 300), 40 x 20, meets 14 by 6 of them, the 84 of its finding.
    for (int y = 24; y < 36; ++y)
      for (int x = 6; x < 54; ++x) words["ho_t/ho_t_hot_junk"].pixels[static_cast<size_t>(y * 60 + x)] = 1;
  }
  void Add(SceneElement row, int32_t w, int32_t h) {
    // Taken before the push, so the id equals the index the row is about to get.
    row.id = static_cast<int32_t>(rows.size());
    Pixels(row.picture, w, h);
    rows.push_back(row);
  }
  std::vector<SceneEffect> effects;
  // What each effect script covers: a box of the game area, at the effect's point.
  std::map<std::string, std::pair<TPoint, TPoint>> flames;
  std::vector<std::string> Check() {
    LocationVisit visit;
    // The pointers are taken here, after the case has made its changes, because a push to a vector
    // may move what it holds.
    visit.effects = effects.data();
    visit.effectCount = static_cast<int32_t>(effects.size());
    visit.location = "t";
    visit.visit = 1;
    visit.elements = rows.data();
    visit.elementCount = static_cast<int32_t>(rows.size());
    visits = {visit};
    set.visits = visits;
    set.inventory = inventory;
    return CheckObjectsUncovered(
        set,
        [this](const SceneElement& row, ClickMask& mask) {
          const auto found = pixels.find(row.picture);
          if (found == pixels.end()) return false;
          mask = found->second;
          return true;
        },
        [this](const std::string& script, TPoint at, ClickMask& mask) {
          const auto found = flames.find(script);
          if (found == flames.end()) return false;
          // An effect's mask spans the whole area and not just the flame's box, so pixel (x, y)
          // sits at y * 800 + x.
          mask = ClickMask{800, 600, std::vector<uint8_t>(800 * 600, 0)};
          const auto [from, size] = found->second;
          // The box is not clipped, so a case has to keep point, offset and size within 800 x 600.
          for (int32_t y = at.y + from.y; y < at.y + from.y + size.y; ++y)
            for (int32_t x = at.x + from.x; x < at.x + from.x + size.x; ++x) mask.pixels[static_cast<size_t>(y * 800 + x)] = 1;
          return true;
        },
        [this](const SceneElement& row, ClickMask& mask) {
          const auto found = words.find(row.picture);
          if (found == words.end()) return false;
          mask = found->second;
          return true;
        });
  }
  void Effect(const char* script, TPoint from, TPoint size) {
    SceneEffect effect;
    effect.script = script;
    effects.push_back(effect);
    flames[script] = {from, size};
  }
};

TEST(LocationCover, WhatIsDrawnOverAnObjectWhileBothShowIsCaught) {
  EXPECT_EQ(SmallVisit().Check(), std::vector<std::string>{}) << "the key lies behind the junk it comes out of";
  const struct {
    const char* what;
    std::function<void(SmallVisit&)> change;
    const char* finding;  // empty: no finding
  } cases[] = {
      {"an overlay over a corner of the cup",
       [](SmallVisit& v) { v.Add(SmallVisit::Row(kElemOverlay, "", "ho_t/ho_t_shine", TPoint(30, 30)), 100, 100); },
       "[cover] gHOElements_t1 row 1 (t_cup): 100 of its 1600 pixels lie under rows 5 drawn over it"},
      {"a hotspot that shows later over the cup",
       [](SmallVisit& v) {
         // The socket shares the cup's lower 20 lines, 40 wide, which makes 800. It counts
         // although it is hidden at the start, because both can show later.
         SceneElement socket = SmallVisit::Row(kElemHotspot, "hs_t_socket", "ho_t/ho_t_hot_socket", TPoint(0, 20));
         socket.code = 6;
         socket.visibleAtStart = 0;
         v.Add(socket, 40, 40);
       },
       "[cover] gHOElements_t1 row 1 (t_cup): 800 of its 1600 pixels lie under rows 5 drawn over it"},
      {"an animation and a later item over the gem",
       [](SmallVisit& v) {
         // The bird takes 10 by 5 pixels at the gem's top and the cap 20 by 5 at its bottom. The
         // two do not meet, so 50 and 100 add up to 150.
         v.Add(SmallVisit::Row(kElemAnim, "", "ho_t/t_bird.xml", TPoint(510, 0)), 20, 5);
         v.Add(SmallVisit::Row(kElemItem, "t_cap", "ho_t/ho_t_cap", TPoint(500, 15)), 40, 40);
       },
       "[cover] gHOElements_t1 row 3 (gem): 150 of its 400 pixels lie under rows 5, 6 drawn over it"},
      {"of two overlapping objects only the earlier lies under the other",
       [](SmallVisit& v) { v.rows[1].pos = TPoint(490, 10); },
       "[cover] gHOElements_t1 row 1 (t_cup): 200 of its 1600 pixels lie under rows 3 drawn over it"},
      {"the key under a board's hotspot that shows at start", [](SmallVisit& v) { v.rows[4].code = 1011; }, ""},
      {"the key under a hotspot that comes later and takes an item",
       [](SmallVisit& v) { v.rows[4].visibleAtStart = 0; }, ""},
      {"the key under a hotspot that comes later and takes no item",
       [](SmallVisit& v) {
         // The case before this one changes the start state alone and expects nothing; the code
         // that takes no item is what turns the key's 400 pixels into a finding.
         v.rows[4].visibleAtStart = 0;
         v.rows[4].code = 1101;
       },
       "[cover] gHOElements_t1 row 2 (t_key): 400 of its 400 pixels lie under rows 4 drawn over it"},
      {"the key under an overlay that comes with it",
       [](SmallVisit& v) {
         // The plan covers x and y from 310 to 319, a quarter of the key. The junk lies over the
         // key as well, but the finding names row 5 alone.
         SceneElement plan = SmallVisit::Row(kElemOverlay, "", "ho_t/ho_t_plan", TPoint(310, 310));
         plan.visibleAtStart = 0;
         v.Add(plan, 10, 10);
       },
       "[cover] gHOElements_t1 row 2 (t_key): 100 of its 400 pixels lie under rows 5 drawn over it"},
      {"a key shown from the start under the hotspot",
       [](SmallVisit& v) { v.rows[2].visibleAtStart = 1; },
       "[cover] gHOElements_t1 row 2 (t_key): 400 of its 400 pixels lie under rows 4 drawn over it"},
      {"a decoration that takes no clicks is no object",
       [](SmallVisit& v) {
         // The overlay hides the whole cup, so it is this flag that keeps the case without a
         // finding.
         v.rows[1].interactive = 0;
         v.Add(SmallVisit::Row(kElemOverlay, "", "ho_t/ho_t_shine", TPoint(0, 0)), 100, 100);
       },
       ""},
      {"a fire of the stage burning over the cup's corner",
       [](SmallVisit& v) { v.Effect("effects/t_fire.lua", TPoint(30, 20), TPoint(20, 10)); },
       "[cover] gHOElements_t1 row 1 (t_cup): 100 of its 1600 pixels lie under effects/t_fire.lua"},
      {"the key the story brings out in the fire where its item is used, above the junk's words",
       [](SmallVisit& v) { v.Effect("effects/t_fire.lua", TPoint(295, 290), TPoint(30, 20)); }, ""},
      {"a spray over the junk's words",
       [](SmallVisit& v) { v.Effect("effects/t_spray.lua", TPoint(330, 300), TPoint(40, 20)); },
       "[cover] gHOElements_t1 row 4 (hs_t_junk): 84 of the 576 pixels of its words lie under effects/t_spray.lua"},
      {"dust over the whole scene that covers nothing for long",
       [](SmallVisit& v) { v.Effect("effects/t_dust.lua", TPoint(0, 0), TPoint(0, 0)); }, ""},
      {"an effect row's flame at its point over the gem",
       [](SmallVisit& v) {
         SceneElement lamp = SmallVisit::Row(kElemEffect, "", "effects/t_lamp.lua", TPoint(490, 10));
         lamp.visibleAtStart = 0;
         // The box is relative to the row's point: (490, 10) and (5, 5) give x 495 to 504 and y 15
         // to 24, of which 5 by 5 pixels lie on the gem.
         v.flames["effects/t_lamp.lua"] = {TPoint(5, 5), TPoint(10, 10)};
         lamp.id = static_cast<int32_t>(v.rows.size());
         // Pushed by hand because Add would also give the row picture pixels, and here it is to be
         // seen through its script's mask.
         v.rows.push_back(lamp);
       },
       "[cover] gHOElements_t1 row 3 (gem): 25 of its 400 pixels lie under effects/t_lamp.lua"},
      {"a gem cut off at the right edge", [](SmallVisit& v) { v.rows[3].pos = TPoint(790, 0); },
       "[cover] gHOElements_t1 row 3 (gem): 200 of its 400 pixels lie outside the scene"},
      {"a cup half under the bottom strip", [](SmallVisit& v) { v.rows[1].pos = TPoint(0, 490); },
       "[cover] gHOElements_t1 row 1 (t_cup): 800 of its 1600 pixels lie outside the scene"},
      {"pixels left clear by the mask over the cup",
       [](SmallVisit& v) {
         // Add fills the mask with 1, so the call that clears it has to follow.
         v.Add(SmallVisit::Row(kElemOverlay, "", "ho_t/ho_t_shine", TPoint(0, 0)), 40, 40);
         v.Pixels("ho_t/ho_t_shine", 40, 40, 0);
       },
       ""},
  };
  for (const auto& c : cases) {
    SmallVisit v;
    c.change(v);
    const std::vector<std::string> findings = v.Check();
    if (!*c.finding) {
      EXPECT_EQ(findings, std::vector<std::string>{}) << c.what;
    } else {
      // The whole list is compared, so a finding too many fails the case just as a wrong one does.
      EXPECT_EQ(findings, std::vector<std::string>{c.finding}) << c.what;
    }
  }
}

}  // namespace
