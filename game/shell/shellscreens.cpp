#include "game/shell/shellscreens.h"

#include "core/windows/windowmanager.h"
#include "game/shell/chooseplayer.h"
#include "game/content/names/contentnames.h"
#include "game/shell/customcursor.h"
#include "game/shell/customtextedit.h"
#include "game/shell/mainmenu.h"
#include "game/shell/options.h"
#include "game/shell/usersettings.h"

void RegisterShellScreens(TWindowManager& manager) {
  manager.RegisterWindowType("MainMenuWindow", &TMainMenu::Create);
  manager.RegisterWindowType("OptionsWindow", &TOptions::Create);
  manager.RegisterWindowType("ChoosePlayerWindow", &TChoosePlayer::Create);
  manager.RegisterWindowType("TextEdit", &TCustomTextEdit::Create);
}

void CreateCursorWindows(TWindowManager& manager, C_UserSettings& settings) {
  TWindow* cursors[4];
  for (int i = 0; i < 4; ++i) {
    cursors[i] = MakeCustomCursor(kCursorPictures[i]);
    cursors[i]->RemoveFlags(TWindow::kVisible);
    manager.AddTopWindow(cursors[i]);
  }
  settings.SetCursorWindows(cursors[0], cursors[1], cursors[2], cursors[3]);
}
