#pragma once
// The puzzle screen among a window's descendants (the window itself
// included), or null: how tests and fuzz targets find the screen a script
// opened without knowing its name.
#include "core/windows/window.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"

inline C_PuzzleFrame* FindPuzzleIn(TWindow* window) {
  if (!window) return nullptr;
  if (auto* puzzle = dynamic_cast<C_PuzzleFrame*>(window)) return puzzle;
  for (TWindow* child : window->GetChildren())
    if (C_PuzzleFrame* puzzle = FindPuzzleIn(child)) return puzzle;
  return nullptr;
}
