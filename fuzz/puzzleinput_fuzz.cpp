// The ten puzzle screens a scene opens, each on the headless game stack with
// the build's data, opened over an arbitrary pending navigation code or
// scene-puzzle number (with or without a current stage) and driven by pointer
// events and messages decoded from the input: the frame's words, any text,
// presses, drags and releases anywhere, the dialogs above the screen closed,
// frames.
//
// The screen's state stays within the frame's set; the screen goes only by
// its own close (it asked for it, from a state that ends it); once it has
// gone, the scene-puzzle number is -1 unless the player quit, and a
// navigation board left a result code.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/base/threadnumber.h"
#include "core/platform/platformevent.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/hiddenobject/puzzles/findpuzzle.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/progress/usersettings.h"
#include "support/fuzzgamestack.h"
#include "support/fuzzinput.h"
#include "support/fuzzscreen.h"
#include "support/gamestack.h"

// Mesa's software driver keeps a little of every context it made.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
// Present only in sanitizer builds.
extern "C" __attribute__((weak)) void __lsan_disable();

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kMaxOps = 64;
constexpr int kStage = 2;

const char* const kScripts[] = {
    "scripts/ng_palacehall.lua",         "scripts/ng_templegate.lua",          "scripts/ng_port.lua",
    "scripts/mcg_spin_maiacave.lua",     "scripts/mcg_spin_galleon.lua",       "scripts/mcg_spin_secretroom.lua",
    "scripts/mcg_inlay_hephaistosa.lua", "scripts/mcg_inlay_palacegarden.lua", "scripts/mcg_inlay_palacehall.lua",
    "scripts/mcg_mahjong.lua"};
const char* const kWords[] = {"quit", "skip", "startofhelp", "endofhelp", "endoffailsuccess", "solve", ""};
const int32_t kNavCodes[] = {1004, 1005, 1006, 1011, 1012, 1013, 1014, 1020, -1, 1007, 1008, 17000, 0};
const int32_t kStates[] = {C_PuzzleFrame::kStateInit,   C_PuzzleFrame::kStateHelp,    C_PuzzleFrame::kStateHelpClosed,
                           C_PuzzleFrame::kStatePlay,   C_PuzzleFrame::kStateResult,  C_PuzzleFrame::kStateNoPair,
                           C_PuzzleFrame::kStateWon,    C_PuzzleFrame::kStateQuit,    C_PuzzleFrame::kStateClosed,
                           C_PuzzleFrame::kStateSkipped};

GameStack* gStack = nullptr;

// What is known of the open screen, kept for the checks after it has gone.
struct Watch {
  TModalWindow* modal = nullptr;
  C_PuzzleFrame* puzzle = nullptr;
  C_PuzzleFrame::Family family = C_PuzzleFrame::Family::kSpin;
  int32_t lastState = -1;
  bool closing = false;
  int32_t openCode = -1;
  bool gone = false;

  void Look() {
    if (gone) return;
    if (!IsOnModalStack(*gStack, modal)) {
      gone = true;
      return;
    }
    lastState = puzzle->GetState();
    closing = puzzle->IsClosing();
    Check(std::find(std::begin(kStates), std::end(kStates), lastState) != std::end(kStates) ||
          (lastState == -1 && closing));
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (__lsan_disable) __lsan_disable();
  RegisterThreadNumber();
  gStack = StartFuzzGameStack("puzzleinput", QZ_BUILD_DATA);
  RegisterGameWindowTypes();
  GetUserSettings()->CreateNewUser("Fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  gStack->CloseScreens();
  const uint8_t screen = input.Byte(), setup = input.Byte(), value = input.Byte();
  C_PlayerProgress* progress = CreatePlayerProgress();
  if (!(setup & 1)) progress->SetCurrentStageIndex(kStage);
  const int32_t number = setup & 2 ? static_cast<int32_t>(value) - 128 : value % 10;
  progress->SetScenePuzzleIndex(number);
  progress->SetNavPuzzleCode(setup & 4 ? static_cast<int32_t>(value) * 7 : kNavCodes[value % std::size(kNavCodes)]);
  GetUserSettings()->SetTester(setup & 8);

  Watch watch;
  watch.openCode = progress->GetNavPuzzleCode();
  gStack->manager->RunScriptInWindow(gStack->root,
                                     TString::Format("DoModal('%s')", kScripts[screen % std::size(kScripts)]));
  // Found before the messages run: a screen with nothing to play has already
  // asked for its close.
  watch.puzzle = FindPuzzleIn(gStack->root);
  Check(watch.puzzle != nullptr);
  watch.modal = watch.puzzle->FindModalParent();
  watch.family = watch.puzzle->GetFamily();
  watch.Look();
  gStack->manager->ProcessMessages();
  watch.Look();

  for (int op = 0; op < kMaxOps && !input.AtEnd() && !watch.gone; ++op) {
    const uint8_t kind = input.Byte(), a = input.Byte(), b = input.Byte();
    const TPoint at(a * 800 / 256, b * 600 / 256);
    switch (kind % 9) {
      case 0:
      case 1:
        FuzzMessage(input, kind % 9, a, kWords);
        break;
      case 2:
      case 3:
      case 4:
      case 5:
        FuzzPointer(*gStack, kind % 9 - 2, at);
        break;
      case 6:
        FuzzPopAbove(*gStack, watch);
        break;
      case 7:
        FuzzFrames(*gStack, watch, 1 + a % 32);
        break;
      default:
        // Straight to the screen, as the dispatch would not send it there.
        if (IsOnModalStack(*gStack, watch.modal)) {
          if (a & 1) watch.puzzle->OnMouseDown(at);
          if (a & 2) watch.puzzle->OnMouseMove(at);
          if (a & 4) watch.puzzle->OnMouseUp(at);
        }
        break;
    }
    watch.Look();
  }
  // Long enough for any close the screen has asked for, or its win delay.
  for (int round = 0; round < 4 && !watch.gone; ++round) {
    FuzzPopAbove(*gStack, watch);
    FuzzTicks(*gStack, watch, 260);
  }
  if (watch.gone) {
    // Gone only by its own close.
    Check(watch.closing);
    if (watch.family == C_PuzzleFrame::Family::kNavigation) {
      // A closed or solved code; only the port opened by another code
      // leaves that code when solved.
      const int32_t code = GetPlayerProgress()->GetNavPuzzleCode();
      const bool port = screen % std::size(kScripts) == 2;
      const bool result = code == 1007 || code == 1015 || code == 1021 || FindSolvedNavPuzzle(code) != nullptr;
      Check(result || (port && code == watch.openCode));
    } else if (watch.lastState != C_PuzzleFrame::kStateQuit) {
      Check(GetPlayerProgress()->GetScenePuzzleIndex() == -1);
    }
  }
  gStack->CloseScreens();
  DeletePlayerProgress();
  return 0;
}
