// The location map's step states on the shipped stage and map tables.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/selectionmapstate.h"
#include "screentesting.h"

namespace {

// Builds the map state for a chosen stage of a fresh player progress and checks which locations,
// labels and controls it shows, with no window or drawing. A test sets up progress first, then
// calls BuildAt, which moves progress to the map stage of that step and fills the map from it.
// ApplyControls then carries the result over to the named controls, which Shown reads back, while
// Hover and LocationAt are asked directly with mouse points.
class SelectionMapState : public ScreenControlsTest {
 protected:
  void SetUp() override {
    ScreenControlsTest::SetUp();
    // The outro lines are numbered from 0, the pearls and wallpaper buttons below from 1.
    AddTexts({"sm_gameback", "sm_outro_line0", "sm_outro_line1", "sm_outro_line2", "sm_outro_line3", "sm_outro_line4",
              "sm_outro_line5", "sm_outro_line6"});
    AddImages({"sm_outro", "sm_pearl1", "sm_pearl2", "sm_pearl3", "sm_pearl4", "sm_pearl5"});
    AddButtons({"sm_wpbutton1", "sm_wpbutton2", "sm_wpbutton3", "sm_wpbutton4"});
  }
  // The map of the step that holds the stage.
  void BuildAt(int stage) {
    progress->SetCurrentStageIndex(stage);
    // The search starts from the current stage, so the index must already stand on the given
    // stage; from 2 it moves to 3.
    progress->SetCurrentStageIndex(progress->FindMapStageOfStep());
    map.Build(*progress, gSelectionMapElements, static_cast<int32_t>(std::size(gSelectionMapElements)));
  }
  const MapLocationState& Location(int32_t id) const {
    for (const MapLocationState& l : map.GetLocations())
      if (l.id == id) return l;
    // An unknown id yields a default location, so a check on it compares default values instead of
    // reading past the list.
    static MapLocationState none;
    return none;
  }
  int Visible() const {
    int n = 0;
    for (const MapLocationState& l : map.GetLocations()) n += !l.hidden;
    return n;
  }

  // The test framework makes a new fixture for each test, so a stage marked done in one does not
  // carry over to the next.
  std::unique_ptr<C_PlayerProgress> progress = std::make_unique<C_PlayerProgress>();
  C_SelectionMapState map;
};

TEST_F(SelectionMapState, AStepWithOneLocationShowsTheContinueButton) {
  BuildAt(2);  // the cave and the map
  EXPECT_EQ(map.GetLocations().size(), 16u);
  EXPECT_FALSE(map.HasSeveralLocations());
  EXPECT_FALSE(map.IsFinalStep());
  // The 16 locations stay in the list and are hidden, not removed, so the size tells nothing about
  // what is on show.
  EXPECT_EQ(Visible(), 0);
  EXPECT_TRUE(map.IsContinueShown());
  EXPECT_EQ(map.GetContinueLocation(), 505);
  EXPECT_EQ(progress->GetCurrentStageIndex(), 3);
  map.ApplyControls(controls, false, 0);
  EXPECT_TRUE(Shown("sm_gameback"));
  EXPECT_FALSE(Shown("sm_outro"));
  // Continuing selects that location's stage.
  progress->SelectLocation(map.GetContinueLocation());
  EXPECT_EQ(progress->GetCurrentStageIndex(), 2);
}

TEST_F(SelectionMapState, AStepWithSeveralLocationsShowsOpenAndDoneButtons) {
  // MarkStageDone acts on the current stage, so this comes before BuildAt moves the index away.
  progress->SetCurrentStageIndex(21);  // the room is done
  progress->MarkStageDone();
  BuildAt(19);
  EXPECT_TRUE(map.HasSeveralLocations());
  EXPECT_TRUE(map.ArePicturesShown());
  EXPECT_FALSE(map.IsContinueShown());
  EXPECT_EQ(Visible(), 4);  // palace hall, room, palace garden, Maia's garden
  EXPECT_EQ(Location(510).state, MapLocationState::kDone);
  EXPECT_FALSE(Location(510).labelShown);
  const MapLocationState& hall = Location(508);
  EXPECT_FALSE(hall.hidden);
  EXPECT_TRUE(hall.labelShown);
  int32_t toFind = 0, found = 0;
  // GetFoundCounts also reads the current stage; the map was built earlier, so moving the index
  // now leaves the label as it was.
  progress->SetCurrentStageIndex(20);
  progress->GetFoundCounts(toFind, found);
  EXPECT_EQ(std::string(hall.label.View()), std::to_string(toFind - found));
  EXPECT_EQ(hall.labelOffset, TPoint(25, 5));
  EXPECT_TRUE(Location(502).hidden);  // the galleon is no stage of this step
  map.ApplyControls(controls, false, 3);
  EXPECT_FALSE(Shown("sm_gameback"));
  EXPECT_TRUE(Shown("sm_pearl3"));
  EXPECT_FALSE(Shown("sm_pearl4"));
  // Done buttons ignore hover and clicks; open ones take both.
  const TPoint room(429, 223), hallAt(442, 138);
  EXPECT_EQ(map.Hover(room), -1);
  EXPECT_EQ(Location(510).state, MapLocationState::kDone);
  EXPECT_EQ(map.LocationAt(room), -1);
  // Hover gives a position in the list and LocationAt an id such as 508; both give -1 for no hit.
  EXPECT_GE(map.Hover(hallAt), 0);
  EXPECT_EQ(Location(508).state, MapLocationState::kOver);
  EXPECT_EQ(map.LocationAt(hallAt), 508);
  map.Hover(TPoint(0, 0));
  EXPECT_EQ(Location(508).state, MapLocationState::kNormal);
}

// The diagonal cases prove a circle, not a square: 29 and 29 lie about 41.01 away and hit, 30 and
// 30 about 42.43 and miss.
TEST_F(SelectionMapState, HoverRadiusIsStrictlyUnderFortyTwoPixels) {
  BuildAt(19);
  const struct {
    TPoint mouse;
    int32_t location;
  } cases[] = {
      {{442 + 41, 138}, 508}, {{442 + 42, 138}, -1}, {{442, 138 - 42}, -1}, {{442 + 29, 138 + 29}, 508},
      {{442 + 30, 138 + 30}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(map.LocationAt(c.mouse), c.location) << c.mouse.x << "," << c.mouse.y;
}

TEST_F(SelectionMapState, TheFinalStepShowsTheOutroAndWithAllGemsTheWallpapers) {
  BuildAt(93);
  EXPECT_TRUE(map.IsFinalStep());
  EXPECT_FALSE(map.IsContinueShown());
  EXPECT_EQ(Visible(), 0);
  // A count of 5 reaches line4, the fifth line counting from 0, and pearl5.
  map.ApplyControls(controls, false, 5);
  EXPECT_TRUE(Shown("sm_outro"));
  EXPECT_TRUE(Shown("sm_outro_line4"));
  EXPECT_FALSE(Shown("sm_outro_line5"));
  EXPECT_FALSE(Shown("sm_wpbutton1"));
  EXPECT_FALSE(Shown("sm_gameback"));
  EXPECT_TRUE(Shown("sm_pearl5"));
  map.ApplyControls(controls, true, 7);
  EXPECT_TRUE(Shown("sm_outro_line6"));
  for (const char* button : {"sm_wpbutton1", "sm_wpbutton2", "sm_wpbutton3", "sm_wpbutton4"}) EXPECT_TRUE(Shown(button));
}

}  // namespace
