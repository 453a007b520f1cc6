// Playing a timeline on a clock driven by hand: key frames carried over
// updates, the 200 ms limit of one update, pauses, jumps, switches, loops,
// the Lua command, rewinding, and key frames that take no time.
#include <gtest/gtest.h>

#include "animtestkit.h"
#include "core/windows/windowtestkit.h"

namespace {

class PlayTest : public AssetFiles<FileLayerTest> {
 protected:
  void SetUp() override {
    AssetFiles<FileLayerTest>::SetUp();
    platformtimer::SetStart(time.Now());
    clock = TClock::Create();
    clock->Start();
  }
  void TearDown() override {
    if (manager) manager->SetScript(nullptr);
    manager.reset();
    platform.reset();
    AssetFiles<FileLayerTest>::TearDown();
  }

  std::shared_ptr<T2dAnimationInstance> Play(const std::shared_ptr<TAnimation>& animation) {
    auto instance = T2dAnimationInstance::Create(animation, clock);
    instance->Update();
    return instance;
  }
  // Advances the clock, updates, answers the frame shown.
  int Step(const std::shared_ptr<T2dAnimationInstance>& instance, uint32_t ms) {
    time.Advance(ms);
    instance->Update();
    return instance->GetCurrentFrame();
  }
  // A platform whose window manager runs Lua in a recording script.
  void InstallScript() {
    platform = std::make_unique<TPlatform>(&host);
    manager = std::make_unique<TWindowManager>();
    host.manager = manager.get();
    script = new FakeScript;  // the platform's task list owns it
    manager->SetScript(script);
    script->calls.clear();
  }
  std::vector<std::string> LuaCalls() const { return script ? script->calls : std::vector<std::string>(); }

  SteppedTime time;
  std::shared_ptr<TClock> clock;
  FakeHost host;
  std::unique_ptr<TPlatform> platform;
  std::unique_ptr<TWindowManager> manager;
  FakeScript* script = nullptr;
};

TEST_F(PlayTest, KeyFramesOf50MsCarryTheirRemainderOverUpdatesOf16Ms) {
  auto instance = Play(Timeline({Key(50, 0), Key(50, 1), Key(50, 2), Key(50, 3), Key(50, 4)}));
  EXPECT_EQ(instance->GetCurrentFrame(), 0) << "the first update enters the first key frame";
  for (uint32_t t = 16; t < 250; t += 16) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Step(instance, 16), int(t / 50));
    EXPECT_TRUE(instance->IsPlaying());
  }
  EXPECT_EQ(Step(instance, 16), 4) << "the last key frame stays shown";
  EXPECT_FALSE(instance->IsPlaying());
  EXPECT_EQ(Step(instance, 500), 4);
}

TEST_F(PlayTest, OneUpdateAdvancesAtMost200Ms) {
  std::vector<T2dKeyFrame> keys;
  for (int i = 0; i < 10; ++i) keys.push_back(Key(100, i));
  auto instance = Play(Timeline(keys));
  // After a stall of 1.5 s two key frames have passed and the third starts.
  EXPECT_EQ(Step(instance, 1500), 2);
  EXPECT_EQ(Step(instance, 99), 2) << "the time beyond 200 ms was dropped";
  EXPECT_EQ(Step(instance, 1), 3);
  EXPECT_EQ(Step(instance, 250), 5);
}

TEST_F(PlayTest, APauseKeyFramePausesOnTheKeyFrameAfterIt) {
  auto instance = Play(Timeline({Key(100, 0), Key(-1, 1), Key(100, 2), Key(100, 3)}));
  EXPECT_EQ(Step(instance, 100), 2) << "the pause is passed at once";
  EXPECT_TRUE(instance->IsPaused());
  EXPECT_EQ(Step(instance, 1000), 2) << "no time passes while paused";
  instance->Pause(false);
  EXPECT_EQ(Step(instance, 99), 2);
  EXPECT_EQ(Step(instance, 1), 3);
}

TEST_F(PlayTest, APauseWhileTheClockReadsZeroStillPauses) {
  auto instance = Play(Timeline({Key(1000, 0)}));
  ASSERT_EQ(clock->GetTime(), 0u);
  instance->Pause(true);
  EXPECT_TRUE(instance->IsPaused());
  time.Advance(300);
  EXPECT_EQ(instance->GetElapsed(), 0.0f);
  instance->Pause(false);
  time.Advance(40);
  EXPECT_FLOAT_EQ(instance->GetElapsed(), 0.04f);

  // A pause key frame reached as the clock is set back to 0.
  auto paused = Play(Timeline({Key(100, 0), Key(-1, 1), Key(1000, 2)}));
  Step(paused, 40);
  clock->SetTime(0);
  paused->Update();
  EXPECT_EQ(paused->GetCurrentFrame(), 2);
  EXPECT_TRUE(paused->IsPaused());
  Step(paused, 300);
  EXPECT_EQ(paused->GetElapsed(), 0.0f);
}

TEST_F(PlayTest, AJumpBackLoopsWithoutShowingTheJumpsOwnFrame) {
  auto instance = Play(Timeline({Key(50, 0, kCommandNone, "", "start"), Key(50, 1), Key(50, 2),
                                 Key(50, 9, kCommandJumpTo, "start")}));
  std::vector<int> seen(10, 0);
  for (int i = 0; i < 300; ++i) seen[size_t(Step(instance, 16))]++;
  EXPECT_TRUE(instance->IsPlaying());
  EXPECT_EQ(seen[9], 0);
  for (int frame = 0; frame < 3; ++frame) EXPECT_NEAR(seen[size_t(frame)], 100, 10) << frame;
}

TEST_F(PlayTest, AJumpPastTheEndEndsThePlaying) {
  auto instance = Play(Timeline({Key(50, 0), Key(50, 1, kCommandJumpTo, "4000000000")}));
  Step(instance, 60);
  Step(instance, 16);
  EXPECT_FALSE(instance->IsPlaying());
  EXPECT_EQ(instance->GetKeyFrameIndex(), 1);
}

TEST_F(PlayTest, KeyFramesThatTakeNoTimeNeverHoldTheUpdate) {
  // Every key frame lasts 0 ms and the last jumps back to the first; the
  // second one's command counts the entries.
  InstallScript();
  auto instance = Play(Timeline({Key(0, 0, kCommandNone, "", "a"), Key(0, 1, kCommandLua, "tick()"),
                                 Key(0, 2, kCommandJumpTo, "a")}));
  for (int i = 0; i < 20; ++i) {
    script->calls.clear();
    // An update enters as many key frames as the timeline has, and one more:
    // the counting one twice and the jump twice, which leaves the first shown.
    EXPECT_EQ(Step(instance, 16), 0) << "update " << i;
    EXPECT_EQ(LuaCalls().size(), 2u) << "update " << i;
  }
  EXPECT_TRUE(instance->IsPlaying());
  EXPECT_EQ(LoggedCount("Warning: animation main loops through key frames that take no time; an update stops "
                        "after 4 steps"),
            1);
}

TEST_F(PlayTest, ASwitchStartsTheOtherTimelineAtOnce) {
  PutAsset("anim/other.xml",
           "<s><img name='o.png'/><framelist><frame w='4' h='4'/></framelist>"
           "<timeline name='run' frametime='50' totaltime='100'>"
           "<keyframe frame='6' lua='ran()'/><keyframe frame='7'/></timeline></s>");
  InstallScript();
  auto instance =
      Play(Timeline({Key(50, 0), Key(50, 1, kCommandSwitchTo, "anim/other<run>"), Key(50, 2)}, "first"));
  EXPECT_EQ(Step(instance, 60), 5) << "the new timeline's first key frame, entered at once";
  EXPECT_EQ(instance->GetAnimation()->GetName(), TString("run"));
  EXPECT_EQ(LuaCalls(), std::vector<std::string>{"lua ran() in null"}) << "its command ran";
  EXPECT_EQ(Step(instance, 40), 6) << "the time left over (10 ms) counts in the new timeline";

  auto stuck = Play(Timeline({Key(50, 0), Key(50, 1, kCommandSwitchTo, "anim/other<nothing>"), Key(50, 2)}));
  EXPECT_EQ(Step(stuck, 60), 1);
  EXPECT_TRUE(Logged("Animation switch-to command has invalid target animation anim/other<nothing>"));
  EXPECT_EQ(Step(stuck, 50), 2) << "the current timeline goes on";
}

TEST_F(PlayTest, SwitchesThatSwitchBackAtOnceAreCut) {
  PutAsset("anim/ping.xml",
           "<s><img name='p.png'/><framelist><frame w='4' h='4'/></framelist>"
           "<timeline frametime='50' totaltime='100'><keyframe frame='1' switchtotimeline='anim/pong&lt;main&gt;'/>"
           "</timeline></s>");
  PutAsset("anim/pong.xml",
           "<s><img name='p.png'/><framelist><frame w='4' h='4'/></framelist>"
           "<timeline frametime='50' totaltime='100'><keyframe frame='2' switchtotimeline='anim/ping&lt;main&gt;'/>"
           "</timeline></s>");
  auto ping = TAnimatedTexture::Get("anim/ping", false);
  ASSERT_TRUE(ping);
  // The first update enters ping, which switches to pong, which switches
  // back at once, and so on: the update stops after its steps.
  auto instance = Play(ping->GetAnimation("main"));
  EXPECT_EQ(LoggedCount("loops through key frames that take no time"), 1);
  for (int i = 0; i < 5; ++i) Step(instance, 16);
  EXPECT_EQ(LoggedCount("loops through key frames that take no time"), 1) << "logged once";
  EXPECT_EQ(Step(instance, 50), 0) << "ping's key frame ran out: the end";
  EXPECT_FALSE(instance->IsPlaying());
}

TEST_F(PlayTest, ALuaKeyFrameRunsEachTimeItIsEntered) {
  InstallScript();
  auto instance = Play(Timeline({Key(50, 0, kCommandLua, "first()", "top"), Key(50, 1),
                                 Key(50, 2, kCommandLua, "second()"), Key(50, 3, kCommandJumpTo, "top")}));
  EXPECT_EQ(LuaCalls(), std::vector<std::string>{"lua first() in null"});
  for (int i = 0; i < 4; ++i) Step(instance, 50);
  // The jump's target does not run its command on the jump.
  EXPECT_EQ(LuaCalls(), (std::vector<std::string>{"lua first() in null", "lua second() in null"}));
  for (int i = 0; i < 3; ++i) Step(instance, 50);
  EXPECT_EQ(LuaCalls(), (std::vector<std::string>{"lua first() in null", "lua second() in null", "lua second() in null"}));
}

TEST_F(PlayTest, WithoutAWindowScriptLuaIsLogged) {
  auto instance = Play(Timeline({Key(50, 0, kCommandLua, "x()")}));
  EXPECT_TRUE(Logged("ERROR: a lua key frame found no window script to run in"));
}

TEST_F(PlayTest, SeekingRewinds) {
  auto instance = Play(Timeline({Key(100, 0), Key(100, 1), Key(100, 2)}));
  Step(instance, 150);
  instance->Seek(0);
  EXPECT_FALSE(Logged("rewinding"));
  EXPECT_EQ(instance->GetKeyFrameIndex(), 0);
  instance->Seek(1.5f);
  EXPECT_EQ(LoggedCount("Skarnet doesn't yet support arbitrary time offsets within an animation; rewinding."), 1);
  EXPECT_EQ(instance->GetKeyFrameIndex(), 0);
  EXPECT_FLOAT_EQ(instance->GetElapsed(), 1.5f);
  EXPECT_EQ(Step(instance, 100), 1);

  // A new clock keeps the elapsed time, which is a seek.
  auto other = TClock::Create();
  other->Start();
  instance->SetClock(other);
  EXPECT_EQ(LoggedCount("rewinding"), 2);
  EXPECT_EQ(instance->GetCurrentFrame(), 0);
  EXPECT_FLOAT_EQ(instance->GetElapsed(), 1.6f);
}

TEST_F(PlayTest, AClockSetBackMovesTheStartAndCountsAsAFullStep) {
  std::vector<T2dKeyFrame> keys;
  for (int i = 0; i < 10; ++i) keys.push_back(Key(100, i));
  auto instance = Play(Timeline(keys));
  Step(instance, 350);  // 200 of them count
  clock->SetTime(0);
  instance->Update();
  EXPECT_EQ(instance->GetElapsed(), 0.0f);
  EXPECT_EQ(instance->GetCurrentFrame(), 4) << "200 ms more";
}

TEST_F(PlayTest, PositionAndStop) {
  auto instance = Play(Timeline({Key(100, 0)}, "short", 500));
  time.Advance(300);
  EXPECT_FLOAT_EQ(instance->GetPosition(), 0.3f);
  time.Advance(1000);
  EXPECT_FLOAT_EQ(instance->GetPosition(), 0.5f) << "limited to the duration";
  instance->Stop();
  EXPECT_EQ(instance->GetAnimation(), nullptr);
  EXPECT_EQ(instance->GetKeyFrameCount(), 1) << "the key frames stay with the 2D view";
}

TEST_F(PlayTest, AnInstanceWithoutAClockRunsItsOwn) {
  auto instance = T2dAnimationInstance::Create(Timeline({Key(100, 0), Key(100, 1)}), nullptr);
  ASSERT_TRUE(instance->GetClock());
  instance->Update();
  EXPECT_EQ(Step(instance, 100), 1);
  // An animation without key frames ends at the first step and shows nothing.
  auto empty = Play(Timeline({}));
  EXPECT_EQ(Step(empty, 16), -1);
  EXPECT_FALSE(empty->IsPlaying());
}

}  // namespace
