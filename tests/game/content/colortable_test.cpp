// The colour flood's table against what its screen relies on: the cell
// pictures by number (plain, then flooded, in one colour order), six buttons
// with their pictures at the same places in the same order, and one water,
// ripple and map row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/content/tables.h"

namespace {

TEST(ColorTable, TheStageReadsCellsByNumberAndButtonsAndTheirPicturesPairwise) {
  const StageRecord& stage = gStageTable[17];
  EXPECT_STREQ(stage.name, "mg_color");
  EXPECT_EQ(stage.kind, kStageMGColor);
  ASSERT_EQ(stage.elements, gMGElements_color);
  ASSERT_EQ(stage.elementCount, 28);
  ASSERT_EQ(std::size(gMGElements_color), 28u);
  const char* const colours[] = {"blue", "green", "orange", "purple", "red", "yellow"};
  std::vector<const SceneElement*> buttons, decorations;
  int water = 0, ripple = 0, map = 0;
  for (size_t i = 0; i < std::size(gMGElements_color); ++i) {
    const SceneElement& row = gMGElements_color[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.code, -1);
    EXPECT_STREQ(row.name, "");
    EXPECT_EQ(row.speed, TPoint(0, 0));
    EXPECT_EQ(row.endPos, TPoint(0, 0));
    EXPECT_EQ(std::strncmp(row.picture, "mg_color/mg_color_", 18), 0) << row.picture;
    const std::string picture = row.picture;
    if (i <= 12) {
      // Not placed by position: the screen puts cells on the pond itself.
      EXPECT_EQ(row.kind, kElemPicture);
      EXPECT_EQ(row.pos, TPoint(0, 0));
      const size_t n = i == 0 ? 1 : i;
      const std::string colour = colours[(n - 1) % 6];
      const std::string expected = "mg_color/mg_color_hex_" + colour + (n <= 6 ? "_stroke" : "");
      EXPECT_EQ(picture, expected);
      continue;
    }
    EXPECT_TRUE(row.pos.x > 0 && row.pos.x < 800 && row.pos.y > 0 && row.pos.y < 600);
    if (row.kind == kElemPiece) buttons.push_back(&row);
    else if (row.kind == kElemColorDecor) decorations.push_back(&row);
    else if (row.kind == kElemColorWater) ++water;
    else if (row.kind == kElemColorRipple) ++ripple;
    else if (row.kind == kElemOverlay) ++map;
    else ADD_FAILURE() << "kind " << row.kind;
  }
  EXPECT_EQ(water, 1);
  EXPECT_EQ(ripple, 1);
  EXPECT_EQ(map, 1);
  ASSERT_EQ(buttons.size(), 6u);
  ASSERT_EQ(decorations.size(), 6u);
  for (size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    // The n-th button picks colour n + 1, shows it in its name, and its
    // picture in flight starts where it stands.
    EXPECT_EQ(buttons[n]->id, static_cast<int32_t>(n + 1));
    EXPECT_EQ(decorations[n]->id, static_cast<int32_t>(n + 1));
    const std::string button = buttons[n]->picture, decoration = decorations[n]->picture;
    EXPECT_EQ(button.substr(button.size() - std::strlen(colours[n])), colours[n]);
    EXPECT_EQ(button.rfind(decoration + "_", 0), 0u) << button << " / " << decoration;
    EXPECT_EQ(buttons[n]->pos, decorations[n]->pos);
    for (size_t m = 0; m < n; ++m) EXPECT_FALSE(buttons[m]->pos == buttons[n]->pos);
  }
}

}  // namespace
