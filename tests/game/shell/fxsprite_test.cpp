// Effect sprites: loading, the shared task's 12 ms steps, finished effects
// leaving their parents, child effects made by scripts, "gParent", and the
// bounds of the trees that scripts make.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/particles/luaparticlesystem.h"
#include "core/platform/platform.h"
#include "core/script/luastate.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "shellscreentesting.h"
#include "support/cpuwatchdog.h"

namespace {

class FxSprites : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Counts its steps and ends after "life" milliseconds.
    data.Write("effects/count.lua", R"lua(
      steps = 0; total = 0; life = life or 1e9
      function Update(seconds)
        steps = steps + 1; total = total + seconds
        if total * 1000 >= life - 0.5 then Done() end
      end)lua");
    data.Write("effects/short.lua", "life = 36\n" + ReadWholeFile((data.Root() / "effects/count.lua").c_str()));
    data.Write("effects/child.lua", "function Update(s) end");
    data.Write("effects/parent.lua", R"lua(
      CreateFx{ x = 5, y = 6, layer = 2, spec = "child.lua" }
      function Update(s) end)lua");
    // Without a folder its child's name is taken as it is.
    data.Write("toplevel.lua", "CreateFx{ spec = 'effects/child.lua' }");
  }
  static std::string Eval(TFxSprite& sprite, const std::string& expression) {
    return LuaEval(sprite.GetParticleSystem().GetScript()->GetOwnState(), expression);
  }
  // The sprite's frame move, as its screen's frame move makes it.
  static void PlaceOnce(TFxSprite& sprite) { sprite.FrameMove(TDrawParams(), -1); }
  // Runs the shared task as if that much time had passed since its last run.
  static void RunTaskAfter(SteppedTime& time, uint32_t ms) {
    time.Advance(ms);
    ASSERT_NE(FindFxSpriteAnimTask(), nullptr);
    FindFxSpriteAnimTask()->Animate();
  }
};

TEST_F(FxSprites, EachRunStepsTwelveMillisecondsAtMostFourTimes) {
  std::shared_ptr<TFxSprite> sprite = CreateFxSprite(1, "effects/count.lua", nullptr);
  EXPECT_EQ(sprite->GetEffectFile(), "effects/count.lua");
  EXPECT_EQ(sprite->GetEffectFolder(), "effects");
  TFxSpriteAnimTask* task = FindFxSpriteAnimTask();
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->IsRegistered(sprite.get()));
  EXPECT_EQ(task->GetPeriod(), 15);
  RunTaskAfter(time, 100);
  EXPECT_EQ(Eval(*sprite, "steps"), "0") << "not placed yet";
  // Drawing places nothing: the effect waits for its frame move.
  sprite->Draw(TDrawParams(TVec2(40, 50), 1.0f, 1.0f), -1);
  EXPECT_FALSE(sprite->WasPlaced());
  RunTaskAfter(time, 100);
  EXPECT_EQ(Eval(*sprite, "steps"), "0") << "drawn, not placed";
  PlaceOnce(*sprite);
  struct Case {
    uint32_t ms;
    int steps;
  };
  int expected = 0;
  for (const Case c : {Case{16, 1}, Case{16, 1}, Case{23, 1}, Case{24, 2}, Case{60, 4}, Case{100, 4}, Case{11, 0}}) {
    RunTaskAfter(time, c.ms);
    expected += c.steps;
    EXPECT_EQ(Eval(*sprite, "steps"), std::to_string(expected)) << c.ms;
  }
  EXPECT_EQ(Eval(*sprite, "string.format('%.3f', total / steps)"), "0.012");
}

// The effects share one random generator, so the order they step in is part
// of what they show: it is the order they were made in, whatever their
// addresses. The second batch takes the first's freed memory, last freed
// first, so that its addresses run against the order it is made in.
TEST_F(FxSprites, EffectsStepInTheOrderTheyWereMade) {
  data.Write("effects/draw.lua", "function Update(s) drawn = drawn or RandomRange(0, 1000000) end");
  constexpr int kCount = 12;
  std::vector<std::shared_ptr<TFxSprite>> sprites;
  for (int batch = 0; batch < 2; ++batch) {
    sprites.clear();
    for (int i = 0; i < kCount; ++i) {
      sprites.push_back(CreateFxSprite(1, "effects/draw.lua", nullptr));
      PlaceOnce(*sprites.back());
    }
  }
  TLuaParticleSystem::GetSharedRandom().Seed(99);
  TRandom expected;
  expected.Seed(99);
  RunTaskAfter(time, 12);
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(Eval(*sprites[size_t(i)], "drawn"), std::to_string(expected.NextInRange(0, 1000000))) << "effect " << i;
}

TEST_F(FxSprites, FinishedEffectsLeaveTheirParentAndTheLastEndsTheTask) {
  std::shared_ptr<TSprite> root = TSprite::Create(0);
  std::weak_ptr<TFxSprite> weak;
  {
    std::shared_ptr<TFxSprite> sprite = CreateFxSprite(1, "effects/short.lua", nullptr);
    root->AddChild(sprite);
    weak = sprite;
    PlaceOnce(*sprite);
  }
  ASSERT_FALSE(weak.expired());
  // Through the task list, as the frame runs it: 36 ms are three steps.
  for (int frame = 0; frame < 3; ++frame) Frame(16);
  EXPECT_TRUE(weak.lock()->GetParticleSystem().IsDone());
  Frame(16);
  EXPECT_TRUE(weak.expired()) << "the parent dropped it in the run that saw it done";
  EXPECT_TRUE(root->GetChildren().IsEmpty());
  EXPECT_EQ(TFxSprite::FindById(1), nullptr);
  Frame(16);
  EXPECT_EQ(FindFxSpriteAnimTask(), nullptr) << "the task ends with its last effect";
  // The next effect makes a new task, timed from its own creation.
  std::shared_ptr<TFxSprite> next = CreateFxSprite(1, "effects/count.lua", nullptr);
  ASSERT_NE(FindFxSpriteAnimTask(), nullptr);
  EXPECT_EQ(FindFxSpriteAnimTask()->GetLastRunTime(), FindFxSpriteAnimTask()->GetTime());
}

TEST_F(FxSprites, HiddenOrMissingEffectsNeverAdvance) {
  std::shared_ptr<TFxSprite> hidden = CreateFxSprite(1, "effects/short.lua", nullptr);
  hidden->SetVisible(false);
  PlaceOnce(*hidden);
  EXPECT_FALSE(hidden->WasPlaced());
  for (int frame = 0; frame < 10; ++frame) Frame(16);
  EXPECT_EQ(Eval(*hidden, "steps"), "0");
  EXPECT_TRUE(FindFxSpriteAnimTask()->IsRegistered(hidden.get()));
  std::shared_ptr<TFxSprite> missing = CreateFxSprite(1, "effects/none.lua", nullptr);
  EXPECT_FALSE(FindFxSpriteAnimTask()->IsRegistered(missing.get()));
  EXPECT_TRUE(missing->GetEffectFile().IsEmpty());
  std::shared_ptr<TFxSprite> empty = CreateFxSprite(1, "", nullptr);
  EXPECT_TRUE(empty->GetEffectFolder().IsEmpty());
  EXPECT_TRUE(empty->LoadEffect("", nullptr, false));
  EXPECT_FALSE(FindFxSpriteAnimTask()->IsRegistered(empty.get()));
}

TEST_F(FxSprites, ScriptsMakeChildEffectsInTheirFolder) {
  std::shared_ptr<TFxSprite> parent = CreateFxSprite(1, "effects/parent.lua", nullptr);
  ASSERT_EQ(parent->GetChildren().Size(), 1u);
  auto child = std::static_pointer_cast<TFxSprite>(*parent->GetChildren().begin());
  EXPECT_EQ(child->GetEffectFile(), "effects/child.lua");
  EXPECT_EQ(child->GetLayer(), 2);
  const TMat3& m = child->GetDrawParams().transform;
  EXPECT_EQ(TVec3(m(2, 0), m(2, 1), m(2, 2)), TVec3(5, 6, 1));
  EXPECT_TRUE(FindFxSpriteAnimTask()->IsRegistered(child.get()));
  // The child's position adds to the parent's where it is drawn: "dLocus" follows.
  parent->GetDrawParams().transform(2, 0) = 100;
  parent->GetDrawParams().transform(2, 1) = 200;
  PlaceOnce(*parent);
  EXPECT_EQ(child->GetLocus(), TVec2(105, 206));
  EXPECT_EQ(child->GetUp(), TVec2(0, -1));
  // An empty folder leaves the name as it is.
  std::shared_ptr<TFxSprite> bare = CreateFxSprite(0, "", nullptr);
  EXPECT_EQ(bare->GetEffectFolder(), "");
  ASSERT_TRUE(bare->LoadEffect("toplevel.lua", nullptr, false));
  ASSERT_EQ(bare->GetChildren().Size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<TFxSprite>(*bare->GetChildren().begin())->GetEffectFile(), "effects/child.lua");
}

TEST_F(FxSprites, GParentMustNameALiveEffectSprite) {
  std::shared_ptr<TFxSprite> other = CreateFxSprite(0, "", nullptr);
  std::shared_ptr<TFxSprite> sprite = CreateFxSprite(0, "", nullptr);
  EXPECT_EQ(Eval(*sprite, "gParent"), std::to_string(sprite->GetFxId()));
  // An effect that names its parent by gParent; another live effect sprite may be named.
  auto attach = [&](const std::string& value) {
    data.Write("effects/attach.lua", "gParent = " + value + "\nCreateFx{ spec = 'child.lua' }");
    return sprite->LoadEffect("effects/attach.lua", nullptr, false);
  };
  ASSERT_TRUE(attach(std::to_string(other->GetFxId())));
  EXPECT_EQ(other->GetChildren().Size(), 1u);
  EXPECT_EQ(sprite->GetChildren().Size(), 0u);
  // Anything else is refused with a log line.
  const uint32_t gone = other->GetFxId();
  other.reset();
  for (const std::string& value : {std::to_string(gone), std::string("0"), std::string("-3"), std::string("1e300"),
                                   std::string("'12'"), std::string("{}"), std::string("nil"), std::string("0.5")}) {
    ASSERT_TRUE(attach(value));
    EXPECT_EQ(sprite->GetChildren().Size(), 0u) << value;
  }
  EXPECT_TRUE(LogHas("CreateFx: gParent names no live effect sprite"));
  // A reset effect has a new state, with gParent and CreateFx again.
  ASSERT_TRUE(sprite->LoadEffect("effects/parent.lua", nullptr, true));
  EXPECT_EQ(sprite->GetChildren().Size(), 1u);
}

// Effect scripts that make effects without end (fxtrees/): the tree they
// make stays within its bounds and the screen plays on.
class FxTrees : public FxSprites {
 protected:
  void SetUp() override {
    FxSprites::SetUp();
    const std::filesystem::path fixture = std::filesystem::path(QZ_TEST_SOURCE_DIR) / "fxtrees";
    for (const auto& entry : std::filesystem::directory_iterator(fixture))
      data.Write("effects/" + entry.path().filename().string(), ReadWholeFile(entry.path().c_str()));
  }
  void TearDown() override {
    ResetScriptLimits();
    FxSprites::TearDown();
  }
  int LogCount(const std::string& text) const {
    const std::string log = ReadWholeFile(GetLogPath().CStr());
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
  // Every effect of the tree below the sprite, the sprite first.
  static void Walk(TFxSprite& sprite, const std::function<void(TFxSprite&)>& visit) {
    visit(sprite);
    for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) Walk(static_cast<TFxSprite&>(*child), visit);
  }
  // A frame of a screen that shows the sprite: its frame move, the task's run.
  void ScreenFrame(TSprite& screen) {
    screen.FrameMove(TDrawParams(), -1);
    Frame(16);
  }
};

TEST_F(FxTrees, AnEffectThatMakesItselfAsItLoadsStopsAtTheDeepestTree) {
  // Each level runs the next one's script inside its own call: unbounded,
  // the C stack overflowed.
  std::shared_ptr<TFxSprite> root = CreateFxSprite(1, "effects/self.lua", nullptr);
  EXPECT_EQ(root->GetTreeEffects(), TFxSprite::kMaxTreeDepth + 1);
  int deepest = 0;
  Walk(*root, [&](TFxSprite& effect) {
    EXPECT_EQ(effect.GetEffectFile(), "effects/self.lua");
    EXPECT_TRUE(FindFxSpriteAnimTask()->IsRegistered(&effect));
    deepest = std::max(deepest, effect.GetTreeDepth());
  });
  EXPECT_EQ(deepest, TFxSprite::kMaxTreeDepth);
  EXPECT_EQ(LogCount("CreateFx: an effect tree is 17 effects deep at most; effects/self.lua"), 1);
  // Another tree has bounds of its own.
  std::shared_ptr<TFxSprite> again = CreateFxSprite(1, "effects/self.lua", nullptr);
  EXPECT_EQ(again->GetTreeEffects(), TFxSprite::kMaxTreeDepth + 1);
  root.reset();
  EXPECT_EQ(again->GetTreeEffects(), TFxSprite::kMaxTreeDepth + 1);
}

TEST_F(FxTrees, AnEffectThatMakesItselfAtEveryStepStopsAtTheLargestTree) {
  // Unbounded, the tree doubled at every step: 4096 effects after twelve.
  std::shared_ptr<TSprite> screen = TSprite::Create(0);
  std::shared_ptr<TFxSprite> root = CreateFxSprite(1, "effects/doubling.lua", nullptr);
  screen->AddChild(root);
  for (int step = 0; step < 12; ++step) ScreenFrame(*screen);
  EXPECT_EQ(root->GetTreeEffects(), TFxSprite::kMaxTreeEffects);
  int walked = 0;
  Walk(*root, [&](TFxSprite&) { ++walked; });
  EXPECT_EQ(walked, TFxSprite::kMaxTreeEffects);
  EXPECT_EQ(FindFxSpriteAnimTask()->GetCount(), static_cast<size_t>(TFxSprite::kMaxTreeEffects));
  EXPECT_EQ(LogCount("CreateFx: an effect tree has 256 effects at most"), 1);
  // The effects play on, each still asking for more every step.
  for (int step = 0; step < 4; ++step) ScreenFrame(*screen);
  EXPECT_EQ(root->GetTreeEffects(), TFxSprite::kMaxTreeEffects);
  EXPECT_EQ(LogCount("CreateFx: an effect tree has 256 effects at most"), 1);
  // Effects that go make room for as many more.
  auto first = std::static_pointer_cast<TFxSprite>(*root->GetChildren().begin());
  int gone = 0;
  Walk(*first, [&](TFxSprite&) { ++gone; });
  root->RemoveChild(first);
  first.reset();
  EXPECT_EQ(root->GetTreeEffects(), TFxSprite::kMaxTreeEffects - gone);
  ScreenFrame(*screen);
  EXPECT_EQ(root->GetTreeEffects(), TFxSprite::kMaxTreeEffects);
}

TEST_F(FxTrees, EffectsThatNeverGiveControlBackShareOneBudgetAStep) {
  CpuWatchdog watchdog(std::chrono::seconds(60), "the effects that loop");
  std::shared_ptr<TFxSprite> root = CreateFxSprite(1, "effects/spin.lua", nullptr);
  ASSERT_EQ(root->GetTreeEffects(), 32);
  PlaceOnce(*root);
  // Made under the ordinary budget, stepped under a short one.
  SetScriptLimits(std::chrono::milliseconds(50), kScriptMemoryCap);
  Frame(16);
  // Once the first has spent the step's budget, each of the others is
  // stopped at its first look at the clock; with a budget each, all 31 ran
  // for 50 ms.
  int longRuns = 0;
  for (const std::shared_ptr<TSprite>& child : root->GetChildren()) {
    const std::string rounds = Eval(static_cast<TFxSprite&>(*child), "n");
    ASSERT_NE(rounds, "0");
    if (std::stoll(rounds) > 10000) ++longRuns;
  }
  EXPECT_LE(longRuns, 1);
  EXPECT_TRUE(LogHas("Stopped a script: script ran for more than 0.05 s"));
}

// A loop of CreateFx ends with the cap's error of the state that runs it:
// each effect made counts against that cap, with its state, its particles'
// records and its sprite. Unbounded, a loop stopped by the time budget left
// twelve thousand effects and more than a gigabyte.
TEST_F(FxTrees, ALoopOfEffectsEndsAtTheCapOfTheStateThatMadeThem) {
  CpuWatchdog watchdog(std::chrono::seconds(60), "the loops of CreateFx");
  constexpr size_t kCap = size_t{8} << 20;
  SetScriptLimits(kScriptTimeBudget, kCap);
  data.Write("effects/recordsloop.lua",
             "child = 'records.lua'\n" + ReadWholeFile((data.Root() / "effects/loop.lua").c_str()));
  for (const char* loop : {"effects/loop.lua", "effects/recordsloop.lua"}) {
    int firstMade = 0;
    for (int tree = 0; tree < 2; ++tree) {
      std::shared_ptr<TFxSprite> root = CreateFxSprite(1, loop, nullptr);
      const int made = root->GetTreeEffects() - 1;
      EXPECT_GT(made, 0) << loop;
      EXPECT_LT(made, TFxSprite::kMaxTreeEffects - 1) << loop;
      size_t kept = 0;
      Walk(*root, [&](TFxSprite& effect) {
        TLuaParticleSystem& particles = effect.GetParticleSystem();
        lua_State* L = particles.GetScript()->GetOwnState();
        const size_t heap = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
        kept += heap + particles.RecordBytes(particles.GetCollection().GetCapacity()) + sizeof(TFxSprite);
      });
      EXPECT_LE(kept, kCap) << loop << ": " << made << " effects";
      // The sprites made are charged to the state that made them.
      EXPECT_GE(GetScriptStoredBytes(root->GetParticleSystem().GetScript()->GetOwnState()),
                static_cast<size_t>(made) * sizeof(TFxSprite));
      // What the first tree kept went with it: the next one makes as many.
      if (tree == 0)
        firstMade = made;
      else
        EXPECT_NEAR(made, firstMade, 2) << loop;
      // The screen plays on.
      root->GetDrawParams().transform(2, 0) = 10;
      PlaceOnce(*root);
      Frame(16);
    }
  }
  EXPECT_TRUE(LogHas("A script reached its memory cap of 8 MiB"));
}

}  // namespace
