#pragma once
// Stand-in screens: the windows of the Lua screens that stand in for the
// game's screens still to be built (hidden-object visits, mini-games and the
// main menu). Each names its stage and lets its script end the stage with
// the outcomes the real screen reports, so the whole story can be played
// through. Both bind their script functions while they live (see
// C_ScriptBindings).
//
// "StandInWindow" binds:
//   GetStageInfo()          -> index, kind, name, step of the current stage
//   GetLocations()          -> { { id =, stage =, done = }, ... } the current
//                              step's map locations
//   EndStage(outcome)       -> true when taken: 0 a visit won (marked done,
//                              its encyclopedia entry unlocked), 1 to the map,
//                              3 a cut-scene ended, 4 a mini-game ended (its
//                              entry unlocked), 5 to the main menu
//   ChooseLocation(id)      -> true when the map location was opened
//   SendGameMessage(text)   ignored
// "StandInMenuWindow" binds:
//   GoGame()                closes the menu and continues the current
//                           profile's game
//   SetWelcomeName()        shows the current profile's name in "welcome"
//   SendGameMessage(text)   ignored
#include <cstdint>

#include "core/script/luaapi.h"
#include "game/shell/general.h"
#include "game/shell/scriptbindings.h"

class C_StandInScreen : public C_General {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_StandInScreen, TWindow, &C_StandInScreen::Create)

  C_StandInScreen();
  void Draw() override;

  int GetStageInfo(lua_State* L);
  int GetLocations(lua_State* L);
  bool EndStage(int32_t outcome);
  bool ChooseLocation(int32_t location);
  void SendGameMessage(const TString& message);

 private:
  C_ScriptBindings mBindings;
};

class C_StandInMenu : public C_General {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_StandInMenu, TWindow, &C_StandInMenu::Create)

  C_StandInMenu();
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;

  void GoGame();
  void SetWelcomeName();
  void SendGameMessage(const TString& message);

 private:
  C_ScriptBindings mBindings;
};
