// Animations: whole-matrix channels split into translation, scale and
// rotation keys, the channels that are skipped, two libraries, the unit on
// translations only, and the imported character playing its animation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/models/bone.h"
#include "core/models/model.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "daefixture.h"

namespace {

using AnimationTest = DaeTest;

std::shared_ptr<TSkeletalAnimation> AnimationAt(TDaeImporter& importer, size_t index) {
  return std::static_pointer_cast<TSkeletalAnimation>(*std::next(importer.GetAnimations().Items().begin(), long(index)));
}

// The key matrix of the spine: a turn of degrees about z, then up by 1.
TMat4 SpineKey(float degrees) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  return TMat4(c, -s, 0, 0, s, c, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1);
}

TEST_F(AnimationTest, WholeMatrixChannelsSplitIntoKeysAndOthersAreSkipped) {
  TDaeImporter& importer = Import(ColladaData("character.dae"), "models/character");
  EXPECT_TRUE(importer.Succeeded()) << LogText();
  // Two libraries, two animations, both "animation".
  ASSERT_EQ(importer.GetAnimations().Size(), 2u);
  std::shared_ptr<TSkeletalAnimation> spine = AnimationAt(importer, 0), hand = AnimationAt(importer, 1);
  EXPECT_EQ(spine->GetName(), TString("animation"));
  EXPECT_EQ(hand->GetName(), TString("animation"));
  // The element target, the translate target and the missing sampler make no channel.
  ASSERT_EQ(spine->GetChannels().size(), 1u);
  const TSkeletalAnimation::TAnimationChannel& channel = spine->GetChannels()[0];
  EXPECT_EQ(channel.boneName, TString("spine"));
  ASSERT_EQ(channel.rotationKeys.size(), 30u);
  ASSERT_EQ(channel.translationKeys.size(), 30u);
  ASSERT_EQ(channel.scaleKeys.size(), 30u);
  EXPECT_FLOAT_EQ(spine->GetDuration(), 1.2f);
  // Key 9 turns 30 degrees: a unit quaternion about z, translation (0, 1, 0), scale 1.
  const TQuat& q = channel.rotationKeys[9];
  EXPECT_NEAR(std::fabs(q.z), std::sin(15 * 3.14159265f / 180), 1e-5f);
  EXPECT_NEAR(std::fabs(q.w), std::cos(15 * 3.14159265f / 180), 1e-5f);
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
  EXPECT_EQ(channel.translationKeys[9], TVec3(0, 1, 0));
  EXPECT_NEAR(channel.scaleKeys[9].x, 1.0f, 1e-5f);

  // The hand's keys scale by 2; the second also turns a quarter and moves.
  ASSERT_EQ(hand->GetChannels().size(), 1u);
  const TSkeletalAnimation::TAnimationChannel& scaled = hand->GetChannels()[0];
  EXPECT_EQ(scaled.boneName, TString("hand"));
  for (const TVec3& scale : scaled.scaleKeys) {
    EXPECT_NEAR(scale.x, 2.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 2.0f, 1e-5f);
    EXPECT_NEAR(scale.z, 2.0f, 1e-5f);
  }
  EXPECT_EQ(scaled.translationKeys[1], TVec3(0.5f, 1, 0));
  EXPECT_NEAR(std::fabs(scaled.rotationKeys[1].z), std::sqrt(0.5f), 1e-5f);
  EXPECT_FLOAT_EQ(hand->GetDuration(), 0.5f);
}

TEST_F(AnimationTest, TheUnitScalesTranslationKeysAndNotScaleKeys) {
  std::string text = ColladaData("character.dae");
  text.replace(text.find("meter=\"1\""), 9, "meter=\"0.01\"");
  TDaeImporter& importer = Import(text, "models/small");
  ASSERT_EQ(importer.GetAnimations().Size(), 2u);
  const TSkeletalAnimation::TAnimationChannel& scaled = AnimationAt(importer, 1)->GetChannels()[0];
  EXPECT_NEAR(scaled.translationKeys[1].x, 0.005f, 1e-7f);
  EXPECT_NEAR(scaled.translationKeys[1].y, 0.01f, 1e-7f);
  EXPECT_NEAR(scaled.scaleKeys[1].x, 2.0f, 1e-5f);
}

TEST_F(AnimationTest, AChannelWithoutKeyTimesIsLeftOutWithItsLine) {
  TDaeImporter& importer = Import(ColladaData("hostile/anim_no_times.dae"), "models/hostile");
  // The spine's library makes no animation; the hand's still does.
  ASSERT_EQ(importer.GetAnimations().Size(), 1u);
  EXPECT_EQ(AnimationAt(importer, 0)->GetChannels()[0].boneName, TString("hand"));
  EXPECT_EQ(LogLines("the channel of \"spine\" has 0 key times and"), 1) << LogText();

  // Fewer matrices than key times.
  std::string text = ColladaData("character.dae");
  text.replace(text.find("<accessor source=\"#spine-keys-array\" count=\"30\""), 47,
               "<accessor source=\"#spine-keys-array\" count=\"3\"");
  text.replace(text.find("<float_array id=\"spine-keys-array\" count=\"480\">"), 47,
               "<float_array id=\"spine-keys-array\" count=\"48\"> ");
  TDaeImporter& short_keys = Import(text, "models/short");
  EXPECT_EQ(short_keys.GetAnimations().Size(), 1u);
  EXPECT_EQ(LogLines("the channel of \"spine\" has 30 key times and 3 key matrices"), 1) << LogText();
}

TEST_F(AnimationTest, TheImportedCharacterPlaysItsAnimation) {
  std::shared_ptr<TContainerFile> container = Load("models/character.dae", ColladaData("character.dae"));
  ASSERT_TRUE(container);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded) << LogText();
  auto model = std::dynamic_pointer_cast<TSkinnedModel>(container->FindModel("Scene"));
  ASSERT_TRUE(model);
  ASSERT_EQ(container->GetAnimations().Size(), 2u);
  EXPECT_EQ(manager->FindAsset("models/character<animation>"), container->GetAnimations().Items().back());

  std::shared_ptr<TClock> clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
  playing.PushBack(std::make_shared<TAnimationInstance>(container->GetAnimations().Front(), clock));
  TSkeleton& skeleton = *model->GetSkeleton();
  const int spine = skeleton.FindBoneByNodeName("spine");
  ASSERT_GE(spine, 0);
  // Key i sits at i x 1.2 s / 30: key 10 (33 degrees) at 400 ms, key 0 (3 degrees) at 0.
  for (const auto& [ms, degrees] : {std::pair{400u, 33.0f}, std::pair{0u, 3.0f}}) {
    clock->SetTime(ms);
    skeleton.ApplyAnimations(playing);
    skeleton.UpdatePose();
    ExpectMatNear(skeleton.GetBone(spine).GetPoseMatrix(), SpineKey(degrees), std::to_string(ms) + " ms");
  }
}

}  // namespace
