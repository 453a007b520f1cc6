// Keyframed timelines: their duration, their kinds and the resolution of
// jump targets named by key-frame names.
#include <gtest/gtest.h>

#include "animtestkit.h"
#include "support/logcapture.h"

namespace {

// Builds timelines by hand and checks what can be read back from them: the duration in seconds,
// the class kinds and the rewritten arguments of jump key frames. Nothing is played here, so no
// clock is involved.
TEST(TKeyFramedAnimation, DurationCountsTheTotalAsUnsignedMilliseconds) {
  EXPECT_EQ(TKeyFramedAnimation("a", 4000, 50).GetDuration(), 4.0f);
  // Taken as unsigned 32-bit, -1 is 4294967295 ms, about 4294967 s, so the duration comes out huge
  // instead of negative.
  EXPECT_GT(TKeyFramedAnimation("b", -1, 50).GetDuration(), 4000000.0f);
  TKeyFramedAnimation c("c", 100, 25);
  EXPECT_EQ(c.GetFrameTime(), 25);
  EXPECT_EQ(c.GetName(), TString("c"));
}

TEST(TKeyFramedAnimation, KindsUpTheClassTree) {
  auto animation = std::make_shared<TKeyFramedAnimation>("a", 100, 50);
  for (TClassId id : {TKeyFramedAnimation::ClassId(), T2dAnimation::ClassId(), TAnimation::ClassId(), TAsset::ClassId()})
    EXPECT_TRUE(animation->IsKindOf(id));
  EXPECT_FALSE(animation->IsKindOf(TTexture::ClassId()));
  EXPECT_EQ(animation->GetClassName(), TString("TKeyFramedAnimation"));
  EXPECT_EQ(CastTo2dAnimation(animation), animation);
  EXPECT_EQ(CastTo2dAnimation(nullptr), nullptr);
}

TEST(TKeyFramedAnimation, JumpTargetsByName) {
  LogCapture log;
  std::vector<T2dKeyFrame> keys;
  // Entries 0 to 12 are plain key frames and "far" names the last. The commands pushed below
  // therefore land at 13 to 17, the indices checked after resolving.
  for (int i = 0; i < 13; ++i) keys.push_back(Key(50, i, kCommandNone, "", i == 12 ? "far" : ""));
  keys[1].name = "twice";
  keys[3].name = "twice";
  keys.push_back(Key(50, 0, kCommandJumpTo, "far"));
  keys.push_back(Key(50, 0, kCommandJumpTo, "twice"));
  keys.push_back(Key(50, 0, kCommandJumpTo, "7"));
  keys.push_back(Key(50, 0, kCommandJumpTo, "nowhere"));
  keys.push_back(Key(50, 0, kCommandSwitchTo, "far"));
  auto animation = Timeline(keys);
  const std::vector<T2dKeyFrame>& resolved = animation->GetKeyFrames();
  EXPECT_EQ(resolved[13].argument, TString("12;far"));
  EXPECT_EQ(resolved[14].argument, TString("1;twice")) << "the first key frame of the name";
  EXPECT_EQ(resolved[15].argument, TString("7")) << "a number stays";
  // An unknown name, by contrast, falls back to key frame 0 and is logged, as the next checks
  // show.
  EXPECT_EQ(resolved[16].argument, TString("0;nowhere"));
  EXPECT_EQ(resolved[17].argument, TString("far")) << "only jumps are resolved";
  EXPECT_EQ(log.Count("Frame name not found: nowhere"), 1);
  EXPECT_EQ(animation->FindKeyFrame("Far"), -1) << "names match exactly";
}

}  // namespace
