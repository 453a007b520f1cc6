// The mini-game fuzz target's seeds are the bots' runs: each game played to
// its win by its bot, written down in the target's own steps (frames, pointer
// events at the points the target can name, the dialogs' words and their
// close). Run with QZ_REFRESH_SEEDS=1 to write the seeds; otherwise the
// written ones must match a fresh run, so they stay what the bots do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/minigames/findminigame.h"
#include "game/minigames/minigamebot.h"
#include "minigametesting.h"
#include "support/fuzzscreen.h"

namespace {

struct Seed {
  const char* file;
  uint8_t which;  // the target's game number
  int32_t stage;
  const char* script;
  uint8_t random;
};
constexpr Seed kSeeds[] = {
    {"bot_color", 0, 17, "scripts/mg_color.lua", 7},
    {"bot_memory", 1, 11, "scripts/mg_memory.lua", 7},
    {"bot_difference1", 2, 22, "scripts/mg_difference.lua", 7},
    {"bot_fishingnet", 4, 58, "scripts/mg_fishingnet.lua", 7},
    {"bot_mikado", 5, 39, "scripts/mg_mikado.lua", 7},
    {"bot_pathfinder", 6, 51, "scripts/mg_pathfinder.lua", 7},
    {"bot_shuffle", 7, 72, "scripts/mg_shuffle.lua", 7},
    {"bot_superpose", 8, 30, "scripts/mg_superpose.lua", 7},
    {"bot_threadbeads", 9, 63, "scripts/mg_threadbeads.lua", 7},
    {"bot_pearlmaking", 10, 91, "scripts/mg_pearlmaking.lua", 7},
    {"bot_picturepuzzle1", 11, 37, "scripts/mg_picturepuzzle.lua", 7},
};
// The target's steps.
enum : uint8_t { kWord = 0, kClick = 2, kDown = 3, kMove = 4, kUp = 5, kPop = 6, kFrames = 7, kRightUp = 12 };
constexpr uint8_t kEndOfHelp = 3, kEndOfResult = 4;  // in the target's word list

struct Watch {
  TModalWindow* modal = nullptr;
  bool gone = false;
  GameStack* stack = nullptr;
  void Look() { gone = gone || !IsOnModalStack(*stack, modal); }
};

class Recorder {
 public:
  explicit Recorder(GameStack& stack, Watch& watch) : mStack(stack), mWatch(watch) {}

  PuzzlePointer Pointer() {
    return {[this](const TPoint& at) { Point(kDown, at); }, [this](const TPoint& at) { Point(kMove, at); },
            [this](const TPoint& at) { Point(kUp, at); }};
  }
  void Point(uint8_t kind, const TPoint& at) {
    Flush();
    // The target reads a pointer step as its kind, the high bytes of x and
    // y, then their low bytes.
    Put(kind, static_cast<uint8_t>(at.x >> 8), static_cast<uint8_t>(at.y >> 8));
    bytes.insert(bytes.end(), {static_cast<uint8_t>(at.x & 0xFF), static_cast<uint8_t>(at.y & 0xFF)});
    FuzzPointer(mStack, kind == kRightUp ? 5 : kind - kClick, at);
    mWatch.Look();
  }
  std::function<void(const TPoint&)> RightUp() {
    return [this](const TPoint& at) { Point(kRightUp, at); };
  }
  // A dialog's button: its word to the game, then the dialog goes.
  void CloseDialog(uint8_t word) {
    Flush();
    Put(kWord, word, 0);
    CallScriptFunction("SendGameMessage", {TString(word == kEndOfHelp ? "endofhelp" : "endoffailsuccess")});
    Put(kPop, 0, 0);
    FuzzPopAbove(mStack, mWatch);
  }
  void Frame() {
    ++mFrames;
    FuzzFrames(mStack, mWatch, 1);
  }
  void Flush() {
    while (mFrames > 0) {
      const int n = std::min(mFrames, 64);
      Put(kFrames, static_cast<uint8_t>(n - 1), 0);
      mFrames -= n;
    }
  }
  std::vector<uint8_t> bytes;

 private:
  void Put(uint8_t kind, uint8_t a, uint8_t b) { bytes.insert(bytes.end(), {kind, a, b}); }
  GameStack& mStack;
  Watch& mWatch;
  int mFrames = 0;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MiniGameFuzzSeeds : public MiniGameTest {};

TEST_F(MiniGameFuzzSeeds, TheBotsRunsAreTheSeeds) {
  const bool refresh = std::getenv("QZ_REFRESH_SEEDS") != nullptr;
  for (const Seed& seed : kSeeds) {
    SCOPED_TRACE(seed.file);
    stack.CloseScreens();
    progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(seed.stage);
    GetUserSettings()->SetTester(false);
    stack.platform->GetRandom().Seed(seed.random);
    ASSERT_TRUE(stack.script->RunScript(seed.script));
    C_MiniGame* game = FindMiniGameIn(stack.root);
    ASSERT_NE(game, nullptr);
    Watch watch{game->FindModalParent(), false, &stack};
    Recorder recorder(stack, watch);
    recorder.bytes = {seed.which, 0, seed.random};
    bool won = false;
    for (int n = 0; n < 30000 && !watch.gone; ++n) {
      won = won || game->GetState() == C_MiniGame::kMGStateResultDialog;
      if (Find("mghelpdialog")) {
        recorder.CloseDialog(kEndOfHelp);
      } else if (Find("failsuccessdialog")) {
        recorder.CloseDialog(kEndOfResult);
      } else {
        // One action a frame, as a player's hand goes.
        MiniGameBotStep(*game, recorder.Pointer(), recorder.RightUp());
        if (!watch.gone) recorder.Frame();
      }
    }
    recorder.Flush();
    EXPECT_TRUE(watch.gone);
    EXPECT_TRUE(won);
    EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
    const std::filesystem::path file = std::filesystem::path(QZ_FUZZ_CORPUS) / seed.file;
    if (refresh) {
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(recorder.bytes.data()),
                                                  static_cast<std::streamsize>(recorder.bytes.size()));
    }
    EXPECT_EQ(ReadBytes(file), recorder.bytes) << "QZ_REFRESH_SEEDS=1 writes the seed anew";
  }
}

}  // namespace
