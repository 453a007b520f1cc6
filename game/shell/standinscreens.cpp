/*
 * Gives Lua scripts the functions to play through a stage without its real screen. The
 * constructors bind the methods by name; the scripts then read the current stage, end it or pick a
 * map location, all through the shared player progress rather than state held in the window. Each
 * call checks that the progress exists, and the stage calls also that a stage is current, so a
 * script may call them at any time. Both windows draw only a coloured backdrop.
 */
#include "game/shell/standinscreens.h"

#include <set>

#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/widgets/text.h"
#include "game/content/tables.h"
#include "game/shell/playerprogress.h"
#include "game/shell/screenclosing.h"
#include "game/shell/usersettings.h"

namespace {

// A plain backdrop, so each screen shows where it is without a picture.
void DrawBackdrop(const TWindow& window, const TColor& colour) {
  TRenderer* renderer = GetRenderer();
  if (!renderer) return;
  TDraw2dScope scope;
  renderer->FillRect(TRect(0, 0, window.GetWidth(), window.GetHeight()), colour);
}

}  // namespace

TWindow* C_StandInScreen::Create() { return new C_StandInScreen(); }

C_StandInScreen::C_StandInScreen() {
  mBindings.Bind("GetStageInfo", this, &C_StandInScreen::GetStageInfo);
  mBindings.Bind("GetLocations", this, &C_StandInScreen::GetLocations);
  mBindings.Bind("EndStage", this, &C_StandInScreen::EndStage);
  mBindings.Bind("ChooseLocation", this, &C_StandInScreen::ChooseLocation);
  mBindings.Bind("SendGameMessage", this, &C_StandInScreen::SendGameMessage);
}

void C_StandInScreen::Draw() { DrawBackdrop(*this, TColor(0.12f, 0.16f, 0.24f, 1)); }

int C_StandInScreen::GetStageInfo(lua_State* L) {
  const C_PlayerProgress* progress = GetPlayerProgress();
  // Without a current stage the script still gets four values: -1, -1, an empty string and -1.
  const bool has = progress && progress->HasCurrentStage();
  LuaPush(L, has ? progress->GetCurrentStageIndex() : -1);
  LuaPush(L, has ? progress->GetStageKind() : -1);
  LuaPush(L, has ? progress->GetStageName() : TString());
  LuaPush(L, has ? progress->GetCurrentStep() : -1);
  return 4;
}

int C_StandInScreen::GetLocations(lua_State* L) {
  // The outer table is pushed before any check, so the script gets an empty table, not nil, when
  // there is no stage.
  lua_newtable(L);
  const C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress || !progress->HasCurrentStage()) return 1;
  const int32_t step = progress->GetCurrentStep();
  std::set<int32_t> listed;
  int n = 0;
  for (int i = 0; i < kStageCount; ++i) {
    const StageRecord& stage = gStageTable[i];
    // Lists each location once, under the first matching stage in the table: two stages of this
    // step at location 3 give one row. The insert must stay last, or a record of another step
    // would claim the location and hide the right one.
    if (stage.step != step || stage.mapLocation == -1 || !listed.insert(stage.mapLocation).second) continue;
    lua_newtable(L);
    LuaPush(L, stage.mapLocation);
    lua_setfield(L, -2, "id");
    LuaPush(L, TString(stage.name));
    lua_setfield(L, -2, "stage");
    LuaPush(L, progress->IsLocationDone(stage.mapLocation));
    lua_setfield(L, -2, "done");
    // Stores the row and pops it, leaving the outer table on top for the next round. Numbering
    // starts at 1, as Lua arrays do.
    lua_rawseti(L, -2, ++n);
  }
  return 1;
}

bool C_StandInScreen::EndStage(int32_t outcome) {
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress || !progress->HasCurrentStage()) return false;
  switch (outcome) {
    case kOutcomeSceneWon:
      progress->MarkStageDone();
      progress->UnlockEncyclopediaEntry();
      break;
    // Unlocks the entry but, unlike a won scene, does not mark the stage done here.
    case kOutcomeMiniGameEnded:
      progress->UnlockEncyclopediaEntry();
      break;
    case kOutcomeToMap:
    case kOutcomeCutSceneEnded:
    case kOutcomeQuitToMenu:
      break;
    // Returns before FinishStage, so an unknown outcome leaves the progress untouched.
    default:
      WriteLog("Warning: a screen cannot end its stage with the outcome %d", outcome);
      return false;
  }
  progress->FinishStage(outcome);
  return true;
}

bool C_StandInScreen::ChooseLocation(int32_t location) {
  C_PlayerProgress* progress = GetPlayerProgress();
  // The location must have a stage in the current step and not be done yet; otherwise nothing
  // changes and the script gets false.
  if (!progress || !progress->HasCurrentStage() || !progress->HasStageAt(progress->GetCurrentStep(), location) ||
      progress->IsLocationDone(location))
    return false;
  progress->SelectLocation(location);
  // The location is selected before the stage is finished. kOutcomeStay is not among the outcomes
  // EndStage accepts, so scripts reach it only through this call.
  progress->FinishStage(kOutcomeStay);
  return true;
}

// Bound although it does nothing, so a script that sends messages still finds the function.
void C_StandInScreen::SendGameMessage(const TString&) {}

TWindow* C_StandInMenu::Create() { return new C_StandInMenu(); }

C_StandInMenu::C_StandInMenu() {
  mBindings.Bind("GoGame", this, &C_StandInMenu::GoGame);
  mBindings.Bind("SetWelcomeName", this, &C_StandInMenu::SetWelcomeName);
  mBindings.Bind("SendGameMessage", this, &C_StandInMenu::SendGameMessage);
}

void C_StandInMenu::PostChildrenInit(const TWindowStyle& style) {
  SetWelcomeName();
  C_General::PostChildrenInit(style);
}

void C_StandInMenu::Draw() { DrawBackdrop(*this, TColor(0.10f, 0.20f, 0.16f, 1)); }

void C_StandInMenu::GoGame() {
  // The screens close before the game is loaded. From here on the code uses no member of this
  // window, only the global settings and progress.
  CloseScreensDownTo(nullptr);
  C_UserSettings* settings = GetUserSettings();
  // Without a settings object the user passed to Load is -1.
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->Load(settings ? settings->GetCurrentUser() : -1);
}

void C_StandInMenu::SetWelcomeName() {
  TWindow* parent = GetParent();
  C_UserSettings* settings = GetUserSettings();
  if (!parent || !settings) return;
  // The label is looked up under the parent, so it is a window of the screen script and not a
  // child of this one.
  TWindow* welcome = parent->FindChild("welcome", -1);
  if (!welcome) return;
  if (settings->GetNumUsers() > 0) {
    // The class check guards the cast; a "welcome" window of another class is shown without a name
    // being set.
    if (welcome->IsKindOf(TText::ClassId())) static_cast<TText*>(welcome)->SetLabel(settings->GetCurrentUserName());
    welcome->AddFlags(TWindow::kVisible);
  } else {
    welcome->RemoveFlags(TWindow::kVisible);
  }
}

void C_StandInMenu::SendGameMessage(const TString&) {}
