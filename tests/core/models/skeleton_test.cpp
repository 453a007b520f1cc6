// Bones and skeletons: binds from their messages and back, poses down the
// hierarchy (a root's scale left out), parents outside the skeleton, and
// poses blended from several playing animations by their weights.
#include "core/models/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/models/skeletalanimation.h"
#include "core/proto/skeleton.pb.h"
#include "support/logcapture.h"
#include "support/p3dfixtures.h"

namespace {

using Channel = TSkeletalAnimation::TAnimationChannel;
using Playing = TQzLinkList<std::shared_ptr<TAnimationInstance>>;

// Translations sit in column 3, so these matrices act on column vectors: in a product the
// right-hand matrix applies first.
TVec3 TranslationOf(const TMat4& m) { return {m(0, 3), m(1, 3), m(2, 3)}; }

// The tolerance is an absolute 1e-6 an element, for matrices that went through a message and back
// and may have been rounded on the way. Tests that expect no rounding compare matrices with
// EXPECT_EQ instead.
void ExpectMatNear(const TMat4& actual, const TMat4& expected) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual(r, c), expected(r, c), 1e-6f) << "element " << r << ", " << c;
}

// A channel holding one pose.
Channel Still(const char* node, const TQuat& rotation, const TVec3& translation, const TVec3& scale = {1, 1, 1}) {
  // Each list holds a single key, so the sampled pose doesn't depend on the time and tests can
  // state its values without interpolating.
  return Channel{node, {rotation}, {translation}, {scale}};
}

TEST(Bone, ReadsItsBindFromRotationAndTranslation) {
  VxProtoBuf::Skeleton skeleton;
  VxProtoBuf::Skeleton_Bone& message = AddBone(skeleton, "elbow", "ElbowNode", 0, TVec3(1, 2, 3));
  // The sine and cosine of 45 degrees: a quaternion holds half the angle, so (0, 0, s, s) is a
  // quarter turn about z.
  const float s = std::sqrt(0.5f);
  message.mutable_rotation()->mutable_value()->set_z(s);
  message.mutable_rotation()->mutable_value()->set_w(s);
  TBone bone = TBone::Create(message);
  EXPECT_EQ(bone.GetName(), TString("elbow"));
  EXPECT_EQ(bone.GetNodeName(), TString("ElbowNode"));
  EXPECT_EQ(bone.GetParentIndex(), 0);
  // The translation is written over column 3 after the rotation, so the bind turns first and then
  // moves: the (1, 2, 3) itself is not turned.
  TMat4 expected = TQuat(0, 0, s, s).ToMatrix();
  expected(0, 3) = 1;
  expected(1, 3) = 2;
  expected(2, 3) = 3;
  EXPECT_EQ(bone.GetBindMatrix(), expected);
  // A bind is not a local pose, and creating a bone poses nothing: the pose matrix is still the
  // identity although the bind isn't. A skeleton has to compute it.
  EXPECT_FALSE(bone.HasLocalPose());
  EXPECT_EQ(bone.GetPoseMatrix(), TMat4());

  // Without rotation and translation: the identity.
  message.clear_rotation();
  message.clear_translation();
  EXPECT_EQ(TBone::Create(message).GetBindMatrix(), TMat4());
}

TEST(Bone, SavesItsParentOnlyWhenNotZero) {
  // A missing parent field reads as 0, so parent 0 survives the trip without being written. The
  // root's -1 has to be written, or it would come back as a child of bone 0.
  for (int parent : {0, -1, 3}) {
    TBone bone("b", "n", parent, TranslationMatrix({4, 5, 6}));
    VxProtoBuf::Skeleton_Bone saved;
    bone.Save(saved);
    EXPECT_EQ(saved.has_parent_index(), parent != 0) << parent;
    TBone again = TBone::Create(Reparsed(saved));
    EXPECT_EQ(again.GetParentIndex(), parent);
    ExpectMatNear(again.GetBindMatrix(), bone.GetBindMatrix());
  }
}

TEST(Skeleton, SavesAndBuildsBack) {
  VxProtoBuf::P3dFile file = FigureFile();
  auto skeleton = TSkeleton::Create("models/test", file.models(0).skeleton());
  VxProtoBuf::Skeleton saved;
  skeleton->Save(saved);
  auto again = TSkeleton::Create("models/test", Reparsed(saved));
  // The name comes from the message, not from the "models/test" handed to Create.
  EXPECT_EQ(again->GetName(), TString("Rig"));
  // This has to stop the test on failure, since the loop below indexes two bones.
  ASSERT_EQ(again->GetBoneCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(again->GetBone(i).GetName(), skeleton->GetBone(i).GetName());
    EXPECT_EQ(again->GetBone(i).GetNodeName(), skeleton->GetBone(i).GetNodeName());
    EXPECT_EQ(again->GetBone(i).GetParentIndex(), skeleton->GetBone(i).GetParentIndex());
    ExpectMatNear(again->GetBone(i).GetBindMatrix(), skeleton->GetBone(i).GetBindMatrix());
  }
}

TEST(Skeleton, PosesChildrenAfterTheirParents) {
  // Without local poses the binds chain from parent to child: (1, 0, 0) + (0, 1, 0) + (1, 0, 0)
  // gives the grandchild (2, 1, 0).
  TSkeleton skeleton(
      "s", {TBone("root", "r", -1, TranslationMatrix({1, 0, 0})), TBone("child", "c", 0, TranslationMatrix({0, 1, 0})),
            TBone("grandchild", "g", 1, TranslationMatrix({1, 0, 0}))});
  // The constructor poses the skeleton once.
  EXPECT_EQ(TranslationOf(skeleton.GetBone(2).GetPoseMatrix()), TVec3(2, 1, 0));

  // A quarter turn about z takes the grandchild's offset (1, 0, 0) to
  // (0, -1, 0) (the rows of ToMatrix: (0, 1, 0), (-1, 0, 0), (0, 0, 1)).
  const float s = std::sqrt(0.5f);
  // A local pose replaces the bind instead of adding to it: the child's offset becomes (0, 2, 0),
  // not (0, 3, 0).
  skeleton.GetBone(1).SetLocalPose(TQuat(0, 0, s, s), {0, 2, 0}, {1, 1, 1});
  skeleton.UpdatePose();
  // The root, which has no local pose, still gives (1, 0, 0), and (1, 0, 0) + (0, 2, 0) = (1, 2,
  // 0).
  EXPECT_EQ(TranslationOf(skeleton.GetBone(1).GetPoseMatrix()), TVec3(1, 2, 0));
  // The child stands at (1, 2, 0) and its turn makes the grandchild's offset (0, -1, 0), which
  // gives (1, 1, 0). The products of s with itself round, hence the tolerance.
  const TVec3 grandchild = TranslationOf(skeleton.GetBone(2).GetPoseMatrix());
  EXPECT_NEAR(grandchild.x, 1, 1e-6f);
  EXPECT_NEAR(grandchild.y, 1, 1e-6f);
  EXPECT_NEAR(grandchild.z, 0, 1e-6f);
}

TEST(Skeleton, LeavesARootsScaleOut) {
  TSkeleton skeleton("s", {TBone("root", "r", -1, TMat4()), TBone("child", "c", 0, TMat4())});
  // Both bones get the same local pose, so the difference in the results comes from their place in
  // the hierarchy alone.
  for (int i = 0; i < 2; ++i) skeleton.GetBone(i).SetLocalPose(TQuat(0, 0, 0, 1), {0, 0, 0}, {2, 3, 4});
  skeleton.UpdatePose();
  EXPECT_EQ(skeleton.GetBone(0).GetPoseMatrix(), TMat4());
  // The child keeps its own scale and inherits none. Had the root's scale been passed down, the
  // diagonal would read 4, 9, 16.
  EXPECT_EQ(skeleton.GetBone(1).GetPoseMatrix(), TMat4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
}

TEST(Skeleton, ABoneWithoutTranslationRestsAtItsBind) {
  TSkeleton skeleton("s", {TBone("root", "r", -1, TranslationMatrix({0, 5, 0}))});
  TBone& bone = skeleton.GetBone(0);
  // With kUnset as the translation's x the local pose is passed over as a whole, not just its
  // translation: the half turn about z doesn't show in the result either.
  bone.SetLocalPose(TQuat(0, 0, 1, 0), {TBone::kUnset, 0, 0}, {1, 1, 1});
  skeleton.UpdatePose();
  EXPECT_EQ(bone.GetPoseMatrix(), TranslationMatrix({0, 5, 0}));
  // With a real translation the local pose takes effect, and the bind's (0, 5, 0) no longer
  // counts.
  bone.SetLocalPose(TQuat(0, 0, 0, 1), {0, 0, 7}, {1, 1, 1});
  skeleton.UpdatePose();
  EXPECT_EQ(bone.GetPoseMatrix(), TranslationMatrix({0, 0, 7}));
  // ResetPose drops the local pose, and the next UpdatePose brings the bone back to its bind.
  bone.ResetPose();
  skeleton.UpdatePose();
  EXPECT_EQ(bone.GetPoseMatrix(), TranslationMatrix({0, 5, 0}));
}

TEST(Skeleton, ABoneWhoseParentIsNoOtherBoneBecomesARoot) {
  struct Row {
    const char* name;
    int parent;  // of bone 1, in a skeleton of 2
    bool logged;
  };
  // The first four parents are past the end, equal to the bone count, the bone itself and below
  // -1. The last two are the valid cases, a root and an earlier bone, and must log nothing.
  for (Row row : {Row{"parent 5 of 2", 5, true}, Row{"parent 2 of 2", 2, true}, Row{"itself", 1, true},
                  Row{"below -1", -2, true}, Row{"root", -1, false}, Row{"bone 0", 0, false}}) {
    // The capture has to exist before the skeleton, because the parents are checked and reported
    // while it is constructed.
    LogCapture log;
    TSkeleton skeleton("s", {TBone("a", "na", -1, TranslationMatrix({1, 0, 0})),
                             TBone("b", "nb", row.parent, TranslationMatrix({0, 1, 0}))});
    // Of the parents in the table, just 0 names another bone; each other value ends as -1, whether
    // it was logged or not.
    const bool root = row.parent != 0;
    EXPECT_EQ(skeleton.GetBone(1).GetParentIndex(), root ? -1 : 0) << row.name;
    // As a root, bone b rests at its own (0, 1, 0); under bone a it adds that bone's (1, 0, 0) and
    // comes to (1, 1, 0).
    EXPECT_EQ(TranslationOf(skeleton.GetBone(1).GetPoseMatrix()), root ? TVec3(0, 1, 0) : TVec3(1, 1, 0)) << row.name;
    // The line quotes the parent as it was given, not the -1 that replaces it.
    EXPECT_EQ(log.Count("TSkeleton : Bone b of s has parent " + std::to_string(row.parent) +
                        ", not another of its 2 bones; it becomes a root"),
              row.logged ? 1 : 0)
        << row.name;
  }
  // The first bone without a parent field reads parent 0: itself.
  LogCapture log;
  VxProtoBuf::Skeleton message;
  message.set_name("s");
  AddBone(message, "a", "na", 0);
  auto skeleton = TSkeleton::Create("models/test", message);
  EXPECT_EQ(skeleton->GetBone(0).GetParentIndex(), -1);
  EXPECT_EQ(log.Count("TSkeleton : Bone a of s has parent 0, not another of its 1 bones; it becomes a root"), 1);
}

TEST(Skeleton, AParentListedLaterGivesItsEarlierPose) {
  TSkeleton skeleton("s", {TBone("child", "c", 1, TranslationMatrix({0, 1, 0})),
                           TBone("root", "r", -1, TranslationMatrix({5, 0, 0}))});
  // The first pass saw the root's pose before it was computed: the identity.
  EXPECT_EQ(TranslationOf(skeleton.GetBone(0).GetPoseMatrix()), TVec3(0, 1, 0));
  // Bones are posed in list order, so this pass finds the root's pose left by the first: (5, 0, 0)
  // + (0, 1, 0) = (5, 1, 0). A child listed before its parent therefore trails it by one
  // UpdatePose.
  skeleton.UpdatePose();
  EXPECT_EQ(TranslationOf(skeleton.GetBone(0).GetPoseMatrix()), TVec3(5, 1, 0));
}

TEST(Skeleton, FindsBonesByNameAndNodeNameTheLaterOfEqualNames) {
  TSkeleton skeleton(
      "s", {TBone("a", "node", -1, TMat4()), TBone("b", "other", -1, TMat4()), TBone("a", "node", -1, TMat4())});
  // Bones 0 and 2 share both names, and the later one answers. Case counts, and an unknown name
  // gives -1.
  EXPECT_EQ(skeleton.FindBone("a"), 2);
  EXPECT_EQ(skeleton.FindBone("b"), 1);
  EXPECT_EQ(skeleton.FindBone("A"), -1);
  EXPECT_EQ(skeleton.FindBoneByNodeName("node"), 2);
  // "a" is a bone name but no node name: the two lookups don't mix.
  EXPECT_EQ(skeleton.FindBoneByNodeName("a"), -1);
}

// An instance that counts its updates.
class CountingInstance : public TAnimationInstance {
 public:
  using TAnimationInstance::TAnimationInstance;
  // Counts first, then passes on to the base, so the instance behaves as it would without the
  // counter.
  void Update() override {
    ++updates;
    TAnimationInstance::Update();
  }
  int updates = 0;
};

// An animation that counts its channel lookups by bone name and its samples.
class CountingAnimation : public TSkeletalAnimation {
 public:
  using TSkeletalAnimation::TSkeletalAnimation;
  int FindChannel(const TString& bone) const override {
    ++lookups;
    return TSkeletalAnimation::FindChannel(bone);
  }
  // Counts each request for a sample, including one that the base would answer with false.
  bool SampleChannelAt(int index, float time, TQuat& rotation, TVec3& translation, TVec3& scale) const override {
    ++samples;
    return TSkeletalAnimation::SampleChannelAt(index, time, rotation, translation, scale);
  }
  // The counters are mutable because both overrides are const.
  mutable int lookups = 0;
  mutable int samples = 0;
};

// Gives each test a clock, a list of playing instances and a two-bone skeleton. The root's bind of
// (0, 9, 0) makes it visible in a pose whether the root was driven, and the undriven arm ends at
// (0, 10, 0).
class SkeletonAnimations : public ::testing::Test {
 protected:
  // Appends an instance to the playing list and hands it back, so that a test can read its update
  // count. The animation may be null.
  std::shared_ptr<CountingInstance> Play(std::shared_ptr<TAnimation> animation, float weight) {
    // Instances made here share the fixture's clock, so one SetTime reaches each of them.
    auto instance = std::make_shared<CountingInstance>(std::move(animation), clock);
    instance->SetWeight(weight);
    playing.PushBack(instance);
    return instance;
  }

  std::shared_ptr<TClock> clock = TClock::Create();
  Playing playing;
  TSkeleton skeleton{
      "s", {TBone("root", "r", -1, TranslationMatrix({0, 9, 0})), TBone("arm", "a", 0, TranslationMatrix({0, 1, 0}))}};
};

TEST_F(SkeletonAnimations, BlendByWeight) {
  const float s = std::sqrt(0.5f);
  Play(std::make_shared<TSkeletalAnimation>("one", std::vector<Channel>{Still("a", {0, 0, 0, 1}, {1, 0, 0}, {1, 1, 1})},
                                            1.0f),
       1);
  Play(std::make_shared<TSkeletalAnimation>("two", std::vector<Channel>{Still("a", {0, 0, s, s}, {0, 4, 0}, {3, 3, 3})},
                                            1.0f),
       3);
  skeleton.ApplyAnimations(playing);
  const TBone& arm = skeleton.GetBone(1);
  ASSERT_TRUE(arm.HasLocalPose());
  // Translation and scale are weighted averages: (1 * (1, 0, 0) + 3 * (0, 4, 0)) / 4 = (0.25, 3,
  // 0), and (1 * 1 + 3 * 3) / 4 = 2.5.
  EXPECT_EQ(arm.GetTranslation(), TVec3(0.25f, 3, 0));
  EXPECT_EQ(arm.GetScale(), TVec3(2.5f, 2.5f, 2.5f));
  // The weighted sum (0, 0, 3s, 1 + 3s), normalised.
  const float length = std::sqrt(9 * 0.5f + (1 + 3 * s) * (1 + 3 * s));
  EXPECT_NEAR(arm.GetRotation().z, 3 * s / length, 1e-6f);
  EXPECT_NEAR(arm.GetRotation().w, (1 + 3 * s) / length, 1e-6f);
  // No animation drives the root: it rests at its bind.
  EXPECT_FALSE(skeleton.GetBone(0).HasLocalPose());
}

TEST_F(SkeletonAnimations, AnInstanceOfWeight0IsNeitherUpdatedNorSampled) {
  auto animation =
      std::make_shared<CountingAnimation>("one", std::vector<Channel>{Still("a", {0, 0, 0, 1}, {1, 0, 0})}, 1.0f);
  // Both instances play the same animation object, so its counters cover the two together.
  auto off = Play(animation, 0);
  skeleton.ApplyAnimations(playing);
  EXPECT_EQ(off->updates, 0);
  EXPECT_EQ(animation->samples, 0);
  EXPECT_FALSE(skeleton.GetBone(1).HasLocalPose());

  // An animation at weight 0 isn't even bound to the skeleton; that waits until it first counts.
  EXPECT_EQ(animation->lookups, 0);

  auto on = Play(animation, 1);
  skeleton.ApplyAnimations(playing);
  EXPECT_EQ(off->updates, 0);
  EXPECT_EQ(on->updates, 1);
  // Each bone looked up once, the one it drives sampled once.
  EXPECT_EQ(animation->lookups, 2);
  // The arm's node name "a" has a channel, while the root's "r" has none and so costs a lookup but
  // no sample.
  EXPECT_EQ(animation->samples, 1);
  EXPECT_EQ(skeleton.GetBone(1).GetTranslation(), TVec3(1, 0, 0));
}

TEST_F(SkeletonAnimations, BindChannelsToBonesOnceWhenFirstPlayed) {
  // Node names with a duplicate, a bone no channel drives and one whose
  // name a channel has only in another case; channels with a duplicate, one
  // for no bone, and every channel's key telling its index.
  const std::vector<const char*> nodes = {"hip", "spine", "dup", "arm", "dup", "tail", "Leg", "spine2"};
  // For the nodes in order, the first matching channels are 4, 3, 2, 0, 2, none, none and 7. Both
  // "dup" bones take channel 2, and "spine2" shows that a shared beginning is no match.
  const std::vector<const char*> channelNodes = {"arm", "leg", "dup", "spine", "hip", "dup", "ghost", "spine2", "hip"};
  std::vector<TBone> bones;
  // The bones are named b0, b1 and so on, unlike any channel, so a match can come through the node
  // name alone.
  for (size_t i = 0; i < nodes.size(); ++i) bones.emplace_back("b" + std::to_string(i), nodes[i], -1, TMat4());
  TSkeleton many("many", bones);
  std::vector<Channel> channels;
  for (size_t c = 0; c < channelNodes.size(); ++c)
    channels.push_back(Still(channelNodes[c], {0, 0, 0, 1}, {float(c), 0, 0}));
  auto animation = std::make_shared<CountingAnimation>("walk", channels, 1.0f);
  Play(animation, 1);

  // The first channel, in channel order, of the bone's node name.
  auto expectFirstChannels = [&](const char* when) {
    // A plain search, independent of the skeleton's binding, works out which channel each bone
    // should follow.
    for (size_t b = 0; b < nodes.size(); ++b) {
      int first = -1;
      for (size_t c = 0; c < channelNodes.size() && first < 0; ++c)
        if (TString(channelNodes[c]) == TString(nodes[b])) first = int(c);
      const TBone& bone = many.GetBone(int(b));
      // A failed ASSERT leaves this lambda, not the test, so the frames after it still run.
      ASSERT_EQ(bone.HasLocalPose(), first >= 0) << when << ", bone " << nodes[b];
      if (first >= 0) {
        EXPECT_EQ(bone.GetTranslation(), TVec3(float(first), 0, 0)) << when << ", bone " << nodes[b];
      }
    }
  };
  const int driven = 6;  // all but "tail" and "Leg"
  for (int frame = 1; frame <= 4; ++frame) {
    // The time moves on each frame, to show that a new time doesn't cause a new binding.
    clock->SetTime(uint32_t(frame * 100));
    many.ApplyAnimations(playing);
    expectFirstChannels(("frame " + std::to_string(frame)).c_str());
    // Looked up by name once a bone, on the first frame only; each frame
    // samples the bones the animation drives.
    EXPECT_EQ(animation->lookups, int(nodes.size())) << "frame " << frame;
    // Samples add up over the frames: 6 after the first, 24 after the fourth.
    EXPECT_EQ(animation->samples, frame * driven) << "frame " << frame;
  }

  // A copy of the skeleton keeps the binding; another animation is bound
  // when it first plays.
  TSkeleton copy = many;
  copy.ApplyAnimations(playing);
  EXPECT_EQ(animation->lookups, int(nodes.size()));
  auto other =
      std::make_shared<CountingAnimation>("wave", std::vector<Channel>{Still("tail", {0, 0, 0, 1}, {7, 7, 7})}, 1.0f);
  Play(other, 1);
  // Applied twice, so that a binding redone on the second call would show as 16 lookups instead of
  // 8.
  many.ApplyAnimations(playing);
  many.ApplyAnimations(playing);
  EXPECT_EQ(other->lookups, int(nodes.size()));
  EXPECT_EQ(animation->lookups, int(nodes.size()));
  // Bone 5 is "tail", which "walk" doesn't drive. Its (7, 7, 7) arrives undiluted although both
  // animations play at weight 1: a bone's average counts just the animations that drive it.
  EXPECT_EQ(many.GetBone(5).GetTranslation(), TVec3(7, 7, 7));
}

TEST_F(SkeletonAnimations, SampleAtTheInstancesTimeAndLetGoOfBonesNoLongerDriven) {
  std::vector<Channel> channels = {{"a",
                                    {TQuat(0, 0, 0, 1), TQuat(0, 0, 0, 1)},
                                    {TVec3(0, 0, 0), TVec3(2, 0, 0)},
                                    {TVec3(1, 1, 1), TVec3(1, 1, 1)}}};
  // A new instance counts fully.
  auto instance =
      std::make_shared<TAnimationInstance>(std::make_shared<TSkeletalAnimation>("move", channels, 2.0f), clock);
  EXPECT_EQ(instance->GetWeight(), 1.0f);
  playing.PushBack(instance);
  clock->SetTime(500);
  skeleton.ApplyAnimations(playing);
  skeleton.UpdatePose();
  // Two keys over 2 s: key 1 sits at 1 s, so 0.5 s is half way.
  EXPECT_EQ(skeleton.GetBone(1).GetTranslation(), TVec3(1, 0, 0));
  // The root rests at (0, 9, 0) and the sampled (1, 0, 0) replaces the arm's bind, which gives (1,
  // 9, 0).
  EXPECT_EQ(TranslationOf(skeleton.GetBone(1).GetPoseMatrix()), TVec3(1, 9, 0));

  playing.Clear();
  // Applying an empty list still matters: it takes the local pose off the arm, which otherwise
  // would stay where the last sample left it. The arm then returns to (0, 9, 0) + (0, 1, 0) = (0,
  // 10, 0).
  skeleton.ApplyAnimations(playing);
  skeleton.UpdatePose();
  EXPECT_FALSE(skeleton.GetBone(1).HasLocalPose());
  EXPECT_EQ(TranslationOf(skeleton.GetBone(1).GetPoseMatrix()), TVec3(0, 10, 0));
}

TEST_F(SkeletonAnimations, SkipInstancesWithoutASkeletalAnimation) {
  // Three entries that can't drive a bone: an instance without an animation, a null instance, and
  // an animation of another class. The weights are 1, so it isn't weight 0 that gets the instances
  // skipped.
  Play(nullptr, 1);
  playing.PushBack(nullptr);
  Play(std::make_shared<TKeyFramedAnimation>("flat", 1000, 100), 1);
  skeleton.ApplyAnimations(playing);
  EXPECT_FALSE(skeleton.GetBone(1).HasLocalPose());
}

}  // namespace
