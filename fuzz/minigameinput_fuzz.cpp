// The mini-game screens, each on the headless game stack with the build's
// data and its own stage's tables (or none), driven by messages, pointer
// events and keys decoded from the input: the protocol's words, any text,
// presses, drags and releases of either button anywhere, keys, the dialogs
// above the game closed, frames and updates without drawing.
//
// The game's state stays within its known set; it reports its outcome at
// most once (4 or 5), it goes only after reporting, and a game on its way
// out (quit, skip, the result closed) does go.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "core/base/threadnumber.h"
#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/minigames/findminigame.h"
#include "game/minigames/minigame.h"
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

// Enough for the longest bot run among the seeds (the superpose brush: about 1,000).
constexpr int kMaxOps = 1200;

struct Game {
  const char* script;
  int32_t stage;                 // its stage in the story
  std::set<int32_t> ownStates;   // besides the protocol's
};
const Game kGames[] = {
    {"scripts/mg_color.lua", 17, {8, 10, 11, 12}},
    {"scripts/mg_memory.lua", 11, {6, 7, 8, 24, 25}},
    {"scripts/mg_difference.lua", 22, {}},
    {"scripts/mg_difference.lua", 84, {}},
    {"scripts/mg_fishingnet.lua", 58, {14}},
    {"scripts/mg_mikado.lua", 39, {14, 26}},
    {"scripts/mg_pathfinder.lua", 51, {15, 16, 26}},
    {"scripts/mg_shuffle.lua", 72, {}},
    {"scripts/mg_superpose.lua", 30, {6, 26}},
    {"scripts/mg_threadbeads.lua", 63, {8, 15}},
    {"scripts/mg_pearlmaking.lua", 91, {}},
    {"scripts/mg_picturepuzzle.lua", 37, {}},
    {"scripts/mg_picturepuzzle.lua", 89, {}},
};
const std::set<int32_t> kProtocolStates = {-1, 1, 2, 4, 5, 9, 13, 35, 36, 37, 38};
const char* const kWords[] = {"quit",          "skip",       "startofhelp", "endofhelp", "endoffailsuccess",
                              "togglefullscreen", "startofpause", "endofpause", "skip_dialog", ""};

GameStack* gStack = nullptr;

// What is known of the open game, kept for the checks after it has gone.
struct Watch {
  const Game* game = nullptr;
  TModalWindow* modal = nullptr;
  C_MiniGame* screen = nullptr;
  bool reported = false;
  int outcomes = 0;
  bool gone = false;

  void Look() {
    if (gone) return;
    // Each report stores an outcome; taking it back shows a second one.
    const int32_t outcome = GetPlayerProgress()->GetOutcome();
    if (outcome != kOutcomeNone) {
      Check(outcome == kOutcomeMiniGameEnded || outcome == kOutcomeQuitToMenu);
      ++outcomes;
      Check(outcomes == 1);
      // The report closes the screens at once: it may be gone already.
      reported = true;
      GetPlayerProgress()->FinishStage(kOutcomeNone);
    }
    if (!IsOnModalStack(*gStack, modal)) {
      gone = true;
      return;
    }
    reported = reported || screen->HasReported();
    const int32_t state = screen->GetState();
    Check(kProtocolStates.count(state) || game->ownStates.count(state));
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (__lsan_disable) __lsan_disable();
  RegisterThreadNumber();
  gStack = StartFuzzGameStack("minigameinput", QZ_BUILD_DATA);
  RegisterGameWindowTypes();
  GetUserSettings()->CreateNewUser("Fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  gStack->CloseScreens();
  const uint8_t which = input.Byte(), setup = input.Byte(), seed = input.Byte();
  const Game& game = kGames[which % std::size(kGames)];
  C_PlayerProgress* progress = CreatePlayerProgress();
  if (!(setup & 1)) progress->SetCurrentStageIndex(game.stage);
  GetUserSettings()->SetTester(setup & 2);
  gStack->platform->GetRandom().Seed(seed);

  Watch watch;
  watch.game = &game;
  Check(gStack->script->RunScript(game.script));
  watch.screen = FindMiniGameIn(gStack->root);
  Check(watch.screen != nullptr);
  watch.modal = watch.screen->FindModalParent();
  watch.Look();

  for (int op = 0; op < kMaxOps && !input.AtEnd() && !watch.gone; ++op) {
    const uint8_t kind = input.Byte(), a = input.Byte(), b = input.Byte();
    const TPoint at(a * 800 / 256, b * 600 / 256);
    switch (kind % 13) {
      case 0:
      case 1:
        FuzzMessage(input, kind % 13, a, kWords);
        break;
      case 2:
      case 3:
      case 4:
      case 5:
      case 11:
      case 12: {
        // To the pixel: two more bytes give the low bytes of x and y, so a
        // bot's run replays exactly. 11 and 12: the right button's press and release.
        const uint8_t xLow = input.Byte(), yLow = input.Byte();
        FuzzPointer(*gStack, kind % 13 < 11 ? kind % 13 - 2 : kind % 13 - 7,
                    TPoint((a << 8 | xLow) % 800, (b << 8 | yLow) % 600));
        break;
      }
      case 6:
        FuzzPopAbove(*gStack, watch);
        break;
      case 7:
        FuzzFrames(*gStack, watch, 1 + a % 64);
        break;
      case 8:
        FuzzTicks(*gStack, watch, 1 + a * 4);
        break;
      case 9:
        // A key to the game (Tab switches the tester's outlines).
        if (IsOnModalStack(*gStack, watch.modal)) watch.screen->OnKeyDown(static_cast<uint8_t>(a % 2 ? 9 : b), 0);
        break;
      case 10:
        // Straight to the screen, as the dispatch would not send it there.
        if (IsOnModalStack(*gStack, watch.modal)) {
          if (a & 1) watch.screen->OnMouseDown(at);
          if (a & 2) watch.screen->OnMouseMove(at);
          if (a & 4) watch.screen->OnMouseUp(at);
          if (a & 8) watch.screen->OnFocus(nullptr);
        }
        break;
    }
    watch.Look();
  }
  // A game on its way out fades and reports within a few dozen frames once
  // nothing lies above it.
  const bool leaving = !watch.gone && watch.screen->IsLeaving();
  if (leaving) {
    FuzzPopAbove(*gStack, watch);
    FuzzFrames(*gStack, watch, 60);
  }
  Check(!leaving || watch.gone);
  // Gone only after its report.
  if (watch.gone) Check(watch.reported);
  gStack->CloseScreens();
  // The stage music and the sounds load on the loader thread: nothing is
  // left loading when the run ends.
  gStack->DrainLoader();
  DeletePlayerProgress();
  return 0;
}
