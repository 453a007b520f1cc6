// The click planes: masks read into the arena, painted in list order and
// read back at points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/render/renderfakes.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/entities/pictureentity.h"
#include "shelltesting.h"

namespace {

using renderfakes::FakeTexture;

// The planes and the mask arena are reached through free functions and outlive a single test, so
// each test starts by emptying them; otherwise ids and masks of the previous test would show
// through.
class ClickPlanes : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearClickPlane(true);
    ClearHotspotPlane();
  }
  // A picture entity of w x h at (x, y) whose mask file holds the bytes
  // (none when empty); its picture is named "user:<name>".
  C_PictureEntity Entity(const std::string& name, int w, int h, float x, float y, const std::string& mask) {
    if (!mask.empty()) {
      std::filesystem::create_directories(mDir.Path() / "user");
      // Binary mode matters: the bytes are pixels, and the loader compares their number with the
      // picture's size.
      std::ofstream(mDir / ("user/" + name + "_mask.raw"), std::ios::binary) << mask;
    }
    C_PictureEntity entity;
    entity.SetPicturePath(TString(("user:" + name).c_str()));
    entity.SetPicture(std::make_shared<FakeTexture>(renderfakes::Kind::Surface, w, h));
    entity.SetPosition(TVec2(x, y));
    return entity;
  }
  static std::string Full(int w, int h) { return std::string(static_cast<size_t>(w * h), '\1'); }
  // The click plane over a rectangle, one character per pixel.
  static std::string Rows(int x, int y, int w, int h) {
    // Ids become single digits, with a bar closing each row, so this reads well for ids up to 9.
    std::string s;
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) s += static_cast<char>('0' + GetClickId(TPoint(x + c, y + r)));
      s += '|';
    }
    return s;
  }
};

TEST_F(ClickPlanes, LaterEntitiesAndListsCoverEarlierOnes) {
  // The first covers 10 to 13 in both directions, the second 12 to 15, so they share 12 and 13.
  std::vector<C_PictureEntity> list = {Entity("a", 4, 4, 10, 10, Full(4, 4)), Entity("b", 4, 4, 12, 12, Full(4, 4))};
  LoadPictureMasks(list);
  ASSERT_TRUE(PaintPictureMasks(list));
  EXPECT_EQ(GetClickId(TPoint(10, 10)), 1);
  EXPECT_EQ(GetClickId(TPoint(13, 13)), 2);  // the overlap: the one painted last
  EXPECT_EQ(GetClickId(TPoint(15, 15)), 2);
  EXPECT_EQ(GetClickId(TPoint(16, 16)), 0);
  EXPECT_TRUE(IsClickIdPainted(2));
  EXPECT_FALSE(IsClickIdPainted(3));
  std::vector<C_PictureEntity> later = {Entity("c", 1, 1, 40, 40, Full(1, 1)), Entity("d", 2, 2, 9, 9, Full(2, 2))};
  LoadPictureMasks(later);
  PaintPictureMasks(later);
  // Ids count from 1 within each list, so they do not tell lists apart. The second entry here
  // covers 9 and 10 and paints its 2 over the 1 left by the earlier list.
  EXPECT_EQ(GetClickId(TPoint(10, 10)), 2);  // the later list's second
  EXPECT_EQ(GetClickId(TPoint(11, 11)), 1);
  // Only the mask's set pixels, at the position truncated.
  std::vector<C_PictureEntity> ring = {Entity("r", 3, 3, 30.9f, 40.9f, std::string("\1\1\1\1\0\1\1\1\1", 9))};
  LoadPictureMasks(ring);
  // Passing false wipes the painted ids but keeps the masks just loaded; with true there would be
  // nothing to paint.
  ClearClickPlane(false);
  PaintEntities(GetClickPlane(), ring, false, false, false);
  EXPECT_EQ(Rows(30, 40, 3, 3), "111|101|111|");
}

TEST_F(ClickPlanes, MirroredMasksStayInTheirRectangle) {
  // The explicit length is needed because the mask contains zero bytes, at the first of which a
  // string built from the bare literal would end.
  const std::string mask("\1\0\0\0\0\0\1\1", 8);  // 4 x 2: top-left pixel, bottom-right pair
  const struct {
    int flip;
    bool mirror;
    const char* rows;
  } cases[] = {
      {0, true, "1000|0011|"},
      {3, true, "0001|1100|"},  // horizontal
      {1, true, "0011|1000|"},  // vertical
      {2, true, "1100|0001|"},  // both
      {3, false, "1000|0011|"},
      {4, true, "0000|0000|"},  // no such flip mode: not painted
  };
  for (const auto& c : cases) {
    ClearClickPlane(true);
    std::vector<C_PictureEntity> list = {Entity("m", 4, 2, 100, 100, mask)};
    list[0].SetFlipMode(c.flip);
    LoadPictureMasks(list);
    // The last argument turns mirroring on. Without it the flip mode is ignored, as the case with
    // flip 3 and false shows.
    PaintEntities(GetClickPlane(), list, false, false, c.mirror);
    EXPECT_EQ(Rows(100, 100, 4, 2), c.rows) << "flip " << c.flip;
    // The rows directly above and below the mask, one pixel wider on both sides, must stay empty.
    EXPECT_EQ(Rows(99, 99, 6, 1) + Rows(99, 102, 6, 1), "000000|000000|");
  }
}

TEST_F(ClickPlanes, MirroredMasksAtTheEdgesPaintOnlyTheirPartOnThePlane) {
  const std::string mask("\1\0\0\0\0\0\1\1", 8);  // 4 x 2: top-left pixel, bottom-right pair
  // The plane is 800 x 600. At x = 798 the first two columns of "0001|1100|" remain, giving
  // "00|11|"; at x = -2 the last two remain, giving "01|00|". At y = -1 the second row is left, at
  // y = 599 the first.
  const struct {
    int flip, x, y;
    TPoint at;
    int w, h;
    const char* rows;
  } cases[] = {
      {3, 798, 100, TPoint(798, 100), 2, 2, "00|11|"},  // mirrored "0001|1100|", right edge
      {3, -2, 100, TPoint(0, 100), 2, 2, "01|00|"},     // left edge
      {2, 100, -1, TPoint(100, 0), 4, 1, "0001|"},      // "1100|0001|", top edge
      {1, 100, 599, TPoint(100, 599), 4, 1, "0011|"},   // "0011|1000|", bottom edge
  };
  for (const auto& c : cases) {
    ClearClickPlane(true);
    std::vector<C_PictureEntity> list = {Entity("m", 4, 2, c.x, c.y, mask)};
    list[0].SetFlipMode(c.flip);
    LoadPictureMasks(list);
    PaintEntities(GetClickPlane(), list, false, false, true);
    EXPECT_EQ(Rows(c.at.x, c.at.y, c.w, c.h), c.rows) << "flip " << c.flip << " at " << c.x << "," << c.y;
    int painted = 0;
    // Counts the whole plane, because a pixel clipped wrongly could turn up at the opposite edge,
    // outside the rectangle read above.
    for (int y = 0; y < kPlaneHeight; ++y)
      for (int x = 0; x < kPlaneWidth; ++x) painted += GetClickId(TPoint(x, y)) != 0;
    EXPECT_EQ(painted, std::count(c.rows, c.rows + std::strlen(c.rows), '1')) << "nothing painted elsewhere";
  }
}

TEST_F(ClickPlanes, OnlyPointsOnThePlaneAnswer) {
  // Of the first shape columns 798 and 799 in rows 0 and 1 are on the plane; of the second, column
  // 0 in rows 598 and 599.
  std::vector<C_PictureEntity> list = {Entity("edge", 3, 3, 798, -1, Full(3, 3)),
                                       Entity("corner", 2, 2, -1, 598, Full(2, 2))};
  LoadPictureMasks(list);
  PaintPictureMasks(list);
  EXPECT_EQ(GetClickId(TPoint(799, 0)), 1);
  EXPECT_EQ(GetClickId(TPoint(0, 599)), 2);
  // In a plane stored row by row, x = 800 in row 0 is the same place as x = 0 in row 1, so
  // clipping must go by column and not by index.
  EXPECT_EQ(GetClickId(TPoint(0, 1)), 0);  // nothing wrapped round the row ends
  // Both coordinates need their own check: (-1, 600) gives 600 * 800 - 1, the index of the plane's
  // last pixel, although the point lies outside.
  for (TPoint outside : {TPoint(-1, 0), TPoint(800, 0), TPoint(800, 1), TPoint(-1, 600), TPoint(0, 600),
                         TPoint(799, -1), TPoint(-2147483647, 3)}) {
    EXPECT_EQ(GetClickId(outside), 0) << outside.x << "," << outside.y;
    EXPECT_EQ(GetHotspotClickId(outside), 0);
  }
  // A shape partly off the plane is not on any value.
  EXPECT_FALSE(IsMaskOnClickId(list[0], 1));
}

TEST_F(ClickPlanes, RefusedMasksLeaveTheEntityUnclickable) {
  std::vector<C_PictureEntity> list = {Entity("missing", 4, 4, 0, 0, ""), Entity("short", 4, 4, 10, 0, Full(4, 3)),
                                       Entity("long", 4, 4, 20, 0, Full(5, 4)), Entity("good", 2, 2, 30, 0, Full(2, 2))};
  LoadPictureMasks(list);
  PaintPictureMasks(list);
  EXPECT_EQ(GetClickId(TPoint(0, 0)), 0);
  EXPECT_EQ(GetClickId(TPoint(10, 0)), 0);
  EXPECT_EQ(GetClickId(TPoint(20, 0)), 0);
  // The refused entities still use up their numbers, so an id remains the position in the list,
  // counted from 1.
  EXPECT_EQ(GetClickId(TPoint(30, 0)), 4);
  // The plane holds 0 there, so false comes from the missing mask and not from a differing value.
  EXPECT_FALSE(IsMaskOnClickId(list[0], 0));
  EXPECT_TRUE(LogHas("Warning: click mask user:short_mask.raw holds 12 bytes, its picture is 4 x 4"));
  EXPECT_TRUE(LogHas("Warning: click mask user:long_mask.raw holds 20 bytes, its picture is 4 x 4"));
  EXPECT_FALSE(LogHas("missing"));  // a picture without a mask is no fault
  // Just the 2 x 2 bytes of the good mask; refused files take no room.
  EXPECT_EQ(GetMaskArena().GetFill(), 4);
}

TEST_F(ClickPlanes, TheArenaRefusesWhatDoesNotFit) {
  // 400 x 1000 bytes each: two fit the 960,000 bytes, the third does not.
  std::vector<C_PictureEntity> list;
  // The pictures start 100 pixels apart and are 400 wide, so they cover 0 to 399, 100 to 499 and
  // 200 to 599. Being taller than the plane, they are also cut at its bottom.
  for (int k = 0; k < 3; ++k) list.push_back(Entity("big" + std::to_string(k), 400, 1000, float(100 * k), 0, Full(400, 1000)));
  LoadPictureMasks(list);
  EXPECT_EQ(GetMaskArena().GetFill(), 800000);
  EXPECT_TRUE(LogHas("Warning: click mask user:big2_mask.raw does not fit the 160000 bytes left for masks"));
  PaintPictureMasks(list);
  EXPECT_EQ(GetClickId(TPoint(50, 5)), 1);
  EXPECT_EQ(GetClickId(TPoint(150, 5)), 2);
  // Had the third been painted, both this point and the one at 550 would read 3.
  EXPECT_EQ(GetClickId(TPoint(450, 5)), 2);  // the third painted nothing
  EXPECT_EQ(GetClickId(TPoint(550, 5)), 0);
}

TEST_F(ClickPlanes, ClearingAndRefillingLeavesNoStaleMask) {
  std::vector<C_PictureEntity> first = {Entity("one", 2, 2, 0, 0, Full(2, 2))};
  LoadPictureMasks(first);
  ClearClickPlane(false);  // the masks stay usable
  PaintPictureMasks(first);
  EXPECT_EQ(GetClickId(TPoint(0, 0)), 1);
  EXPECT_TRUE(IsMaskOnClickId(first[0], 1));
  ClearClickPlane(true);
  // Set in its last pixel alone, so this mask differs from the full one whose bytes it replaces.
  std::vector<C_PictureEntity> second = {Entity("two", 2, 2, 50, 50, std::string("\0\0\0\1", 4))};
  LoadPictureMasks(second);  // takes the arena's first bytes again
  // An entity that still trusted its old place in the arena would now paint the other picture's
  // bytes.
  PaintPictureMasks(first);  // loaded before the reset: no mask any more
  EXPECT_EQ(GetClickId(TPoint(0, 0)), 0);
  // Asked for 0, the value the empty plane holds here, so a mask that was still in use would
  // answer true.
  EXPECT_FALSE(IsMaskOnClickId(first[0], 0));
  PaintPictureMasks(second);
  EXPECT_EQ(GetClickId(TPoint(51, 51)), 1);
  // Loading again is enough to make the entity clickable; it gets a new place behind the second
  // mask.
  LoadPictureMasks(first);
  PaintPictureMasks(first);
  EXPECT_EQ(GetClickId(TPoint(1, 1)), 1);
}

TEST_F(ClickPlanes, ListsOfMoreThan255AreRefused) {
  std::vector<C_PictureEntity> list;
  const C_PictureEntity dot = Entity("dot", 1, 1, 0, 0, "\1");
  // With 256 entries k / 800 stays 0, so the dots lie side by side in row 0 and entry k is at x =
  // k.
  for (int k = 0; k < 256; ++k) {
    list.push_back(dot);
    list.back().SetPosition(TVec2(float(k % 800), float(k / 800)));
  }
  LoadPictureMasks(list);
  // The list is refused as a whole: not even the first 255 are painted, as the empty point at 0, 0
  // shows.
  EXPECT_FALSE(PaintPictureMasks(list));
  EXPECT_EQ(GetClickId(TPoint(0, 0)), 0);
  EXPECT_TRUE(LogHas("Warning: 256 pictures to paint into a click plane; it tells at most 255 apart"));
  list.pop_back();
  EXPECT_TRUE(PaintPictureMasks(list));
  // An id is one byte and 0 means nothing painted, which leaves 1 to 255 for pictures.
  EXPECT_EQ(GetClickId(TPoint(254, 0)), 255);
  EXPECT_EQ(GetClickId(TPoint(255, 0)), 0);
}

TEST_F(ClickPlanes, HotspotsHiddenOrDisabledStayOffTheirPlane) {
  // The three share one name and therefore one mask file; position and flags are what sets them
  // apart.
  std::vector<C_PictureEntity> list = {Entity("h", 2, 2, 0, 0, Full(2, 2)), Entity("h", 2, 2, 10, 0, Full(2, 2)),
                                       Entity("h", 2, 2, 20, 0, Full(2, 2))};
  list[1].SetHidden(true);
  list[2].SetDisabled(true);
  LoadPictureMasks(list);
  PaintHotspotPlane(list);
  EXPECT_EQ(GetHotspotClickId(TPoint(0, 0)), 1);
  EXPECT_EQ(GetHotspotClickId(TPoint(10, 0)), 0);
  EXPECT_EQ(GetHotspotClickId(TPoint(20, 0)), 0);
  EXPECT_EQ(GetClickId(TPoint(0, 0)), 0);  // the other plane
  PaintPictureMasks(list);  // the click plane paints them all
  EXPECT_EQ(GetClickId(TPoint(10, 0)), 2);
  EXPECT_EQ(GetClickId(TPoint(20, 0)), 3);
  ClearHotspotPlane();
  EXPECT_EQ(GetHotspotClickId(TPoint(0, 0)), 0);
}

TEST_F(ClickPlanes, AShapeFitsWhereItLiesWhollyOnItsValue) {
  std::vector<C_PictureEntity> target = {Entity("slot", 4, 4, 200, 200, Full(4, 4))};
  // Covers 201 and 202 in both directions, inside the slot's 200 to 203.
  C_PictureEntity piece = Entity("piece", 2, 2, 201, 201, Full(2, 2));
  // 258 - 256 is 2, the byte this piece paints when it is painted by itself.
  piece.SetId(258);
  LoadPictureMasks(target);
  LoadEntityMask(piece);
  PaintPictureMasks(target);
  EXPECT_TRUE(IsMaskOnClickId(piece, 1));
  EXPECT_TRUE(IsMaskOnClickId(piece, 257));  // the value's low byte
  piece.SetPosition(TVec2(203, 201));        // one column off the slot
  // The piece now covers columns 203 and 204, and 204 still holds 0; one pixel off the value is
  // enough to fail.
  EXPECT_FALSE(IsMaskOnClickId(piece, 1));
  ASSERT_TRUE(PaintEntityMask(piece));  // paints its id's low byte
  // The piece's bottom right pixel, outside the slot. Its id decides the value here, where list
  // painting goes by position.
  EXPECT_EQ(GetClickId(TPoint(204, 202)), 2);
}

}  // namespace
