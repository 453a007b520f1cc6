#pragma once
// The built-in cursor picture: a small arrow (12 x 19, PNG with alpha) of the
// program's own, used when the game sets no cursor picture of its own.
#include "core/base/tstring.h"

// The memory file the picture is registered under.
extern const char* const kSystemCursorFile;
// Loaded as this name, with its hot spot at (1, 1).
extern const char* const kSystemCursorAsset;

// Registers the picture as a memory file unless a file of that name exists.
void RegisterSystemCursor();
