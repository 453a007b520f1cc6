#pragma once
// The letterbox arithmetic: a game picture of a fixed size shown full screen
// on a monitor of another aspect gets a wider (or taller) back buffer and is
// centred in it.
#include "core/base/mathtypes.h"

// The back-buffer size for a game of width x height on a desktop of
// desktopWidth x desktopHeight: widened when the desktop is wider by more
// than 0.05 in aspect, made taller when it is narrower by more than that.
TPoint LetterboxBackBuffer(int width, int height, int desktopWidth, int desktopHeight);

// Where the game picture starts in the back buffer; (0, 0) when the back
// buffer is smaller in either direction.
TPoint LetterboxOffset(int backBufferWidth, int backBufferHeight, int width, int height);

// Whether a window with this client size and frame fits on the desktop.
bool WindowFits(int width, int height, int desktopWidth, int desktopHeight, int frameWidth, int frameHeight);
