#pragma once
// The shell's own screens and windows: the window types of the main menu, the
// options dialog, the profile dialog and the game's text field (for screens
// made without the game's start-up, which registers every type in order), and
// the four software cursors.
class TWindowManager;
class C_UserSettings;

void RegisterShellScreens(TWindowManager& manager);
// The normal, hand, eye and hot cursors as top windows of the manager, handed
// to the settings object.
void CreateCursorWindows(TWindowManager& manager, C_UserSettings& settings);
