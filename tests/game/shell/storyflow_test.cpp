// The whole story through the stage switch: a new profile, every stage's
// screen opened in turn by ending the one before with its outcome, the
// progress saved along the way and the program restarted after a few stages
// (cut-scenes among them), each time coming back to the stage the finished
// one led to; at the end the closing map left for the menu, and the profile
// continued there.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/content/names/contentnames.h"
#include "game/shell/progress/playerprogress.h"
#include "shelltesting.h"

namespace {

class StoryFlow : public ShellTest {
 protected:
  // A restart: the settings and the progress made anew, the menu, the profile loaded.
  void Restart() {
    DeleteUserSettings();
    host.calls.clear();
    C_UserSettings* settings = CreateUserSettings();
    settings->OpenStageScreen();
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls[0], "run scripts/mainmenu.lua");
    GetPlayerProgress()->Load(settings->GetCurrentUser());
  }
};

TEST_F(StoryFlow, EveryStageOpensInOrderToTheClosingMap) {
  CreateUserSettings()->CreateNewUser("Walker");
  GetUserSettings()->OpenStageScreen();  // the menu
  GetPlayerProgress()->Load(0);          // nothing saved: the story's start
  std::vector<int> visited;
  std::set<int> maps;
  std::set<int> restartAfter = {1, 4, 28, 52, 60, 72, 92};  // 1, 52 and 92 are cut-scenes
  for (int guard = 0; guard < 400; ++guard) {
    host.calls.clear();
    GetUserSettings()->OpenStageScreen();
    C_PlayerProgress* progress = GetPlayerProgress();
    const int stage = progress->GetCurrentStageIndex();
    ASSERT_GE(stage, 1);
    ASSERT_EQ(host.calls.size(), 1u) << "stage " << stage;
    const int kind = progress->GetStageKind();
    if (kind == kStageSelectionMap) {
      maps.insert(stage);
      // The first location of the step not done yet; none on the closing map.
      int location = -1;
      for (int i = 0; i < kStageCount && location == -1; ++i)
        if (gStageTable[i].step == progress->GetCurrentStep() && gStageTable[i].mapLocation != -1 &&
            !progress->IsLocationDone(gStageTable[i].mapLocation))
          location = gStageTable[i].mapLocation;
      if (location == -1) break;
      progress->SelectLocation(location);
      progress->SetOutcome(kOutcomeStay);
      continue;
    }
    visited.push_back(stage);
    if (kind == kStageCutScene) {
      progress->SetOutcome(kOutcomeCutSceneEnded);
    } else {
      progress->MarkStageDone();
      progress->UnlockEncyclopediaEntry();
      progress->SetOutcome(IsSceneStageKind(kind) ? kOutcomeSceneWon : kOutcomeMiniGameEnded);
    }
    if (restartAfter.erase(stage)) {
      progress->AdvanceStage();  // saves the advance, as the stage switch would
      const int next = progress->GetCurrentStageIndex();
      Restart();
      EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), next) << "loaded back past the finished stage " << stage;
      if (kind != kStageCutScene) {
        EXPECT_TRUE(GetPlayerProgress()->GetStageProgress(stage).done);
      }
    }
  }
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), 93);
  EXPECT_TRUE(restartAfter.empty());
  // Every stage but the menu and the maps, once each and in table order.
  std::vector<int> expected;
  std::set<int> expectedMaps = {93};
  for (int i = 1; i < kStageCount; ++i) {
    if (gStageTable[i].kind != kStageSelectionMap) {
      expected.push_back(i);
    } else if (GetPlayerProgress()->CountStagesOfStep(gStageTable[i].step) > 2) {
      expectedMaps.insert(i);  // a map that offers locations; the others are reached only by leaving a scene
    }
  }
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(maps, expectedMaps);
  for (int row = 0; row < kEncyclopediaFlags; ++row) {
    EXPECT_TRUE(GetPlayerProgress()->IsEncyclopediaEntryUnlocked(row)) << "entry " << row;
  }
  // The closing map left for the menu, as its quit does; a player who
  // continues the finished story comes back to the closing map.
  GetPlayerProgress()->SetOutcome(kOutcomeQuitToMenu);
  host.calls.clear();
  GetUserSettings()->OpenStageScreen();
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls[0], "run scripts/mainmenu.lua");
  Restart();
  host.calls.clear();
  GetUserSettings()->OpenStageScreen();
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), 93) << "the finished story continues on its closing map";
  EXPECT_EQ(host.calls, (std::vector<std::string>{"run " + std::string(GetStageScreenScript(kStageSelectionMap))}));
  for (int i = 1; i < kStageCount; ++i) {
    if (IsSceneStageKind(gStageTable[i].kind) || IsMiniGameStageKind(gStageTable[i].kind)) {
      EXPECT_TRUE(GetPlayerProgress()->GetStageProgress(i).done) << "stage " << i;
    }
  }
}

}  // namespace
