#pragma once
// The mini-game screen among a window's descendants (the window itself
// included), or null: how tests, benchmarks and fuzz targets find the game a
// stage's script opened without knowing its name.
#include "core/windows/window.h"
#include "game/minigames/minigame.h"

inline C_MiniGame* FindMiniGameIn(TWindow* window) {
  if (!window) return nullptr;
  if (auto* game = dynamic_cast<C_MiniGame*>(window)) return game;
  for (TWindow* child : window->GetChildren())
    if (C_MiniGame* game = FindMiniGameIn(child)) return game;
  return nullptr;
}
