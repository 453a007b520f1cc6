// The port's visits on the real screen: the first visit's chain from the
// crowbar to the key played by clicks, the water sliding behind its mask,
// and the third visit's board, whose close leaves the quay as it was and
// whose skip opens the wall as a solve does.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/widgets/text.h"
#include "core/windows/window.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"

std::vector<VisitCase> PortVisits() {
  return {
      // Everything found and used; the crate open, the girl happy, the key carried.
      {"port1", 56, {}, {{83, 1}, {84, 1}, {85, 1}, {86, 1}, {87, 6}, {88, 1}, {89, 6}, {90, 1}, {91, 1}}},
      {"port2", 61, {}, {}},
      // The board done: its hotspot gone, the wall open, the pearl found.
      {"port3", 67, {}, {{83, 5}, {84, 1}, {85, 6}}},
  };
}

namespace {

constexpr int kFirstVisit = 56, kSecondVisit = 61, kThirdVisit = 67;
constexpr int32_t kBroom = 93, kCrowbar = 94, kDoll = 95, kKey = 96;
// The first visit's rows.
constexpr int32_t kBroomRow = 83, kCrowbarRow = 84, kStraw = 85, kDollRow = 86, kOpenCrate = 87, kSadGirl = 88,
                  kHappyGirl = 89, kCrate = 90, kKeyRow = 91;
// The third visit's.
constexpr int32_t kBoardHotspot = 83, kPearl = 84, kWall = 85;
constexpr int32_t kWater = 1, kWaterMask = 2;
constexpr const char* kBurst = "effects/compare_orgasm.lua";

class PortReactions : public LocationTest {
 protected:
  bool PlayedAt(const char* script, TVec2 point) const {
    for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren()) {
      auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite);
      if (!fx || !(fx->GetEffectFile() == script)) continue;
      if (TVec2(fx->GetDrawParams().transform(2, 0), fx->GetDrawParams().transform(2, 1)) == point) return true;
    }
    return false;
  }
  // The carried item taken from the bar and let go over the hotspot of this
  // row, whether it fits there or not.
  void DropOn(int32_t item, int32_t hotspotRow) {
    ASSERT_TRUE(Hold(item)) << Describe();
    ReleaseOver(hotspotRow, 0);
    ASSERT_TRUE(Settle()) << Describe();
  }
  const C_PictureEntity* Picture(int32_t id) const { return dynamic_cast<const C_PictureEntity*>(Entity(id)); }
  // Every row's element state, and whether its entity shows.
  std::map<int32_t, std::pair<int32_t, bool>> Rows() const {
    std::map<int32_t, std::pair<int32_t, bool>> rows;
    for (int32_t id = 0; id < 88; ++id) rows[id] = {State(id), Shown(id)};
    return rows;
  }

  // The board opened by a click on its hotspot, as a player does, or null.
  C_NavPuzzleScreen* OpenBoard() {
    std::vector<C_PictureEntity>& hotspots = scene->GetHotspotEntities();
    for (size_t i = 0; i < hotspots.size(); ++i) {
      TPoint at;
      if (hotspots[i].GetId() != kBoardHotspot || !HOBot::HotspotPointOf(*scene, static_cast<int32_t>(i), at)) continue;
      stack->ClickAt(at);
      for (int n = 0; n < 100; ++n) {
        if (auto* board = dynamic_cast<C_NavPuzzleScreen*>(FindPuzzleIn(Top()))) return board;
        stack->Frame(kFrameMs, 0xFF000000);
      }
    }
    return nullptr;
  }
  void ClickBoardButton(C_NavPuzzleScreen& board, int32_t code) {
    for (int n = 0; n < 10; ++n) stack->Frame(kFrameMs, 0xFF000000);  // the board fades in
    for (const C_MCGButtonEntity& button : board.GetButtons()) {
      if (button.GetCode() != code) continue;
      const TVec2 at = button.GetPosition();
      stack->ClickAt(TPoint(static_cast<int>(at.x) + 20, static_cast<int>(at.y) + 20));
      return;
    }
    ADD_FAILURE() << "no button " << code;
  }
};

TEST_F(PortReactions, TheCrowbarOpensTheCrateTheBroomBaresTheDollAndTheDollEarnsTheKey) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  for (int32_t id : {kStraw, kDollRow, kOpenCrate, kHappyGirl, kKeyRow}) EXPECT_FALSE(Shown(id)) << id;
  EXPECT_EQ(Remaining("pr_doll"), 1) << "listed from the start, though hidden";
  EXPECT_EQ(Remaining("pr_key"), 1);
  Find(kDollRow);
  EXPECT_EQ(State(kDollRow), kElemStateItemHidden) << "a hidden doll cannot be found";

  ASSERT_TRUE(Find(kBroomRow));
  ASSERT_TRUE(Find(kCrowbarRow));
  ASSERT_TRUE(Carried(kBroom) && Carried(kCrowbar));
  // The straw is still in the closed crate: nothing shown takes the broom.
  // The crowbar let go over the girl flies back and changes nothing.
  EXPECT_FALSE(Use(kBroom));
  DropOn(kCrowbar, kSadGirl);
  EXPECT_TRUE(Carried(kBroom) && Carried(kCrowbar));
  EXPECT_EQ(State(kSadGirl), kElemStateHotspotShown);
  EXPECT_EQ(State(kCrate), kElemStateHotspotShown);
  EXPECT_FALSE(Shown(kOpenCrate));
  EXPECT_FALSE(Shown(kStraw));

  ASSERT_TRUE(UseAtOnce(kCrowbar)) << Describe();
  EXPECT_EQ(State(kCrate), kElemStateRemoved);
  EXPECT_TRUE(Shown(kOpenCrate));
  EXPECT_EQ(State(kOpenCrate), kElemStateShown);
  EXPECT_GT(Playing("004"), 0u);
  EXPECT_TRUE(PlayedAt(kBurst, TVec2(340, 332)));
  EXPECT_TRUE(Shown(kStraw));
  EXPECT_EQ(State(kStraw), kElemStateHotspotShown);
  EXPECT_FALSE(Shown(kDollRow));
  ASSERT_TRUE(Settle()) << Describe();
  DropOn(kBroom, kSadGirl);
  EXPECT_TRUE(Carried(kBroom));
  EXPECT_EQ(State(kSadGirl), kElemStateHotspotShown);

  ASSERT_TRUE(UseAtOnce(kBroom)) << Describe();
  EXPECT_EQ(State(kStraw), kElemStateRemoved);
  EXPECT_TRUE(Shown(kDollRow));
  EXPECT_EQ(State(kDollRow), kElemStateItemShown);
  EXPECT_GT(Playing("008"), 0u);
  EXPECT_TRUE(PlayedAt(kBurst, TVec2(358, 340)));
  ASSERT_TRUE(Settle()) << Describe();
  ASSERT_TRUE(Find(kDollRow));
  ASSERT_TRUE(Carried(kDoll));
  EXPECT_EQ(Remaining("pr_doll"), 0);

  // The girl takes the doll: the key comes by itself, then she speaks.
  ASSERT_TRUE(UseAtOnce(kDoll)) << Describe();
  EXPECT_EQ(State(kSadGirl), kElemStateRemoved);
  EXPECT_TRUE(Shown(kHappyGirl));
  EXPECT_EQ(State(kHappyGirl), kElemStateShown);
  EXPECT_EQ(State(kKeyRow), kElemStateRemoved);
  EXPECT_EQ(FindPuzzleIn(Top()), nullptr) << "no puzzle opens";
  for (int n = 0; n < 300 && !(Top() && Top()->FindChild("hotspotdialog", -1)); ++n) stack->Frame(kFrameMs, 0xFF000000);
  TWindow* text = Top() ? Top()->FindChild("hotspotdialogtext", -1) : nullptr;
  ASSERT_TRUE(text && text->IsKindOf(TText::ClassId())) << Describe();
  EXPECT_EQ(static_cast<TText*>(text)->GetLabel().View(), stack->strings.GetString(TString("hs_port1_dialog")).View());
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_FALSE(Carried(kDoll));
  EXPECT_TRUE(Carried(kKey));
  EXPECT_EQ(Remaining("pr_key"), 0) << "the key counts once it has faded out";

  // A player who comes back finds the quay as it was left.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  for (int32_t id : {kOpenCrate, kHappyGirl}) EXPECT_TRUE(Shown(id)) << id;
  for (int32_t id : {kCrate, kStraw, kSadGirl, kDollRow, kKeyRow, kBroomRow, kCrowbarRow}) EXPECT_FALSE(Shown(id)) << id;
  EXPECT_TRUE(Carried(kKey));
}

// The water slides 0.22 pixels down a drawn frame from y 43 and, once it
// reaches y 116, starts again at 43; its mask stands still above it.
TEST_F(PortReactions, TheWaterSlidesDownAndJumpsBackBehindItsStillMask) {
  NewGameAt(kSecondVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const C_PictureEntity* water = Picture(kWater);
  const C_PictureEntity* mask = Picture(kWaterMask);
  ASSERT_TRUE(water && mask);
  EXPECT_TRUE(Shown(kWater));
  float last = water->GetPosition().y;
  EXPECT_GE(last, 43.0f);
  EXPECT_LT(last, 116.0f);
  std::vector<int> jumps;
  for (int frame = 0; frame < 800; ++frame) {
    stack->Frame(kFrameMs, 0xFF000000);
    const float y = water->GetPosition().y;
    SCOPED_TRACE("frame " + std::to_string(frame) + " at y " + std::to_string(y));
    if (y < last) {
      jumps.push_back(frame);
      EXPECT_GT(last + 0.22f, 116.0f - 0.001f) << "the step before the jump reaches the end";
      EXPECT_EQ(y, 43.0f);
    } else {
      ASSERT_NEAR(y - last, 0.22f, 0.001f);
    }
    last = y;
    EXPECT_EQ(water->GetPosition().x, 254.0f);
    ASSERT_EQ(mask->GetPosition(), TVec2(254, 43));
  }
  // 73 pixels take 332 frames from one start to the next.
  ASSERT_GE(jumps.size(), 2u);
  for (size_t j = 1; j < jumps.size(); ++j) EXPECT_EQ(jumps[j] - jumps[j - 1], 332);
}

TEST_F(PortReactions, TheBoardClosedLeavesTheQuayAsItWasAndOpensAgain) {
  NewGameAt(kThirdVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kPearl));
  EXPECT_EQ(Remaining("pr_pearl"), 1);
  Find(kPearl);
  EXPECT_EQ(State(kPearl), kElemStateItemHidden) << "the pearl waits behind the wall";
  const auto before = Rows();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    C_NavPuzzleScreen* board = OpenBoard();
    ASSERT_NE(board, nullptr) << Describe();
    EXPECT_EQ(GetPlayerProgress()->GetNavPuzzleCode(), 1020);
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStateNavPuzzleOpen);
    ClickBoardButton(*board, C_NavPuzzleScreen::kCloseCode);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_EQ(GetPlayerProgress()->GetNavPuzzleCode(), 1021);
    EXPECT_EQ(Rows(), before);
  }
  // Nothing carried fits the board's hotspot either.
  EXPECT_EQ(HOBot::HotspotFor(*scene, kKey), -1);
}

// Skipping the board and solving it leave the scene alike: the hotspot
// gone, the wall open, the pearl shown and findable, every other row as it
// was; the burst plays at the wall with the sound "000".
class PortBoardEnds : public PortReactions, public ::testing::WithParamInterface<const char*> {};

TEST_P(PortBoardEnds, TheWallOpensAndThePearlShows) {
  const std::string way = GetParam();
  NewGameAt(kThirdVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  std::map<int32_t, std::pair<int32_t, bool>> expected = Rows();
  expected[kBoardHotspot] = {kElemStateHotspotHidden, false};
  expected[kWall] = {kElemStateShown, true};
  expected[kPearl] = {kElemStateItemShown, true};
  if (way == "skip") {
    C_NavPuzzleScreen* board = OpenBoard();
    ASSERT_NE(board, nullptr) << Describe();
    ClickBoardButton(*board, C_NavPuzzleScreen::kSkipCode);
    ASSERT_TRUE(Settle()) << Describe();
  } else {
    ASSERT_TRUE(Press(kBoardHotspot)) << Describe();  // the board's bot solves it
  }
  EXPECT_EQ(GetPlayerProgress()->GetNavPuzzleCode(), 1022);
  EXPECT_EQ(Rows(), expected);
  EXPECT_FALSE(Entity(kPearl)->IsDisabled());
  EXPECT_TRUE(PlayedAt(kBurst, TVec2(90, 208)));
  EXPECT_GT(Playing("000"), 0u);

  ASSERT_TRUE(Find(kPearl)) << Describe();
  EXPECT_EQ(State(kPearl), kElemStateRemoved);
  EXPECT_EQ(Remaining("pr_pearl"), 0);
  EXPECT_TRUE(Bar().GetCarried().empty()) << "the pearl is never carried";
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kBoardHotspot));
  EXPECT_TRUE(Shown(kWall));
  EXPECT_FALSE(Shown(kPearl));
}

INSTANTIATE_TEST_SUITE_P(Ways, PortBoardEnds, ::testing::Values("skip", "solve"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
