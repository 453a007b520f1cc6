/*
 * Creates one hidden cursor window per entry of kCursorPictures and passes them to the settings by
 * position, so the order of the pictures decides which cursor is which.
 */
#include "game/shell/shellscreens.h"

#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/shell/screens/customcursor.h"
#include "game/shell/progress/usersettings.h"

void CreateCursorWindows(TWindowManager& manager, C_UserSettings& settings) {
  TWindow* cursors[4];
  for (int i = 0; i < 4; ++i) {
    cursors[i] = MakeCustomCursor(kCursorPictures[i]);
    cursors[i]->RemoveFlags(TWindow::kVisible);
    manager.AddTopWindow(cursors[i]);
  }
  settings.SetCursorWindows(cursors[0], cursors[1], cursors[2], cursors[3]);
}
