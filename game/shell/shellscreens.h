#pragma once
// The four software cursors of the shell.
class TWindowManager;
class C_UserSettings;

// The normal, hand, eye and hot cursors as top windows of the manager, handed
// to the settings object.
void CreateCursorWindows(TWindowManager& manager, C_UserSettings& settings);
