#pragma once
// Closes modal windows from the top while the top one has a parent (the root
// screen never closes) and, when stopAt is given, is not named stopAt.
void CloseScreensDownTo(const char* stopAt);

class TWindow;
// Closes the modal screen that holds the window and, when back is set, sends
// "back" to the screen below it through SendGameMessage (the map fades in).
void CloseScreenOf(TWindow* window, bool back);
// The modal screen that holds the window has begun to close (its cover
// fades in before it goes): the pointer's events wait for the screen under
// it (TWindowManager::BeginClosing).
void BeginClosingScreenOf(TWindow* window);
