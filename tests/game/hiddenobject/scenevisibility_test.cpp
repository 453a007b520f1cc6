// Which elements of a hidden-object table show when the scene is built: one
// table of kind x visible-at-start x element state.
#include <gtest/gtest.h>

#include <string>

#include "game/content/records.h"
#include "game/hiddenobject/scenevisibility.h"

namespace {

struct Case {
  int32_t kind;
  int32_t code;
  // For V = 0 and V = 1: the states -1 (no state) and 0 to 7 as '1' shown, '.' hidden.
  const char* hidden;
  const char* visible;
};

// Columns: state -1, 0, 1, 2, 3, 4, 5, 6, 7.
const Case kCases[] = {
    {kElemItem, -1, ".........", ".1......."},          // rule I without a code: V and untouched
    {kElemItem, 12, "...1.....", "11.1.1111"},          // rule I: 2 shows, 1 and 3 hide, else V
    {kElemGem, -1, ".........", ".1......."},           // V and untouched
    {kElemHotspot, 40, ".....1...", "11.111.11"},       // rule H
    {kElemHotspotState, -1, ".....1...", "11.111.11"},  // rule H
    {kElemOverlay, -1, ".......1.", "11.11111."},       // rule O; 1 also hides
    {kElemFlame, -1, ".......1.", "11.11111."},
    {kElemAnim, -1, ".......1.", "11111111."},          // rule O; 1 does not hide
    {kElemEffect, -1, ".......1.", "11111111."},
    {kElemPicture, -1, ".......1.", ".......1."},       // state 6 only
    {kElemClouds, -1, ".......1.", "111111111"},        // V or 6
    {kElemAnimPath, -1, ".......1.", "111111111"},
    {kElemWater, -1, ".........", "111111111"},         // V alone
    {kElemTutorialDialog, -1, ".........", "111111111"},
    {kElemPiece, -1, ".........", "........."},         // not built here
};

std::string Row(int32_t kind, int32_t code, bool v) {
  std::string row;
  for (int32_t state = -1; state <= 7; ++state) row += IsElementVisibleAtBuild(kind, code, v, state) ? '1' : '.';
  return row;
}

TEST(SceneVisibility, EachKindByVisibleAtStartAndState) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Row(c.kind, c.code, false), c.hidden) << "kind " << c.kind << " V 0";
    EXPECT_EQ(Row(c.kind, c.code, true), c.visible) << "kind " << c.kind << " V 1";
  }
}

TEST(SceneVisibility, ElementsSharingAnIdShareTheirState) {
  // Two pictures with one id: the reaction that sets state 6 reveals both.
  SceneElement a, b;
  a.id = b.id = 85;
  a.kind = b.kind = kElemPicture;
  a.visibleAtStart = 0;
  b.visibleAtStart = 1;
  for (int32_t state : {kElemStateHidden, kElemStateShown})
    EXPECT_EQ(IsElementVisibleAtBuild(a, state), IsElementVisibleAtBuild(b, state)) << state;
  EXPECT_TRUE(IsElementVisibleAtBuild(a, kElemStateShown));
}

}  // namespace
