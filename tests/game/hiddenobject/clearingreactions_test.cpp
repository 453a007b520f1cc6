// The clearing's visits on the real screen: its reactions played by clicks.
// The first visit's crate and shears; the second visit's mosaic, whose last
// stone opens the hole over the mahjong however quickly the stones follow
// each other and whichever stay of the visit they are set in.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/windows/window.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

std::vector<VisitCase> ClearingVisits() {
  // The crate, the grindstone and what they gave used up, the mosaic standing.
  std::vector<std::pair<int32_t, int32_t>> first = {{82, 1}, {83, 1}, {84, 1}, {85, 6}, {86, 1}, {87, 1}};
  for (int32_t id = 88; id <= 92; ++id) first.push_back({id, 6});
  // The stones found and set, the holes filled, the hole open, the way piece found.
  std::vector<std::pair<int32_t, int32_t>> second = {{97, 6}, {98, 1}};
  for (int32_t id = 82; id <= 91; ++id) second.push_back({id, 1});
  for (int32_t id = 92; id <= 96; ++id) second.push_back({id, 6});
  std::vector<std::pair<int32_t, int32_t>> third;
  for (int32_t id = 82; id <= 86; ++id) third.push_back({id, 6});
  return {{"clearing1", 34, {}, first}, {"clearing2", 45, {}, second}, {"clearing3", 48, {}, third}};
}

namespace {

constexpr int32_t kCrowbar = 70, kRustyShears = 71, kShears = 72, kWayPiece = 69;

class ClearingReactions : public LocationTest {
 protected:
  // The points where an effect of this script plays now.
  std::vector<TVec2> Played(const char* script) const {
    std::vector<TVec2> at;
    for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren())
      if (auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite); fx && fx->GetEffectFile() == script)
        at.emplace_back(fx->GetDrawParams().transform(2, 0), fx->GetDrawParams().transform(2, 1));
    return at;
  }
  bool PlayedAt(const char* script, TVec2 point) const {
    for (const TVec2& at : Played(script))
      if (at == point) return true;
    return false;
  }


  const C_PictureEntity* Hotspot(int32_t id) const {
    for (const C_PictureEntity& hotspot : scene->GetHotspotEntities())
      if (hotspot.GetId() == id) return &hotspot;
    return nullptr;
  }

};

TEST_F(ClearingReactions, TheCrowbarOpensTheCrateAndTheGroundShearsGoStraightIntoTheBag) {
  NewGameAt(34);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Find(83));
  ASSERT_TRUE(Carried(kCrowbar));
  EXPECT_FALSE(Shown(84)) << "the rusty shears lie in the closed crate";

  ASSERT_TRUE(UseAtOnce(kCrowbar));
  EXPECT_EQ(State(82), 1);
  EXPECT_TRUE(Shown(85));
  EXPECT_EQ(State(85), 6);
  EXPECT_TRUE(Shown(84));
  EXPECT_EQ(State(84), 2);
  EXPECT_TRUE(PlayedAt("effects/compare_orgasm.lua", TVec2(110, 280)));
  ASSERT_TRUE(Settle());

  // Left and come back: the crate stays open with the shears in it.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(82));
  EXPECT_TRUE(Shown(85));
  ASSERT_TRUE(Find(84));
  ASSERT_TRUE(Carried(kRustyShears));
  EXPECT_EQ(Remaining("ce_rustyshears"), 0);
  EXPECT_EQ(Remaining("ce_shears"), 1);

  ASSERT_TRUE(UseAtOnce(kRustyShears));
  EXPECT_EQ(State(86), 1);
  EXPECT_EQ(State(87), 1) << "collected in the same action";
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Carried(kShears));
  EXPECT_FALSE(Carried(kRustyShears));
  EXPECT_EQ(Remaining("ce_shears"), 0);
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
}

// The stones of each stay are set one right after another, each while the
// hole filled before it is still fading out. Every order ends at the open
// hole with the mahjong on the clearing; one plays the mahjong on, as the
// others would.
struct MosaicCase {
  const char* name;
  std::vector<int32_t> firstStay, secondStay;
  bool playTheMahjong = false;
};

void PrintTo(const MosaicCase& c, std::ostream* os) { *os << c.name; }

class ClearingMosaic : public ClearingReactions, public ::testing::WithParamInterface<MosaicCase> {};

TEST_P(ClearingMosaic, TheLastStoneOpensTheHoleOverTheMahjong) {
  const MosaicCase& c = GetParam();
  NewGameAt(45);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  for (int32_t id = 82; id <= 86; ++id) ASSERT_TRUE(Find(id)) << "stone row " << id;
  for (int32_t stone = 64; stone <= 68; ++stone) ASSERT_TRUE(Carried(stone));

  auto setQuickly = [&](const std::vector<int32_t>& stones) {
    for (size_t k = 0; k < stones.size(); ++k) {
      const int32_t stone = stones[k];
      ASSERT_TRUE(UseAtOnce(stone)) << "stone " << stone << ": " << Describe();
      const int32_t hole = 87 + stone - 64, placed = 92 + stone - 64;
      EXPECT_EQ(State(hole), 1);
      EXPECT_EQ(State(placed), 6);
      EXPECT_TRUE(Shown(placed));
      if (k > 0) {
        const C_PictureEntity* before = Hotspot(87 + stones[k - 1] - 64);
        ASSERT_NE(before, nullptr);
        EXPECT_FALSE(before->IsHidden()) << "the hole filled before is still fading out";
      }
    }
  };
  const TVec2 lastPoint = [&] {
    const int32_t last = c.secondStay.empty() ? c.firstStay.back() : c.secondStay.back();
    return Entity(92 + last - 64)->GetPosition();
  }();
  const TVec2 firstPoint = Entity(92 + c.firstStay.front() - 64)->GetPosition();

  setQuickly(c.firstStay);
  EXPECT_TRUE(PlayedAt("effects/win_hot.lua", firstPoint)) << "a stone flashes where it sits";
  if (!c.secondStay.empty()) {
    EXPECT_FALSE(Shown(97));
    EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
    ASSERT_NE(Reenter(), nullptr);
    for (int32_t stone : c.firstStay) {
      EXPECT_TRUE(Hotspot(87 + stone - 64)->IsHidden()) << "hole " << stone << " counts from the rebuild on";
      EXPECT_TRUE(Shown(92 + stone - 64));
    }
    setQuickly(c.secondStay);
  }

  // The last stone: the hole opens, the way piece shows, the mahjong opens
  // on the clearing, and the last stone's flash gives way to the burst for
  // after the puzzle.
  EXPECT_TRUE(Shown(97));
  EXPECT_EQ(State(97), 6);
  EXPECT_TRUE(Shown(98));
  EXPECT_EQ(State(98), 2);
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), 7);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_FALSE(PlayedAt("effects/win_hot.lua", lastPoint));
  EXPECT_TRUE(Played("effects/compare_orgasm.lua").empty()) << "not while the puzzle is open";
  if (!c.playTheMahjong) return;

  for (int n = 0; n < 300 && scene && scene->GetState() != C_HOLogic::kStatePlaying; ++n) Frames(kFramesPerAction);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << Describe();
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1) << "the mahjong was solved";
  EXPECT_EQ(Played("effects/compare_orgasm.lua"), (std::vector<TVec2>{TVec2(640, 388)}));

  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Find(98));
  EXPECT_TRUE(Carried(kWayPiece));
  EXPECT_EQ(Remaining("ce_waypiece"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stays, ClearingMosaic,
    ::testing::Values(MosaicCase{"AllFiveInOneStay", {64, 65, 66, 67, 68}, {}, true},
                      MosaicCase{"ThreeThenTheLastTwoAfterComingBack", {64, 65, 66}, {67, 68}},
                      MosaicCase{"FourThenTheFifthAloneAfterComingBack", {66, 65, 64, 67}, {68}}),
    [](const ::testing::TestParamInfo<MosaicCase>& info) { return std::string(info.param.name); });

}  // namespace
