#pragma once
// The step every mini-game bot takes first: a dialog above the game (the
// help, the failure or the result) is closed with its button, through the
// pointer, as a player closes it.
#include "core/base/mathtypes.h"
#include "core/windows/modalwindow.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"

enum class DialogStep {
  kNone,     // no dialog above the game
  kClicked,  // its button was clicked
  kWaiting,  // a dialog without such a button (the pause): nothing to do
};
inline DialogStep CloseMiniGameDialog(TWindow& game, const PuzzlePointer& pointer) {
  TWindowManager* manager = TWindowManager::Instance();
  TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
  if (!top || top == game.FindModalParent()) return DialogStep::kNone;
  for (const char* name : {"close", "failsuccessok"})
    if (TWindow* button = top->FindChild(name, -1)) {
      const TRect r = button->GetScreenRect();
      const TPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      pointer.move(middle);
      pointer.Click(middle);
      return DialogStep::kClicked;
    }
  return DialogStep::kWaiting;
}
