// Profiles, options and the switch from stage to screen.
#include <gtest/gtest.h>

#include "core/prefs/prefsdb.h"
#include "core/sound/soundmanager.h"
#include "core/windows/window.h"
#include "game/shell/progress/playerprogress.h"
#include "game/content/names/contentnames.h"
#include "shelltesting.h"

namespace {

// Tests profiles, the sound and cursor preferences kept for them, and the move from one stage to
// the next screen. Profiles are addressed by index, and -1 stands for no current one. They outlive
// the settings object, so a second CreateUserSettings in one test sees what was stored before, and
// a test that repeats its setup has to remove its profiles itself. The stage tests set an outcome
// on the player progress, call OpenStageScreen, then compare the calls recorded in host.calls and
// the progress saved for the profile.
class UserSettings : public ShellTest {
 protected:
  // Each CreateNewUser makes the newest profile current, so the wanted one is selected only after
  // the loop. Starting from no profiles, the index of a name is its place in the list: with A, B,
  // C and current 1 the settings end on B.
  C_UserSettings* Settings(std::initializer_list<const char*> names, int current) {
    C_UserSettings* settings = CreateUserSettings();
    for (const char* name : names) settings->CreateNewUser(name);
    settings->SetCurrentUser(current);
    return settings;
  }
  std::vector<std::string> Names(C_UserSettings* settings) {
    std::vector<std::string> names;
    for (int i = 0; i < settings->GetNumUsers(); ++i) names.emplace_back(settings->GetUserName(i).View());
    return names;
  }
};

TEST_F(UserSettings, CreateSelectRename) {
  C_UserSettings* settings = CreateUserSettings();
  EXPECT_EQ(settings->GetNumUsers(), 0);
  EXPECT_EQ(settings->GetCurrentUser(), -1);
  settings->CreateNewUser("Adalind");
  settings->CreateNewUser("Bram");
  EXPECT_EQ(settings->GetCurrentUser(), 1);
  EXPECT_EQ(settings->GetCurrentUserName(), TString("Bram"));
  settings->SetCurrentUser(0);
  settings->ChangeCurrentUserName("Ada");
  EXPECT_EQ(Names(settings), (std::vector<std::string>{"Ada", "Bram"}));
  // With two profiles the valid indexes are 0 and 1, so 2 is ignored and Ada stays selected. The
  // -1 further down is accepted, as it means that no profile is selected.
  settings->SetCurrentUser(2);  // no such profile
  EXPECT_EQ(settings->GetCurrentUser(), 0);
  // The comparison ignores case but takes the whole name, so a mere prefix does not count as in
  // use.
  EXPECT_TRUE(settings->IsNameInUse("bRAM"));
  EXPECT_FALSE(settings->IsNameInUse("Bra"));
  // The choice is kept for the next run.
  CreateUserSettings();
  EXPECT_EQ(GetUserSettings()->GetCurrentUserName(), TString("Ada"));
  GetUserSettings()->SetCurrentUser(-1);
  EXPECT_EQ(GetUserSettings()->GetCurrentUser(), -1);
}

TEST_F(UserSettings, ANewProfileTakesTheCurrentOnesSoundAndCursor) {
  C_UserSettings* settings = CreateUserSettings();
  settings->CreateNewUser("First");
  EXPECT_EQ(settings->GetPrefs()->GetInt("soundlevel", -1, 0), 750);
  EXPECT_EQ(settings->GetPrefs()->GetInt("customcursor", -1, 0), 1);
  settings->GetPrefs()->SetInt("soundlevel", 300, 0, true);
  settings->GetPrefs()->SetInt("customcursor", 0, 0, true);
  settings->CreateNewUser("Second");
  // Second is profile 1, yet its values come from profile 0, which was current until then. 300 and
  // 0 differ from the 750 and 1 that a first profile starts with, so a profile filled with
  // defaults would fail here.
  EXPECT_EQ(settings->GetPrefs()->GetInt("soundlevel", -1, 1), 300);
  EXPECT_EQ(settings->GetPrefs()->GetInt("musiclevel", -1, 1), 750);
  EXPECT_EQ(settings->GetPrefs()->GetInt("customcursor", -1, 1), 0);
}

TEST_F(UserSettings, DeletingProfiles) {
  const struct {
    int current;
    int deleted;
    std::vector<std::string> left;
    // An index into the shortened list. Deleting A while C is current moves C from 2 to 1, so the
    // number changes though the profile does not.
    int currentAfter;
  } cases[] = {
      {0, 0, {"B", "C"}, 1},       // the first and current: the last one left
      {1, 1, {"A", "C"}, 0},       // the current: the one before it
      {2, 0, {"B", "C"}, 1},       // one below the current: the current follows its profile
      {0, 2, {"A", "B"}, 0},       // one above: the current stays
      {2, 3, {"A", "B", "C"}, 2},  // out of range: nothing changes
      {1, -1, {"A", "B", "C"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("current " + std::to_string(c.current) + " deleted " + std::to_string(c.deleted));
    C_UserSettings* settings = Settings({"A", "B", "C"}, c.current);
    const std::string currentName(settings->GetCurrentUserName().View());
    settings->DeleteUser(c.deleted);
    EXPECT_EQ(Names(settings), c.left);
    EXPECT_EQ(settings->GetCurrentUser(), c.currentAfter);
    // The same name must stay current only when another profile goes; deleting the current one has
    // to change it.
    if (c.deleted != c.current) {
      EXPECT_EQ(std::string(settings->GetCurrentUserName().View()), currentName);
    }
    // Profiles stay stored after a case, and the next Settings call would add A, B, C behind them.
    // Going from the highest index down keeps the remaining indexes valid while entries disappear.
    for (int i = settings->GetNumUsers() - 1; i >= 0; --i) settings->GetPrefs()->DeleteUser(i);
  }
  C_UserSettings* settings = Settings({"Only"}, 0);
  settings->DeleteUser(0);
  EXPECT_EQ(settings->GetNumUsers(), 0);
  EXPECT_EQ(settings->GetCurrentUser(), -1);
}

TEST_F(UserSettings, SoundLevelsAndMute) {
  CreateSoundManager();
  C_UserSettings* settings = Settings({"A"}, 0);
  settings->GetPrefs()->SetInt("musiclevel", 250, 0, true);
  settings->ApplySoundLevels();
  TSoundManager* sound = GetSoundManager();
  // Levels are stored in thousandths: the starting sound level of 750 gives 0.75 on group 0, and
  // the 250 set above gives 0.25 on group 1. Index -1 asks for the overall volume, which the two
  // levels leave at 1 and the mute takes to 0.
  EXPECT_FLOAT_EQ(sound->GetGroupVolume(0), 0.75f);
  EXPECT_FLOAT_EQ(sound->GetGroupVolume(1), 0.25f);
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 1.0f);
  settings->ToggleSoundMute();  // no "soundoff" yet: mutes
  EXPECT_EQ(settings->GetPrefs()->GetInt("soundoff", -1, 0), 1);
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.0f);
  settings->ToggleSoundMute();
  EXPECT_EQ(settings->GetPrefs()->GetInt("soundoff", -1, 0), 0);
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 1.0f);
  settings->SetCurrentGameMode(1);
  settings->SetCurrentGameMode(2);
  // Mode 2 is refused and the earlier 1 stays.
  EXPECT_EQ(settings->GetGameMode(), 1);
  DeleteUserSettings();
  DestroySoundManager();
}

TEST_F(UserSettings, TestingAidsComeFromTheCheatSwitchNotAName) {
  C_UserSettings* settings = Settings({"qualityqa", "tester"}, 0);
  EXPECT_FALSE(settings->IsTester());
  SetConfig("cheatmode", "1");
  // A new settings object follows each change of the switch, so the test covers the value found at
  // creation and not a change under a living object.
  EXPECT_TRUE(CreateUserSettings()->IsTester());
  SetConfig("cheatmode", "0");
  EXPECT_FALSE(CreateUserSettings()->IsTester());
}

TEST_F(UserSettings, CursorWindowsFollowTheKind) {
  C_UserSettings* settings = Settings({"A"}, 0);
  TWindow normal, hand, eye, hot;
  settings->SetCursorWindows(&normal, &hand, &eye, &hot);
  auto shown = [&] {
    std::string s;
    // One digit per window in the order normal, hand, eye, hot: 0001 means that only the hot
    // picture is visible.
    for (TWindow* w : {&normal, &hand, &eye, &hot}) s += w->HasFlags(TWindow::kVisible) ? '1' : '0';
    return s;
  };
  settings->EnableCustomCursor(true, kCursorNormal);
  EXPECT_EQ(shown(), "1000");
  EXPECT_EQ(settings->GetCursorState(), kCursorNormal);
  settings->SetCursor(kCursorHot, false);
  EXPECT_EQ(shown(), "0001");
  EXPECT_EQ(settings->GetCursorState(), kCursorHot);
  settings->SetCursor(kCursorNone, false);
  EXPECT_EQ(shown(), "0000");
  settings->SetCursor(9, false);  // no such kind
  EXPECT_EQ(settings->GetCursorState(), kCursorNone);
  // Off: the system pointer, but the eye, hot and hand pictures still show.
  settings->ToggleCustomCursor();
  EXPECT_EQ(settings->GetCursorState(), 0);
  EXPECT_EQ(settings->GetPrefs()->GetInt("customcursor", -1, 0), 0);
  settings->SetCursor(kCursorEye, false);
  EXPECT_EQ(shown(), "0010");
  EXPECT_EQ(settings->GetCursorState(), 0);
  // With the custom cursor off the system pointer stands in for the normal picture, so choosing
  // that kind hides the eye and shows nothing in its place.
  settings->SetCursor(kCursorNormal, false);
  EXPECT_EQ(shown(), "0000");
  // The four windows are locals, so the settings must let go of their addresses before the test
  // returns and destroys them.
  settings->SetCursorWindows(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(UserSettings, EachStageKindOpensItsScreen) {
  EXPECT_STREQ(GetStageScreenScript(kStageHOShapes), "scripts/hogame.lua");
  EXPECT_STREQ(GetStageScreenScript(kStageMGDifference2), "scripts/mg_difference.lua");
  EXPECT_STREQ(GetStageScreenScript(kStageCongratulations), "scripts/congratulations.lua");
  for (int kind : {-1, 0, 1, 2, 7, 8, 19, 20, 21, 22, 27}) EXPECT_EQ(GetStageScreenScript(kind), nullptr) << kind;
  // Every kind in the stage table opens a screen.
  for (const StageRecord& stage : gStageTable) EXPECT_NE(GetStageScreenScript(stage.kind), nullptr) << stage.name;
}

TEST_F(UserSettings, TheStageSwitchOpensTheMenuThenTheStory) {
  C_UserSettings* settings = Settings({"A"}, 0);
  settings->OpenStageScreen();  // a new game enters the menu, with a fresh progress
  EXPECT_EQ(host.calls, (std::vector<std::string>{"run scripts/mainmenu.lua", "stop", "play audio/menu.ogg?group=1 0"}));
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), -1);
  host.calls.clear();
  EXPECT_FALSE(GetPlayerProgress()->Load(settings->GetCurrentUser()));  // nothing saved yet
  // host.calls was cleared after the menu, so the list checked further down covers two switches:
  // this one runs the comic strip for stage 1, the next one the scene for stage 2.
  settings->OpenStageScreen();
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), 1);
  // What the next start resumes: the stage the finished one led to.
  auto stored = [](int stage, bool& done) {
    // A separate object loaded from profile 0 shows what was saved; the live progress could hold
    // the right stage without having stored it.
    C_PlayerProgress reloaded;
    EXPECT_TRUE(reloaded.Load(0));
    done = reloaded.GetStageProgress(stage).done;
    return reloaded.GetCurrentStageIndex();
  };
  bool done = false;
  GetPlayerProgress()->SetOutcome(kOutcomeCutSceneEnded);
  settings->OpenStageScreen();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"run scripts/comicstrip.lua", "run scripts/hogame.lua"}));
  EXPECT_EQ(stored(2, done), 2) << "the comic seen";
  // The scene is won: the next step's scene, saved as the story's place.
  GetPlayerProgress()->MarkStageDone();
  // Stage 2 was marked done before the switch, which moves on to stage 4 and saves both facts: a
  // reload finds 4 current and 2 done.
  GetPlayerProgress()->SetOutcome(kOutcomeSceneWon);
  settings->OpenStageScreen();
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), 4);
  EXPECT_EQ(stored(2, done), 4);
  EXPECT_TRUE(done);
  // A mini-game's end likewise; the story's end leads to the menu, which a
  // profile cannot resume: it keeps its last stage.
  GetPlayerProgress()->SetCurrentStageIndex(17);
  GetPlayerProgress()->SetOutcome(kOutcomeMiniGameEnded);
  settings->OpenStageScreen();
  EXPECT_EQ(stored(17, done), 18);
  GetPlayerProgress()->SetCurrentStageIndex(93);
  GetPlayerProgress()->SetOutcome(kOutcomeSceneWon);
  settings->OpenStageScreen();
  EXPECT_EQ(stored(93, done), 93);
  // An unknown outcome opens nothing.
  host.calls.clear();
  GetPlayerProgress()->SetOutcome(42);
  settings->OpenStageScreen();
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(UserSettings, SavingNeedsAProfile) {
  C_PlayerProgress progress;
  EXPECT_FALSE(progress.Save(0));  // no settings object, no database
  CreateUserSettings();
  EXPECT_FALSE(GetPlayerProgress()->Save(-1));
  EXPECT_TRUE(LogHas("Warning: no profile to save the progress to"));
  GetUserSettings()->CreateNewUser("A");
  EXPECT_TRUE(GetPlayerProgress()->Save(0));
  // The null buffer of size 0 leaves nothing to copy into, so the call gives just the size of the
  // stored data, which shows that Save wrote it under profile 0.
  EXPECT_EQ(GetUserSettings()->GetPrefs()->GetBinary("mapdata", nullptr, 0, 0), 92120);
}

}  // namespace
