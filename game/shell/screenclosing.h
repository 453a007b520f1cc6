#pragma once
// Closes modal windows from the top while the top one has a parent (the root
// screen never closes) and, when stopAt is given, is not named stopAt.
void CloseScreensDownTo(const char* stopAt);
