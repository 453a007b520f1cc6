/*
 * Runs the game shell's life from start-up to shutdown. GameInit builds settings, cursors, assets
 * and window types and then hands the screens to the main loop script. After that GameEvent,
 * GameUpdate and GameRender pass events, time and drawing on to the window manager. Singletons
 * such as the window manager, renderer and shell host are looked up anew in each function and
 * mostly tested for null, so a missing one skips its step. GameShutdown deletes the assets before
 * the settings, the reverse of their creation.
 */
#include "game/shell/gameentry.h"

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/files/file.h"
#include "core/gamestate/gamestate.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/settings/settings.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/game.h"
#include "game/shell/gameassets.h"
#include "game/shell/playerprogress.h"
#include "game/shell/shellhost.h"
#include "game/shell/shellscreens.h"
#include "game/shell/usersettings.h"

namespace {

TString gSurveyAddress;
const char* const kBuiltInSurveyAddress = "https://survey.quenwick.example/velmorrow";

// Does nothing without a window manager or its script, so callers that need another way out, such
// as the quit request, must test for the script themselves.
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
  // The names count from 1: i = 1 sets "qzgamemodename1" to "skarnet_gamemode1", and the medals
  // below follow the same pattern.
  for (int i = 1; i <= 2; ++i) SetConfig(TString::Format("%s%d", "qzgamemodename", i), TString::Format("skarnet_gamemode%d", i));
  for (int i = 1; i <= 2; ++i) SetConfig(TString::Format("%s%d", "qzgamemedalname", i), TString::Format("skarnet_medal%d", i));
}

// Feeds the game state a sequence of commands through SetState, so the order of the calls matters:
// the add lines stand between the begin and end lines that carry the same block name.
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
  // For 15 this gives "begin-elapsed(15)" and "end-elapsed(15)", both with the block
  // "Progress-15".
  for (int minutes : {15, 30, 45, 59}) {
    const TString block = TString::Format("Progress-%d", minutes);
    state->SetState(TString::Format("begin-elapsed(%d)", minutes), block);
    state->SetState("add-state", "PlayedSimpleGame");
    state->SetState(TString::Format("end-elapsed(%d)", minutes), block);
  }
}

// The built-in address is set first, so it stays in force when the file can't be opened or no line
// can be read from it.
void ReadSurveyAddress() {
  gSurveyAddress = kBuiltInSurveyAddress;
  TFile* file = OpenFile("url_betatest.txt", 0);
  if (!file) return;
  char line[1024];
  // The line goes in as an argument and not as the format, so a percent sign in the address is
  // kept as plain text.
  if (FileGets(file, line, sizeof line)) gSurveyAddress = TString::Format("%s", line);
  CloseFile(file);
}

const TString& GetSurveyAddress() { return gSurveyAddress; }

bool GameInit(const char*) {
  DefineGameStatistics();
  CreateUserSettings();
  // The cursor windows take the settings by reference, so CreateUserSettings has to run before
  // this.
  if (TWindowManager* manager = TWindowManager::Instance()) CreateCursorWindows(*manager, *GetUserSettings());
  GetUserSettings()->ApplyStartupSettings();
  CreateGameAssets();
  // The game window and the shell screens are registered before the main loop script runs, so that
  // the script finds their types known.
  if (TWindowManager* manager = TWindowManager::Instance()) manager->RegisterWindowType("GameWindow", C_Game::Create);
  if (TWindowManager* manager = TWindowManager::Instance()) RegisterShellScreens(*manager);
  if (TRenderer* renderer = GetRenderer()) renderer->SetOption("fps", "0");
  // Without a host the start still succeeds: a log line tells why the window stays empty, and
  // GameInit answers true.
  if (C_ShellHost* host = GetShellHost()) {
    host->RunScript("scripts/mainloop.lua");
  } else {
    WriteLog("Velmorrow: the screen scripts cannot run yet, so no screen opens; close the window to quit.");
  }
  ReadSurveyAddress();
  return true;
}

bool GameEvent(TPlatformEvent* event) {
  TWindowManager* manager = TWindowManager::Instance();
  switch (event->kind) {
    case kEventQuitRequest:
      if (manager && manager->GetScript()) {
        // The script gets a quit message and decides what follows; the platform is told to quit
        // directly only when there is no script.
        RunLua("PostMessage( CreateNamedMessage(kQuitNow, 'quit'));");
      } else if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->Quit(0);  // no screen script to ask
      }
      break;
    case kEventFullScreen:
      if (C_UserSettings* settings = GetUserSettings()) settings->OnFullScreenChanged();
      break;
    case kEventActivate: {
      TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
      // Code 0 pauses the top modal window's clock and leaves the switch; any other code starts
      // the clock again.
      if (event->code == 0) {
        if (top && top->GetClock()) top->GetClock()->Pause();
        break;
      }
      if (top && top->GetClock()) top->GetClock()->Start();
      C_PlayerProgress* progress = GetPlayerProgress();
      // Index 0 and the -1 for no current stage both fail this test, so the message is sent only
      // from stage 1 on.
      if (progress && progress->GetCurrentStageIndex() > 0) RunLua("SendGameMessage( 'togglefullscreen' );");
      break;
    }
    default:
      break;
  }
  // Reached after each case, so the window manager also sees the events handled above.
  if (manager) manager->HandleEvent(*event);
  return true;
}

void GameRender() {
  TPlatform* platform = TPlatform::GetInstance();
  TWindowManager* manager = TWindowManager::Instance();
  if (platform && platform->IsWindowActive() && manager) manager->Draw();
}

void GameUpdate(float seconds) {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Update(seconds);
}

void GameShutdown() {
  // Screens save when their stage ends; an open hidden-object scene saves
  // here (it comes with the hidden-object screen).
  DeleteGameAssets();
  DeleteUserSettings();
}
