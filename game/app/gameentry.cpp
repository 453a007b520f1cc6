/*
 * Sets the engine up before it starts and then serves its callbacks. main calls SetGameSettings
 * first; GameInit then builds the settings, assets, window types and shell host in a fixed order
 * and runs the start script, which opens the first screen. From then on events, drawing and
 * updates go through the window manager, and much of the screen logic is reached by running short
 * Lua lines in its script. The file-level variables carry state from GameInit to the later
 * callbacks, such as the update count that decides when preferences may be written. GameShutdown
 * saves an open scene before it deletes what GameInit created.
 */
#include "game/app/gameentry.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/files/file.h"
#include "core/gamestate/gamestate.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/settings/settings.h"
#include "core/strings/stringtable.h"
#include "core/text/fontcache.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/eyewindow.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/minigames/colorlogic.h"
#include "game/minigames/differencelogic.h"
#include "game/minigames/fishingnetlogic.h"
#include "game/minigames/memorylogic.h"
#include "game/minigames/mikadologic.h"
#include "game/minigames/pathfinderlogic.h"
#include "game/minigames/pearlmakinglogic.h"
#include "game/minigames/picturepuzzlelogic.h"
#include "game/minigames/shufflelogic.h"
#include "game/minigames/superposelogic.h"
#include "game/minigames/threadbeadslogic.h"
#include "game/shell/screens/chooseplayer.h"
#include "game/shell/screens/congratulations.h"
#include "game/shell/screens/credits.h"
#include "game/shell/screens/cslogic.h"
#include "game/shell/screens/customtextedit.h"
#include "game/shell/screens/encyclopedia.h"
#include "game/shell/screens/firstscreenpictures.h"
#include "game/shell/game.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/screens/mainmenu.h"
#include "game/shell/screens/options.h"
#include "game/shell/screens/rewardlogic.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/screens/tutorial.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptshellhost.h"
#include "game/shell/host/shellhost.h"
#include "game/shell/shellscreens.h"
#include "game/shell/progress/usersettings.h"
#include "game/shell/screens/general.h"

namespace {

TString gSurveyAddress;
// Set only when GameInit finds no shell host installed. The engine-wide pointer does not own the
// host, this one does; while it is null, GameShutdown leaves the installed host alone.
std::unique_ptr<C_ScriptShellHost> gHost;
C_FirstScreenPictures gFirstScreenPictures;
// Counts the GameUpdate calls that found a window manager. Only the step from 1 to 2 has an
// effect, and GameInit sets it back to 0 so that a new start holds the saves again.
int gUpdates = 0;
const char* const kBuiltInSurveyAddress = "https://survey.quenwick.example/velmorrow";

// Does nothing, and reports nothing, when there is no window manager or no script. A caller that
// needs a fallback must test for the script itself, as the quit event does.
void RunLua(const char* code) {
  if (TWindowManager* manager = TWindowManager::Instance())
    if (TWindowScriptInterface* script = manager->GetScript()) script->DoLuaString(code);
}

}  // namespace

void SetGameSettings() {
  SetConfig("gamename", "Velmorrow_Brannick");
  SetConfig("publisher", "QuenwickGamesLtd");
  SetConfig("softwaretextureculling", "1");
  SetConfig("qzgamehandle", "Skarnet Skeleton Application");
  // The number goes into both key and value: i = 1 sets qzgamemodename1 to skarnet_gamemode1, i =
  // 2 sets qzgamemodename2 to skarnet_gamemode2.
  for (int i = 1; i <= 2; ++i) SetConfig(TString::Format("%s%d", "qzgamemodename", i), TString::Format("skarnet_gamemode%d", i));
  for (int i = 1; i <= 2; ++i) SetConfig(TString::Format("%s%d", "qzgamemedalname", i), TString::Format("skarnet_medal%d", i));
}

// The keys act as commands, not as names of values: "add-state" is set several times with
// different values. The order of the calls therefore matters, with each addition placed between a
// begin and the end that carries the same block name.
void DefineGameStatistics() {
  TGameState* state = GetGameState();
  if (!state) return;
  state->SetIntState("SessionTime", 1);
  state->SetState("begin-session", "SessionData");
  state->SetState("add-value", GetConfig("version"));
  state->SetState("add-timer", "SessionTime");
  state->SetState("add-state", "LastGameHiScore");
  state->SetState("add-state", "HighestSwarmLevel");
  state->SetState("end-session", "SessionData");
  for (int minutes : {15, 30, 45, 59}) {
    // For 15 the block is "Progress-15", opened by "begin-elapsed(15)" and closed by
    // "end-elapsed(15)"; the minutes must agree in all three.
    const TString block = TString::Format("Progress-%d", minutes);
    state->SetState(TString::Format("begin-elapsed(%d)", minutes), block);
    state->SetState("add-state", "PlayedSimpleGame");
    state->SetState(TString::Format("end-elapsed(%d)", minutes), block);
  }
}

void ReadSurveyAddress() {
  // Assigned first, so a missing file or a failed read leaves the built-in address in place. A
  // first line that holds only a line end replaces it with an empty one.
  gSurveyAddress = kBuiltInSurveyAddress;
  TFile* file = OpenFile("url_betatest.txt", 0);
  if (!file) return;
  char line[1024];
  if (FileGets(file, line, sizeof line)) {
    // The line end is no part of the address.
    std::string_view address(line);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.remove_suffix(1);
    // Trimming shortens the view, not the buffer, which still holds the line end. Copying the view
    // to a string of its own makes the text stop at the right place: "abc\r\n" becomes "abc".
    gSurveyAddress = TString(std::string(address));
  }
  CloseFile(file);
}

// Returns a reference to the stored string, so a later ReadSurveyAddress changes what a holder of
// it sees. Before the first read it is empty.
const TString& GetSurveyAddress() { return gSurveyAddress; }

// Ties each type name to the function that creates its window. It has to run before the start
// script, which opens a game window; without a window manager nothing is registered.
void RegisterGameWindowTypes() {
  TWindowManager* manager = TWindowManager::Instance();
  if (!manager) return;
  // The game's screens, in the order of their type table; the ones still to
  // be built join here in their place.
  manager->RegisterWindowType("MainMenuWindow", TMainMenu::Create);
  manager->RegisterWindowType("HOGameWindow", C_HOLogic::Create);
  manager->RegisterWindowType("MG_ColorWindow", C_MG_ColorLogic::Create);
  manager->RegisterWindowType("MG_MemoryWindow", C_MG_MemoryLogic::Create);
  manager->RegisterWindowType("MG_DifferenceWindow", C_MG_DifferenceLogic::Create);
  manager->RegisterWindowType("MG_FishingnetWindow", C_MG_FishingnetLogic::Create);
  manager->RegisterWindowType("MG_MikadoWindow", C_MG_MikadoLogic::Create);
  manager->RegisterWindowType("MG_PathfinderWindow", C_MG_PathfinderLogic::Create);
  manager->RegisterWindowType("MG_ShuffleWindow", C_MG_ShuffleLogic::Create);
  manager->RegisterWindowType("MG_SuperposeWindow", C_MG_SuperposeLogic::Create);
  manager->RegisterWindowType("MG_ThreadbeadsWindow", C_MG_ThreadbeadsLogic::Create);
  manager->RegisterWindowType("MG_PearlmakingWindow", C_MG_PearlMakingLogic::Create);
  manager->RegisterWindowType("MG_PicturepuzzleWindow", C_MG_PicturePuzzleLogic::Create);
  manager->RegisterWindowType("MCG_InlayHephaistosaWindow", C_MCG_InlayHALogic::Create);
  manager->RegisterWindowType("MCG_InlayPalacegardenWindow", C_MCG_InlayPGLogic::Create);
  manager->RegisterWindowType("MCG_InlayPalacehallWindow", C_MCG_InlayPHLogic::Create);
  // The string is the key and need not match the class name; the last W belongs to it.
  manager->RegisterWindowType("EyeWindowW", C_EyeWindow::Create);
  manager->RegisterWindowType("NG_PalacehallWindow", C_NG_PalacehallLogic::Create);
  manager->RegisterWindowType("NG_TemplegateWindow", C_NG_TemplegateLogic::Create);
  manager->RegisterWindowType("NG_PortWindow", C_NG_PortLogic::Create);
  manager->RegisterWindowType("SelectionMapWindow", C_SelectionMap::Create);
  manager->RegisterWindowType("ComicStripWindow", C_CSLogic::Create);
  manager->RegisterWindowType("MenuCreditsWindow", C_Credits::Create);
  manager->RegisterWindowType("TutorialWindow", C_Tutorial::Create);
  manager->RegisterWindowType("EncyclopediaWindow", C_Encyclopedia::Create);
  manager->RegisterWindowType("MenuRewardWindow", C_RewardLogic::Create);
  manager->RegisterWindowType("CongratulationsWindow", C_Congratulations::Create);
  manager->RegisterWindowType("ChoosePlayerWindow", TChoosePlayer::Create);
  manager->RegisterWindowType("TextEdit", TCustomTextEdit::Create);
  manager->RegisterWindowType("OptionsWindow", TOptions::Create);
  manager->RegisterWindowType("GameWindow", C_Game::Create);
  manager->RegisterWindowType("MCG_SpinMaiacaveWindow", C_MCG_SpinMCLogic::Create);
  manager->RegisterWindowType("MCG_SpinGalleonWindow", C_MCG_SpinGLogic::Create);
  manager->RegisterWindowType("MCG_SpinSecretroomWindow", C_MCG_SpinSRLogic::Create);
  manager->RegisterWindowType("MCG_MahjongWindow", C_MCG_MahjongLogic::Create);
}

bool GameInit(const char*) {
  SetFontOptions(kGameFont, true, 0.8f);
  TPlatform* platform = TPlatform::GetInstance();
  if (TStringTable* strings = platform ? platform->GetStringTable() : nullptr)
    SetConfig("windowtitle",
              strings->GetString(kWindowTitleLabel, TString(), TString(), TString(), TString(), TString()));
  DefineGameStatistics();
  // A host installed earlier is kept, and gHost then stays empty.
  if (!GetShellHost()) {
    gHost = std::make_unique<C_ScriptShellHost>();
    SetShellHost(gHost.get());
  }
  // Nothing waits for the disk before the first frame: the preferences
  // commit once it has been shown.
  gUpdates = 0;
  // Must precede the cursor windows and ApplyStartupSettings, which use GetUserSettings() without
  // testing it.
  CreateUserSettings(true);
  // Read while the window and the device are made, loaded once it exists.
  gFirstScreenPictures.Queue();
  if (TWindowManager* manager = TWindowManager::Instance()) CreateCursorWindows(*manager, *GetUserSettings());
  GetUserSettings()->ApplyStartupSettings();
  gFirstScreenPictures.Request();
  CreateGameAssets();
  RegisterGameWindowTypes();
  if (TRenderer* renderer = GetRenderer()) renderer->SetOption("fps", "0");
  // The start script keeps a game window open, and each game window opens the
  // current stage's screen.
  if (C_ShellHost* host = GetShellHost()) host->RunScript(kMainLoopScript);
  // Held until the start script has run, so the pictures are still there while the first screens
  // open.
  gFirstScreenPictures.Release();
  ReadSurveyAddress();
  return true;
}

// The cases leave the switch with break, not return, so the window manager receives the event too,
// after the game's own handling.
bool GameEvent(TPlatformEvent* event) {
  TWindowManager* manager = TWindowManager::Instance();
  switch (event->kind) {
    case kEventQuitRequest:
      if (manager && manager->GetScript()) {
        // Quitting is only posted as a message here; the platform is told to quit directly when
        // there is no script to receive it.
        RunLua("PostMessage( CreateNamedMessage(kQuitNow, 'quit'));");
      } else if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->Quit(0);  // no screen script to ask
      }
      break;
    case kEventFullScreen:
      if (C_UserSettings* settings = GetUserSettings()) settings->OnFullScreenChanged();
      break;
    case kEventActivate: {
      // Looked up anew for each event: if another modal window has come to the top while the game
      // was inactive, its clock is the one started on return.
      TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
      if (event->code == 0) {
        if (top && top->GetClock()) top->GetClock()->Pause();
        break;
      }
      if (top && top->GetClock()) top->GetClock()->Start();
      C_PlayerProgress* progress = GetPlayerProgress();
      // Sent when the window becomes active again, not on the full-screen event, and only past
      // stage index 0.
      if (progress && progress->GetCurrentStageIndex() > 0) RunLua("SendGameMessage( 'togglefullscreen' );");
      break;
    }
    default:
      break;
  }
  if (manager) manager->HandleEvent(*event);
  return true;
}

// An inactive window is not redrawn; GameUpdate holds the scene's movement for the same time, so
// the two conditions must stay alike.
void GameRender() {
  TPlatform* platform = TPlatform::GetInstance();
  TWindowManager* manager = TWindowManager::Instance();
  if (platform && platform->IsWindowActive() && manager) manager->Draw();
}

void GameUpdate(float seconds) {
  TWindowManager* manager = TWindowManager::Instance();
  if (!manager) return;
  // The scene moves as it is drawn: not while the window is inactive.
  TPlatform* platform = TPlatform::GetInstance();
  // A missing platform counts as inactive. Only the movement is held: Update below still runs.
  manager->SetFrameMoveHeld(!platform || !platform->IsWindowActive());
  // The second update follows the first frame shown.
  if (++gUpdates == 2)
    if (C_UserSettings* settings = GetUserSettings()) settings->ReleaseSaves();
  manager->Update(seconds);
  // Comes after Update, so the notice is judged by the top window that the update left.
  if (C_UserSettings* settings = GetUserSettings())
    settings->StepSaveNotice(C_General::AnyComingOutOfCover(manager->GetTopModal()));
}

void GameShutdown() {
  gFirstScreenPictures.Release();
  // Screens save when their stage ends; an open hidden-object scene saves
  // here, with its flights landed and its animations' follow-ups shown.
  C_UserSettings* settings = GetUserSettings();
  C_PlayerProgress* progress = GetPlayerProgress();
  // Needs the settings and the progress as well as the scene, so it must stay ahead of the
  // deletions below.
  if (C_HOLogic* scene = GetHOLogic(); scene && settings && progress) {
    // Finishing the pending actions first lets their results enter the progress that is saved
    // next.
    scene->CompletePendingActions();
    progress->Save(settings->GetCurrentUser());
  }
  DeleteGameAssets();
  DeleteUserSettings();
  if (gHost) {
    // The shared pointer is cleared before the host is destroyed, so GetShellHost never hands out
    // a dead object.
    SetShellHost(nullptr);
    gHost.reset();
  }
}
