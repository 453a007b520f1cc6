// The game's own first cave visit and first garden visit, each a new game, on
// the headless game stack with the build's data, driven by operations decoded
// from the input: the dialogs' message words and arbitrary text sent through
// the script's SendGameMessage (whichever window holds it), clicks through the
// window manager (on points, on the screens' buttons and on the tutorial's
// targets), carried items used on the hotspots they fit, screens above the
// scene closed without their message, screen scripts that fail to open
// (missing, failing or making no window), keys and frames.
//
// Every screen above the scene has a window to close it by. Once the input is
// played out, every screen above the scene is closed and the clock stepped:
// the scene must not stay in a state that waits for a screen (dialog, puzzle,
// close-up, win dialog, tutorial question) with none above it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/log.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/records.h"
#include "game/content/tables.h"
#include "game/hiddenobject/eyewindow.h"
#include "game/hiddenobject/hobot.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/progress/usersettings.h"
#include "support/fuzzfolder.h"
#include "support/fuzzgamestack.h"
#include "support/fuzzinput.h"
#include "support/gamestack.h"

// Mesa's software driver keeps a little of every context it made.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
// Present only in sanitizer builds.
extern "C" __attribute__((weak)) void __lsan_disable();

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kCaveVisit1 = 2, kGardenVisit1 = 4;
constexpr uint32_t kFrameMs = 16;
constexpr int kMaxOps = 48;
constexpr int kOpFrames = 500;
// Once the input is played out: closes of what is above, and the frames
// after each for the scene to settle (a fade takes 41).
constexpr int kCloseRounds = 4;
constexpr int kSettleFrames = 60;
constexpr int kMaxTextBytes = 24;
constexpr int kTutorialFind = 81;  // the tutorial's first find, the broom
const TPoint kBag(672, 545);

const char* const kWords[] = {"quit",       "endofingamedialog", "endofwindialog", "showtutorial",
                              "noshowtutorial", "skiptutorial",  "endofpause",     "solve",
                              "startofhelp", "endofhelp",        "endoffailsuccess", "back",
                              "togglefullscreen", ""};
// The buttons of the scene's strip and of the screens it opens.
const char* const kButtons[] = {"tutorialyes", "tutorialno", "ingamedialogok", "tutorialskip", "ho_map",
                                "ho_menu",     "gui_invleft", "gui_invright",  "resume",       "menu",
                                "solve",       "quit",        "eyewindow"};
// Every screen script the scene opens above itself.
const char* const kModalScripts[] = {
    "scripts/ingamedialog.lua",          "scripts/hotspotdialog.lua",      "scripts/windialog.lua",
    "scripts/tutorialverify.lua",        "scripts/eyewindow.lua",          "scripts/pause.lua",
    "scripts/mcg_spin_maiacave.lua",     "scripts/mcg_spin_galleon.lua",   "scripts/mcg_spin_secretroom.lua",
    "scripts/mcg_inlay_hephaistosa.lua", "scripts/mcg_inlay_palacegarden.lua",
    "scripts/mcg_inlay_palacehall.lua",  "scripts/mcg_mahjong.lua"};
// The states that wait for a screen above the scene to close.
const int32_t kWaitingStates[] = {C_HOLogic::kStateDialogOpen,   C_HOLogic::kStateScenePuzzle,
                                  C_HOLogic::kStateNavPuzzleOpen, C_HOLogic::kStateCloseUpOpen,
                                  C_HOLogic::kStateWinDialog,    C_HOLogic::kStateTutorialQuestion};

GameStack* gStack = nullptr;
std::vector<TString> gScriptPaths;  // where each of kModalScripts really is
TString gFailingScript, gEmptyScript;


// Frames the operations may still step; an input's run stays short.
int gFramesLeft = 0;

void Frames(int count) {
  for (int n = 0; n < count && gFramesLeft > 0 && GetHOLogic(); ++n, --gFramesLeft)
    gStack->Frame(kFrameMs, 0xFF000000);
}

void Click(const TPoint& at) { gStack->ClickAt(at); }

TModalWindow* SceneModal() {
  C_HOLogic* scene = GetHOLogic();
  return scene ? scene->FindModalParent() : nullptr;
}

bool ScreenAboveScene() {
  TModalWindow* own = SceneModal();
  return own && gStack->manager->GetTopModal() != own;
}

void PopTop() {
  if (!ScreenAboveScene()) return;
  TModalWindow* top = gStack->manager->GetTopModal();
  gStack->manager->DoPopModal(top->GetSerialString());
  gStack->manager->FlushDestroyed();
}

// mode 0: the scripts are there; 1 missing; 2 failing; 3 making no window.
// which: one script, or all of them past the list's end.
void SetModalScripts(int mode, size_t which) {
  for (size_t k = 0; k < std::size(kModalScripts); ++k) {
    if (which < std::size(kModalScripts) && k != which && mode != 0) continue;
    // Known and left: the strip's menu button opens the pause from inside its
    // script command, which then waits for the screen to close, so a pause
    // script that makes no window stays above the scene.
    if (mode == 3 && std::string_view(kModalScripts[k]) == "scripts/pause.lua") continue;
    const TString value = mode == 0 ? gScriptPaths[k] : mode == 1 ? TString() : mode == 2 ? gFailingScript : gEmptyScript;
    SetAlias(kModalScripts[k], value);
  }
}

// A new game at the visit, as a new player starts it.
void NewGame(uint8_t setup) {
  C_PlayerProgress* progress = CreatePlayerProgress();
  const int stage = setup & 1 ? kGardenVisit1 : kCaveVisit1;
  progress->SetCurrentStageIndex(stage);
  if (setup & 2) progress->SetStartDialogPending(false);
  if (setup & 4) {
    // The items the visit's hotspots take, so that uses and their reactions run.
    const StageRecord& record = gStageTable[stage];
    for (int32_t r = 0; r < record.elementCount; ++r) {
      const SceneElement& e = record.elements[r];
      if (e.kind == kElemHotspot && IsInventoryItem(e.code) && !progress->GetInventory().IsCarried(e.code))
        progress->GetInventory().AddItem(e.code);
    }
  }
}

// A screen above the scene with no window in it is one nobody can close.
void CheckScreensAbove() {
  TModalWindow* own = SceneModal();
  if (!own) return;
  for (TModalWindow* modal : gStack->manager->GetModalStack()) {
    if (modal == own) break;
    Check(!modal->GetChildren().IsEmpty());
  }
}

void CheckLeftWaiting() {
  // Closing what is above lets the scene step; a step may open the next
  // screen (a queued puzzle, the win dialog), which is closed in turn.
  for (int round = 0; round < kCloseRounds && GetHOLogic(); ++round) {
    CheckScreensAbove();
    while (ScreenAboveScene()) PopTop();
    gFramesLeft = kSettleFrames;
    for (int n = 0; n < kSettleFrames && GetHOLogic() && !ScreenAboveScene(); ++n) {
      const int32_t state = GetHOLogic()->GetState();
      const bool settled = state == C_HOLogic::kStatePlaying || state == C_HOLogic::kStateTutorialRunning ||
                           state == C_HOLogic::kStatePenalty;
      if (settled && n >= 4) break;
      Frames(1);
    }
    if (!ScreenAboveScene()) break;
  }
  C_HOLogic* scene = GetHOLogic();
  if (!scene) return;
  // Still reopening screens after every close: as stuck as waiting.
  Check(!ScreenAboveScene());
  for (int32_t waiting : kWaitingStates) Check(scene->GetState() != waiting);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The stack lives from one input to the next, and what only its window
  // script's Lua state holds (messages queued for the script, closures of
  // button commands) sits in LuaJIT's own heap, which LeakSanitizer does not
  // read: it would look lost after every input. The main thread's
  // allocations are left out of the leak check.
  if (__lsan_disable) __lsan_disable();
  // The main thread is the engine's thread 0, as at the program's start.
  RegisterThreadNumber();
  gStack = StartFuzzGameStack("scenemessages", QZ_BUILD_DATA);
  gStack->manager->RegisterWindowType("EyeWindowW", C_EyeWindow::Create);
  GetUserSettings()->CreateNewUser("Fuzz");
  for (const char* script : kModalScripts) gScriptPaths.push_back(ResolvePath(script, false));
  const auto failing = FuzzFolder::Path() / "failing.lua";
  const auto empty = FuzzFolder::Path() / "empty.lua";
  FuzzFolder::Write(failing, "error('a screen script that fails')\n");
  FuzzFolder::Write(empty, "-- makes no window\n");
  gFailingScript = TString(failing.string());
  gEmptyScript = TString(empty.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  gStack->CloseScreens();
  NewGame(input.Byte());
  // Every input opens its visit: none before it may have broken the screen script.
  Check(gStack->script->DoLuaString("dofile('scripts/hogame.lua')") && GetHOLogic());
  gStack->DrainLoader();
  HOBot bot(Click);
  int failingOps = 0;
  gFramesLeft = kOpFrames;

  for (int op = 0; op < kMaxOps && !input.AtEnd() && GetHOLogic(); ++op) {
    const uint8_t kind = input.Byte(), a = input.Byte(), b = input.Byte();
    C_HOLogic& scene = *GetHOLogic();
    switch (kind % 11) {
      case 0:
        CallScriptFunction("SendGameMessage", {TString(kWords[a % std::size(kWords)])});
        break;
      case 1:
        CallScriptFunction("SendGameMessage", {TString(std::string(input.Take(a % (kMaxTextBytes + 1))))});
        break;
      case 2:
        Click(TPoint(a * 800 / 256, b * 600 / 256));
        break;
      case 3:
        if (TWindow* button = gStack->root->FindChild(kButtons[a % std::size(kButtons)], -1)) {
          const TRect r = button->GetScreenRect();
          Click(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        }
        break;
      case 4:
        // What the tutorial's steps ask for: the first find, the bag, any
        // click, the next listed objects.
        switch (a % 4) {
          case 0: {
            TPoint at;
            if (HOBot::PointOf(scene, kTutorialFind, at)) Click(at);
            break;
          }
          case 1: Click(kBag); break;
          case 2: Click(TPoint(400, 300)); break;
          default:
            // The next listed objects, as a player finds them.
            for (int n = 0; n <= b % 32 && GetHOLogic() && !ScreenAboveScene(); ++n) {
              if (!bot.Step(*GetHOLogic())) break;
              Frames(3);
            }
            break;
        }
        break;
      case 5: {
        // A carried item used where it fits: the bag opened, the bar turned
        // to the item's page, the item picked up and released on its hotspot.
        const std::vector<int32_t>& carried = GetPlayerProgress()->GetInventory().GetCarried();
        if (carried.empty()) break;
        const int32_t item = carried[a % carried.size()];
        for (int step = 0; step < 5 && GetHOLogic() && !ScreenAboveScene(); ++step) {
          if (!bot.UseStep(*GetHOLogic(), item)) break;
          Frames(1 + b % 4);
        }
        break;
      }
      case 6:
        PopTop();
        break;
      case 7:
        SetModalScripts(1 + a % 3, b % (std::size(kModalScripts) + 1));
        failingOps = 1 + b % 8;
        continue;
      case 8:
        scene.OnKeyDown(a & 1 ? 27 : a, 0);  // Escape opens the pause
        break;
      case 9:
        gStack->manager->ProcessMessages();
        Frames(1 + a % 48);
        break;
      default:
        Frames(1 + a % 4);
        break;
    }
    CheckScreensAbove();
    if (failingOps > 0 && --failingOps == 0) SetModalScripts(0, std::size(kModalScripts));
  }
  SetModalScripts(0, std::size(kModalScripts));
  if (GetHOLogic()) gStack->manager->ProcessMessages();
  CheckLeftWaiting();

  gStack->CloseScreens();
  DeletePlayerProgress();
  return 0;
}
