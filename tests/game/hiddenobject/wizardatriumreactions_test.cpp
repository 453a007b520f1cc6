// The wizard's atrium's visits on the real screen: its reactions played by
// clicks. The first visit's torch chain through either fire; the third
// visit's wall and the mahjong board it opens, also when a quit leaves it
// for the next scene.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/script/windowscript.h"
#include "game/content/records.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/hiddenobject/reactions/scenereaction.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"

std::vector<VisitCase> WizardAtriumVisits() {
  // The torches found and used, the room lit, the mosaic found; which fire
  // took the torch is the bot's choice.
  return {
      {"wizardatrium1",
       71,
       {},
       {{82, kElemStateRemoved},
        {83, kElemStateRemoved},
        {84, kElemStateShown},
        {85, kElemStateRemoved},
        {86, kElemStateRemoved},
        {87, kElemStateRemoved},
        {90, kElemStateRemoved}}},
      {"wizardatrium2", 79, {}, {{84, kElemStateShown}, {85, kElemStateShown}}},
      // The hammer breaks the wall, the board is solved, the lamp and the
      // bellows go into the bar.
      {"wizardatrium3",
       82,
       {},
       {{82, kElemStateRemoved},
        {83, kElemStateRemoved},
        {84, kElemStateRemoved},
        {85, kElemStateShown},
        {86, kElemStateRemoved}}},
  };
}

namespace {

constexpr int kFirstVisit = 71, kSecondVisit = 79, kThirdVisit = 82;
constexpr int32_t kDryTorch = 103, kOiledTorch = 104, kFlamingTorch = 105, kBellows = 106, kLamp = 107, kHammer = 108;
// First visit's rows.
constexpr int32_t kMoonlight = 1, kDryTorchRow = 82, kPot = 83, kLitRoom = 84, kHolder = 85, kOiledTorchRow = 86,
                  kFlamingTorchRow = 87, kFire1 = 88, kFire2 = 89, kMosaic = 90;
// Third visit's rows.
constexpr int32_t kHammerRow = 82, kBellowsRow = 83, kLampRow = 84, kWallDamage = 85, kWall = 86;

class WizardAtrium : public LocationTest {
 protected:
  // The mahjong bot clears a board within this many frames.
  static constexpr int kBoardFrames = 12000;

  // Frames until the mahjong board is on top, its help read and closed.
  bool BoardOnTop() {
    for (int n = 0; n < 20; ++n) {
      if (dynamic_cast<C_MCG_MahjongLogic*>(Top())) return true;
      if (auto* board = dynamic_cast<C_MCG_MahjongLogic*>(FindPuzzleIn(Top())); board && !Top()->FindChild("mghelpdialog", -1))
        return true;
      Frames(kFramesPerAction);
    }
    return false;
  }

  std::vector<TVec2> PlayedAt(const char* file) const {
    std::vector<TVec2> at;
    for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren())
      if (auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite); fx && fx->GetEffectFile() == file)
        at.emplace_back(fx->GetDrawParams().transform(2, 0), fx->GetDrawParams().transform(2, 1));
    return at;
  }
  // The torch found and dipped into the oil: the oiled torch is in the bar.
  void OilTheTorch() {
    ASSERT_TRUE(Find(kDryTorchRow)) << Describe();
    ASSERT_TRUE(Carried(kDryTorch));
    ASSERT_TRUE(Use(kDryTorch)) << Describe();
    ASSERT_TRUE(Carried(kOiledTorch));
  }
};

class WizardAtriumFires : public WizardAtrium, public ::testing::WithParamInterface<int32_t> {};

// Either fire lights the torch: the flaming torch stands at the fire used
// before it flies into the bar, that fire is used up and the other goes out
// for good; the holder then lights the room and shows the mosaic.
TEST_P(WizardAtriumFires, EitherFireLightsTheTorchAndTheOtherGoesOut) {
  const int32_t used = GetParam(), other = used == kFire1 ? kFire2 : kFire1;
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kMosaic));
  EXPECT_EQ(Remaining("ar_mosaic"), 1) << "on the list from the start";
  OilTheTorch();
  EXPECT_EQ(State(kPot), kElemStateRemoved);
  EXPECT_EQ(State(kOiledTorchRow), kElemStateRemoved);
  EXPECT_EQ(Remaining("ar_oiledtorch"), 0) << "counted without a click";

  ASSERT_TRUE(Hold(kOiledTorch)) << Describe();
  ReleaseOver(used, 1);
  const C_Entity* torch = Entity(kFlamingTorchRow);
  ASSERT_NE(torch, nullptr);
  const TPoint fire = gHOElements_wizardatrium1[used].pos;
  EXPECT_EQ(torch->GetPosition(), TVec2(static_cast<float>(fire.x), static_cast<float>(fire.y)));
  EXPECT_TRUE(Shown(kFlamingTorchRow));
  EXPECT_EQ(State(other), kElemStateHotspotHidden);
  EXPECT_FALSE(Shown(other)) << "hidden at once";
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_TRUE(Carried(kFlamingTorch));
  EXPECT_FALSE(Carried(kOiledTorch));
  EXPECT_EQ(State(used), kElemStateRemoved);
  EXPECT_EQ(State(kFlamingTorchRow), kElemStateRemoved);
  EXPECT_EQ(Remaining("ar_flamingtorch"), 0);
  EXPECT_FALSE(Shown(kLitRoom));

  ASSERT_TRUE(Use(kFlamingTorch)) << Describe();
  EXPECT_EQ(State(kHolder), kElemStateRemoved);
  EXPECT_EQ(State(kLitRoom), kElemStateShown);
  EXPECT_TRUE(Shown(kLitRoom));
  EXPECT_EQ(State(kMosaic), kElemStateItemShown);
  EXPECT_TRUE(Shown(kMosaic));
  EXPECT_EQ(Playing("000"), 1u);
  EXPECT_EQ(PlayedAt("effects/compare_orgasm.lua"), (std::vector<TVec2>{TVec2(114, 140)}));
  EXPECT_TRUE(Shown(kMoonlight)) << "the moonlight stays over the lit room";
  ASSERT_TRUE(Find(kMosaic)) << Describe();
  EXPECT_EQ(State(kMosaic), kElemStateRemoved);
  EXPECT_EQ(Remaining("ar_mosaic"), 0);
  EXPECT_FALSE(Carried(1101)) << "the mosaic is counted, not carried";

  // Back in the room: the other fire stays out and takes no torch.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_FALSE(Shown(other));
  EXPECT_EQ(State(other), kElemStateHotspotHidden);
  EXPECT_TRUE(Shown(kLitRoom));
  EXPECT_TRUE(Shown(kMoonlight));
  Bar().AddItem(kOiledTorch);
  EXPECT_EQ(HOBot::HotspotFor(*scene, kOiledTorch), -1);
}

INSTANTIATE_TEST_SUITE_P(Fires, WizardAtriumFires, ::testing::Values(kFire1, kFire2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return info.param == kFire1 ? std::string("TheLeftFire") : std::string("TheRightFire");
                         });

// Each torch fits one place: any other carried item, and each torch on
// another hotspot, flies back to the bar and changes nothing.
TEST_F(WizardAtrium, ATorchFitsOnlyItsOwnPlace) {
  NewGameAt(kFirstVisit, {kDryTorch, kOiledTorch, kFlamingTorch, kHammer});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const struct {
    int32_t item, hotspot;
  } misfits[] = {{kDryTorch, kFire1}, {kDryTorch, kHolder},      {kOiledTorch, kPot},
                 {kOiledTorch, kHolder}, {kFlamingTorch, kFire2}, {kFlamingTorch, kPot},
                 {kHammer, kFire1}};
  for (const auto& m : misfits) {
    SCOPED_TRACE("item " + std::to_string(m.item) + " on row " + std::to_string(m.hotspot));
    ASSERT_TRUE(Hold(m.item)) << Describe();
    ReleaseOver(m.hotspot, 1);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(m.item)) << "back in the bar";
    EXPECT_EQ(Bar().GetHeldItem(), -1);
    for (int32_t hotspot : {kPot, kHolder, kFire1, kFire2}) {
      EXPECT_EQ(State(hotspot), kElemStateHotspotShown) << hotspot;
      EXPECT_TRUE(Shown(hotspot)) << hotspot;
    }
    for (int32_t hidden : {kOiledTorchRow, kFlamingTorchRow, kMosaic}) EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_FALSE(Shown(kLitRoom));
  }
}

// The visit is won only once every hotspot is hidden: with every entry
// counted but the holder still showing, play goes on; the torch in the
// holder ends it.
TEST_F(WizardAtrium, TheVisitIsNotWonWhileTheHolderShows) {
  NewGameAt(kFirstVisit, {kFlamingTorch});
  C_PlayerProgress* progress = GetPlayerProgress();
  // The chain played up to the holder, the mosaic's entry counted ahead of it.
  for (int32_t row : {kDryTorchRow, kOiledTorchRow, kFlamingTorchRow, kMosaic}) {
    progress->RegisterFoundElement(row);
    progress->SetElementState(row, kElemStateRemoved);
  }
  for (int32_t row : {kPot, kFire1, kFire2}) progress->SetElementState(row, kElemStateRemoved);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  std::vector<std::string> open;
  for (const FindListEntry& entry : scene->GetFindList())
    if (entry.remaining > 0) open.emplace_back(entry.name.View());
  ASSERT_EQ(open.size(), 12u) << Describe();
  for (const std::string& name : open)
    for (int32_t row = 2; row <= 81; ++row)
      if (name == gHOElements_wizardatrium1[row].name) {
        ASSERT_TRUE(Find(row)) << Describe();
      }
  ASSERT_TRUE(Settle()) << Describe();
  for (const FindListEntry& entry : scene->GetFindList()) EXPECT_EQ(entry.remaining, 0) << entry.name.View();
  Frames(10 * kFramesPerAction);
  ASSERT_EQ(GetHOLogic(), scene);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "not won while the holder shows";
  EXPECT_TRUE(Shown(kHolder));

  ASSERT_TRUE(Hold(kFlamingTorch)) << Describe();
  ReleaseOver(kHolder, 1);
  for (int n = 0; n < 300 && GetHOLogic(); ++n) Frames(kFramesPerAction);
  EXPECT_EQ(GetHOLogic(), nullptr) << "won and closed";
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeSceneWon);
}

// The torch reaction knows the fire only by the hotspot's place in the
// list: a place outside the list changes nothing, and each place names the
// fire that stands there.
TEST_F(WizardAtrium, TheTorchReactionDoesNothingForAHotspotOutsideTheList) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const Reaction* reaction = FindReaction(kOiledTorch);
  ASSERT_NE(reaction, nullptr);
  const int32_t count = static_cast<int32_t>(scene->GetHotspotEntities().size());
  for (int32_t index : {-1, count, count + 7}) {
    SCOPED_TRACE(index);
    SceneReaction r(*scene, index);
    reaction->run(r);
    EXPECT_EQ(r.Result(), -1);
    EXPECT_FALSE(Shown(kFlamingTorchRow));
    EXPECT_EQ(State(kFlamingTorchRow), kElemStateItemHidden);
    for (int32_t fire : {kFire1, kFire2}) {
      EXPECT_TRUE(Shown(fire));
      EXPECT_EQ(State(fire), kElemStateHotspotShown);
    }
  }
  // The second fire's place: the torch moves there, the first fire closes.
  SceneReaction r(*scene, HotspotIndex(kFire2));
  reaction->run(r);
  ASSERT_NE(r.ItemAt(r.Result()), nullptr);
  EXPECT_EQ(r.ItemAt(r.Result())->GetId(), kFlamingTorchRow);
  const TPoint fire = gHOElements_wizardatrium1[kFire2].pos;
  EXPECT_EQ(Entity(kFlamingTorchRow)->GetPosition(), TVec2(static_cast<float>(fire.x), static_cast<float>(fire.y)));
  EXPECT_EQ(State(kFire1), kElemStateHotspotHidden);
  EXPECT_EQ(State(kFire2), kElemStateHotspotShown) << "the screen, not the reaction, uses up the fire";
}

// The hammer on the wall: the lamp behind it, the broken wall with its
// sound, the mahjong on the atrium's board, solved by its bot, and the
// sparkle once it closes. Another item on the wall flies back.
TEST_F(WizardAtrium, TheHammerBreaksTheWallAndOpensTheAtriumsMahjong) {
  NewGameAt(kThirdVisit, {kBellows});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kLampRow));
  EXPECT_EQ(Remaining("ar_oil_lamp"), 1) << "on the list from the start";
  // A click where the lamp lies behind the wall does not find it.
  Find(kLampRow);
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(kLampRow), kElemStateItemHidden);
  EXPECT_EQ(Remaining("ar_oil_lamp"), 1);

  ASSERT_TRUE(Hold(kBellows)) << Describe();
  ReleaseOver(kWall, 1);
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_TRUE(Carried(kBellows));
  EXPECT_EQ(State(kWall), kElemStateHotspotShown);
  EXPECT_FALSE(Shown(kWallDamage));

  ASSERT_TRUE(Find(kHammerRow)) << Describe();
  ASSERT_TRUE(Carried(kHammer));
  ASSERT_TRUE(Hold(kHammer)) << Describe();
  ReleaseOver(kWall, 1);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), 8);
  EXPECT_TRUE(BoardOnTop()) << Describe();
  EXPECT_FALSE(Carried(kHammer));
  EXPECT_EQ(State(kWall), kElemStateRemoved);
  EXPECT_EQ(State(kLampRow), kElemStateItemShown);
  EXPECT_EQ(State(kWallDamage), kElemStateShown);
  EXPECT_TRUE(Shown(kWallDamage));
  EXPECT_EQ(Playing("042"), 1u);
  EXPECT_TRUE(PlayedAt("effects/compare_orgasm.lua").empty()) << "not while the board is open";

  ASSERT_TRUE(Settle(kBoardFrames)) << Describe();  // the mahjong bot clears the board
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(PlayedAt("effects/compare_orgasm.lua"), (std::vector<TVec2>{TVec2(713, 333)}));
  ASSERT_TRUE(Find(kLampRow)) << Describe();
  EXPECT_TRUE(Carried(kLamp));
  EXPECT_EQ(Remaining("ar_oil_lamp"), 0);
  ASSERT_TRUE(Find(kBellowsRow)) << Describe();
  EXPECT_EQ(Remaining("ar_windbag"), 0);

  // Back again: the wall stays broken and takes no second hammer; no board.
  ASSERT_NE(Reenter(), nullptr);
  EXPECT_TRUE(Shown(kWallDamage));
  EXPECT_FALSE(Shown(kWall));
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  Bar().AddItem(kHammer);
  EXPECT_EQ(HOBot::HotspotFor(*scene, kHammer), -1);
}

// A quit inside the atrium's board keeps it for the next hidden-object
// scene that fades in, this visit or another location's; a save made
// meanwhile loads back with it. There it opens on its own, and solving it
// changes no row of that scene and plays no sparkle. The board is left once
// and the save loaded back for each scene: the same visit, the atrium's
// second visit, and the galleon's first.
TEST_F(WizardAtrium, TheBoardLeftByAQuitReopensOverTheNextSceneAndSurvivesASave) {
  NewGameAt(kThirdVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Find(kHammerRow)) << Describe();
  ASSERT_TRUE(Hold(kHammer)) << Describe();
  ReleaseOver(kWall, 1);
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  ASSERT_TRUE(BoardOnTop()) << Describe();
  ASSERT_TRUE(stack->script->DoLuaString("SendGameMessage('quit')"));
  for (int n = 0; n < 300 && GetHOLogic(); ++n) stack->Frame(kFrameMs, 0xFF000000);
  ASSERT_EQ(GetHOLogic(), nullptr) << "the scene leaves with the board";
  C_PlayerProgress* progress = GetPlayerProgress();
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 8);
  const StageProgress wall = progress->GetStageProgress(kThirdVisit);
  EXPECT_EQ(wall.elementStates[kWall], kElemStateRemoved);
  EXPECT_EQ(wall.elementStates[kWallDamage], kElemStateShown);
  EXPECT_EQ(wall.elementStates[kLampRow], kElemStateItemShown);

  // Saved, and loaded back as the main menu does before each scene.
  const int user = GetUserSettings()->GetCurrentUser();
  ASSERT_TRUE(progress->Save(user));
  for (int reopenIn : {kThirdVisit, kSecondVisit, 57}) {
    SCOPED_TRACE(reopenIn == kThirdVisit ? "the same visit" : reopenIn == kSecondVisit ? "the second visit" : "the galleon");
    stack->CloseScreens();
    progress = CreatePlayerProgress();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(progress->Load(user)) << stack->ReadLog();
    EXPECT_EQ(progress->GetScenePuzzleIndex(), 8);
    for (int id = 0; id < kElementStates; ++id)
      EXPECT_EQ(progress->GetStageProgress(kThirdVisit).elementStates[id], wall.elementStates[id]) << id;

    progress->SetCurrentStageIndex(reopenIn);
    const StageProgress before = progress->GetStageProgress(reopenIn);
    EXPECT_EQ(OpenVisit(), nullptr) << "the board is on top, the scene does not play";
    scene = GetHOLogic();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
    EXPECT_TRUE(BoardOnTop()) << Describe();
    ASSERT_TRUE(Settle(kBoardFrames)) << Describe();
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
    const StageProgress& after = progress->GetStageProgress(reopenIn);
    for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(after.elementStates[id], before.elementStates[id]) << id;
    const StageProgress& wallAfter = progress->GetStageProgress(kThirdVisit);
    for (int id = 0; id < kElementStates; ++id) EXPECT_EQ(wallAfter.elementStates[id], wall.elementStates[id]) << id;
    EXPECT_TRUE(PlayedAt("effects/compare_orgasm.lua").empty());
  }
}

}  // namespace
