#pragma once
// What the screen fuzz targets share: messages to the screen through its
// SendGameMessage (a word of the target's list or any text from the input),
// pointer events at a point, frames and updates without drawing, and the
// dialogs above the screen popped without a word to it. A watch is the
// target's record of the open screen: its modal window, whether it has gone,
// and Look(), which checks it after every step.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "core/base/mathtypes.h"
#include "core/platform/platformevent.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/host/scriptcall.h"
#include "support/fuzzinput.h"
#include "support/gamestack.h"

constexpr uint32_t kFuzzFrameMs = 16;
constexpr int kFuzzMaxTextBytes = 20;

// Op 0: word a of the list; op 1: a text of up to 20 bytes taken from the input.
inline void FuzzMessage(FuzzInput& input, int op, uint8_t a, std::span<const char* const> words) {
  if (op == 0) {
    CallScriptFunction("SendGameMessage", {TString(words[a % words.size()])});
  } else {
    CallScriptFunction("SendGameMessage", {TString(std::string(input.Take(a % (kFuzzMaxTextBytes + 1))))});
  }
}

// Op 0 a click, 1 a press, 2 a move, 3 a release, 4 a right-button press,
// 5 a right-button release.
inline void FuzzPointer(GameStack& stack, int op, const TPoint& at) {
  switch (op) {
    case 0:
      stack.ClickAt(at);
      break;
    case 1:
      stack.Pointer(kEventMouseDown, at);
      break;
    case 2:
      stack.Pointer(kEventMouseMove, at);
      break;
    case 3:
      stack.Pointer(kEventMouseUp, at);
      break;
    case 4:
      stack.MouseButton(kRightButtonDown, at);
      break;
    default:
      stack.MouseButton(kRightButtonUp, at);
      break;
  }
}

inline bool IsOnModalStack(GameStack& stack, const TModalWindow* modal) {
  const auto& modals = stack.manager->GetModalStack();
  return std::find(modals.begin(), modals.end(), modal) != modals.end();
}

template <typename Watch>
void FuzzFrames(GameStack& stack, Watch& watch, int count) {
  for (int n = 0; n < count && !watch.gone; ++n) {
    stack.Frame(kFuzzFrameMs, 0xFF000000);
    watch.Look();
  }
}

// Updates without drawing: the screen's clock and messages only.
template <typename Watch>
void FuzzTicks(GameStack& stack, Watch& watch, int count) {
  for (int n = 0; n < count && !watch.gone; ++n) {
    stack.time.Advance(kFuzzFrameMs);
    stack.manager->Update(kFuzzFrameMs / 1000.0f);
    watch.Look();
  }
}

template <typename Watch>
void FuzzPopAbove(GameStack& stack, Watch& watch) {
  while (!watch.gone && stack.manager->GetTopModal() != watch.modal && IsOnModalStack(stack, watch.modal)) {
    TModalWindow* top = stack.manager->GetTopModal();
    stack.manager->DoPopModal(top->GetSerialString());
    stack.manager->FlushDestroyed();
    watch.Look();
  }
}
