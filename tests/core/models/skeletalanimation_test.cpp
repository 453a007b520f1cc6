// Skeletal animations: sampling between evenly spaced keys, the held last
// key, channels the builder leaves out, durations without a key rate,
// saving and building back, and the 3D animation kind.
#include "core/models/skeletalanimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/proto/skeletalanimation.pb.h"
#include "support/logcapture.h"
#include "support/p3dfixtures.h"

namespace {

using Channel = TSkeletalAnimation::TAnimationChannel;
// Single precision is enough here, because ExpectCounting compares rotations to within 1e-5.
constexpr float kPi = 3.14159265f;

// A turn about z by the angle (radians).
TQuat TurnZ(float angle) { return TQuat(0, 0, std::sin(angle / 2), std::cos(angle / 2)); }

// Key i: a turn of i times 10 degrees, the translation (i, 0, 0), the scale
// 1 + i on every axis.
Channel Counting(const char* bone, int keys) {
  // The braces fill the bone name and then the rotation, translation and scale keys, all three
  // empty. Counting then gives each list the same length, and tests that need a shorter or longer
  // list change it afterwards.
  Channel channel{bone, {}, {}, {}};
  for (int i = 0; i < keys; ++i) {
    // pi / 18 is 10 degrees in radians, so key 3 turns by 30 degrees. Translation and scale also
    // change linearly with i, so a sample's position between keys can be read back from any of the
    // three.
    channel.rotationKeys.push_back(TurnZ(i * kPi / 18));
    channel.translationKeys.push_back(TVec3(float(i), 0, 0));
    channel.scaleKeys.push_back(TVec3(1.0f + i, 1.0f + i, 1.0f + i));
  }
  return channel;
}

struct Sample {
  bool found = false;
  TQuat rotation;
  TVec3 translation, scale;
};

// Gathers SampleChannel's result and its three output arguments into one value, so a caller can
// check a sample in a single expression.
Sample SampleOf(const TSkeletalAnimation& animation, const char* bone, float time) {
  Sample sample;
  sample.found = animation.SampleChannel(bone, time, sample.rotation, sample.translation, sample.scale);
  return sample;
}

// The sample is key k of Counting plus the fraction f toward key k + 1.
void ExpectCounting(const Sample& sample, float keyPosition, const char* where) {
  // ASSERT_TRUE returns from this helper only, so the calling test goes on with its next sample
  // after a failure. The text in where tells which one failed.
  ASSERT_TRUE(sample.found) << where;
  EXPECT_NEAR(sample.translation.x, keyPosition, 1e-5f) << where;
  EXPECT_NEAR(sample.scale.y, 1 + keyPosition, 1e-5f) << where;
  // A position of 2.5 expects a turn of 25 degrees. Comparing z and w directly also fixes the
  // sign: the negated quaternion is the same rotation but would not pass.
  const TQuat expected = TurnZ(keyPosition * kPi / 18);
  EXPECT_NEAR(sample.rotation.z, expected.z, 1e-5f) << where;
  EXPECT_NEAR(sample.rotation.w, expected.w, 1e-5f) << where;
}

TEST(SkeletalAnimation, SamplesBetweenEvenlySpacedKeys) {
  // 20 keys over 2 s: 10 keys a second, the last held from 1.9 s.
  TSkeletalAnimation animation("walk", {Counting("hip", 20)}, 2.0f);
  EXPECT_EQ(animation.GetKeyCount(), 20);
  // The rate is the key count over the duration, 20 / 2 = 10, not the 19 intervals over it, which
  // would give 9.5.
  EXPECT_EQ(animation.GetKeyRate(), 10.0f);
  struct Row {
    float time, keyPosition;
  };
  // Positions are time times rate, held between key 0 and key 19: 0.25 s gives 2.5, while 1.95 s
  // gives 19.5 and is held at 19. Negative times and NaN give key 0.
  for (Row row : {Row{0.25f, 2.5f}, Row{1.95f, 19}, Row{5, 19}, Row{-1, 0}, Row{0, 0}, Row{1.9f, 19}, Row{1.0f, 10},
                  Row{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    ExpectCounting(SampleOf(animation, "hip", row.time), row.keyPosition, ("t = " + std::to_string(row.time)).c_str());
  }
}

TEST(SkeletalAnimation, ShortChannelsHoldTheirLastKey) {
  TSkeletalAnimation animation("walk", {Counting("one", 1), Counting("long", 20), Counting("short", 4)}, 2.0f);
  // The rate is that of the first channel with two keys or more.
  EXPECT_EQ(animation.GetKeyCount(), 20);
  // All channels share the animation's rate of 10, so 0.25 s is position 2.5 here too. A rate
  // taken from this channel's own four keys would be 2 and give 0.5. At 1 s, position 10 is past
  // the end and the last key, 3, holds.
  ExpectCounting(SampleOf(animation, "short", 0.25f), 2.5f, "short at 0.25 s");
  ExpectCounting(SampleOf(animation, "short", 1.0f), 3, "short at 1 s");
  for (float time : {-1.0f, 0.0f, 0.7f, 100.0f}) ExpectCounting(SampleOf(animation, "one", time), 0, "one key");

  // No channel has two keys, so there is no rate to take: count and rate are both 0, and sampling
  // still finds the channel and gives its only key.
  TSkeletalAnimation still("still", {Counting("a", 1), Counting("b", 1)}, 2.0f);
  EXPECT_EQ(still.GetKeyCount(), 0);
  EXPECT_EQ(still.GetKeyRate(), 0.0f);
  ExpectCounting(SampleOf(still, "b", 1.5f), 0, "still");
}

TEST(SkeletalAnimation, FindsTheFirstChannelOfTheExactName) {
  Channel second = Counting("hip", 20);
  // Only the translations differ from the first channel, so an x of 5 (0.5 s at 10 keys a second)
  // proves that the first was used and -7 would betray the second.
  second.translationKeys.assign(20, TVec3(-7, 0, 0));
  TSkeletalAnimation animation("walk", {Counting("hip", 20), second}, 2.0f);
  EXPECT_EQ(SampleOf(animation, "hip", 0.5f).translation, TVec3(5, 0, 0));
  Sample untouched;
  // A value no key holds, to show that a failed lookup leaves the outputs as they were. The lookup
  // fails because case counts: "Hip" is not "hip".
  untouched.translation = TVec3(9, 9, 9);
  EXPECT_FALSE(animation.SampleChannel("Hip", 0.5f, untouched.rotation, untouched.translation, untouched.scale));
  EXPECT_EQ(untouched.translation, TVec3(9, 9, 9));
}

TEST(SkeletalAnimation, FindChannelGivesTheFirstChannelThatEqualsTheName) {
  // Names of every length up to four over three letters, each twice in a
  // scrambled order; names with a NUL byte, which a TString ends at; an
  // empty name.
  std::vector<std::string> names;
  for (int length = 1; length <= 4; ++length) {
    int count = 1;
    for (int i = 0; i < length; ++i) count *= 3;
    // Reads n as a base 3 number, lowest digit first, so each n gives a different name: length 2
    // and n = 5 give digits 2 and 1, hence "Ab". Lengths 1 to 4 give 3 + 9 + 27 + 81 = 120 names.
    for (int n = 0; n < count; ++n) {
      std::string name;
      for (int i = 0, rest = n; i < length; ++i, rest /= 3) name += "abA"[rest % 3];
      names.push_back(name);
    }
  }
  const size_t distinct = names.size();
  // 37 shares no factor with 120, so the index visits each name exactly once: 0, 37, 74, 111, 28
  // and so on. The count is taken before the loop because names grows inside it.
  for (size_t i = 0; i < distinct; ++i) names.push_back(names[(i * 37) % distinct]);
  for (const char* tail : {"x", "y", "x"}) names.push_back(std::string("a\0", 2) + tail);
  names.push_back("");
  std::vector<Channel> channels;
  for (size_t i = 0; i < names.size(); ++i) {
    channels.push_back(Counting("", 1));
    // The string_view carries the full length, so the bytes after a NUL reach TString, which
    // decides what to make of them.
    channels.back().boneName = TString(std::string_view(names[i]));
  }
  const TSkeletalAnimation animation("many", channels, 1.0f);

  std::vector<std::string> queries = names;
  // "c" and "bbbbb" match no channel, while "abab", "a" and "aA" are among the generated names.
  // Either kind works, since the expected index is worked out for each query.
  for (const char* absent : {"c", "abab", "bbbbb", "a", "aA"}) queries.push_back(absent);
  queries.push_back(std::string("a\0z", 3));
  for (const std::string& query : queries) {
    const TString bone{std::string_view(query)};
    // A plain scan with TString's own equality gives the reference answer: the lowest matching
    // index, or -1 when none matches. FindChannel has to agree with it for duplicates, NUL names
    // and the empty name.
    int first = -1;
    for (size_t c = 0; c < channels.size() && first < 0; ++c)
      if (channels[c].boneName == bone) first = int(c);
    EXPECT_EQ(animation.FindChannel(bone), first) << query;
  }
}

TEST(SkeletalAnimation, AnimationsWithoutAKeyRateGiveKey0) {
  const float inf = std::numeric_limits<float>::infinity();
  // The last duration is above zero but so small that 20 keys over it exceed the float range.
  // Times above 0 then land on the last key, 19, and the others on key 0. The remaining durations
  // give key 0 at every time tried.
  for (float duration : {0.0f, -2.0f, inf, std::numeric_limits<float>::quiet_NaN(), 1e-44f}) {
    TSkeletalAnimation animation("walk", {Counting("hip", 20)}, duration);
    for (float time : {-1.0f, 0.0f, 0.5f, inf})
      ExpectCounting(SampleOf(animation, "hip", time), duration == 1e-44f && time > 0 ? 19 : 0,
                     ("duration " + std::to_string(duration)).c_str());
  }
}

TEST(SkeletalAnimation, LeavesOutChannelsWithTooFewKeys) {
  // Must exist before the animation is built, since the messages counted below come from building
  // it.
  LogCapture log;
  Channel shortTranslations = Counting("a", 3), shortScales = Counting("b", 3);
  shortTranslations.translationKeys.pop_back();
  shortScales.scaleKeys.pop_back();
  // Extra translation keys do no harm: a channel is left out when it has no rotations, or fewer
  // translations or scales than rotations.
  Channel longer = Counting("c", 3);
  longer.translationKeys.push_back(TVec3());
  TSkeletalAnimation animation("walk", {shortTranslations, Channel{"d", {}, {}, {}}, shortScales, longer}, 2.0f);
  ASSERT_EQ(animation.GetChannels().size(), 1u);
  EXPECT_EQ(animation.GetChannels()[0].boneName, TString("c"));
  EXPECT_FALSE(SampleOf(animation, "a", 1).found);
  EXPECT_FALSE(SampleOf(animation, "d", 1).found);
  EXPECT_EQ(log.Count("TSkeletalAnimation : walk leaves out the channel of a: 3 rotation, 2 translation, 3 scale keys"),
            1);
  EXPECT_EQ(log.Count("TSkeletalAnimation : walk leaves out the channel of d: 0 rotation, 0 translation, 0 scale keys"),
            1);
  EXPECT_EQ(log.Count("TSkeletalAnimation : walk leaves out the channel of b: 3 rotation, 3 translation, 2 scale keys"),
            1);
}

TEST(SkeletalAnimation, SavesAndBuildsBack) {
  TAssetManager manager;
  VxProtoBuf::P3dFile file = FigureFile();
  auto animation = TSkeletalAnimation::Create("models/test", file.skeletal_animations(0));
  ASSERT_TRUE(animation);
  // The asset is registered under the given prefix with the item's name in angle brackets, while
  // GetName gives the bare "Wave".
  EXPECT_EQ(manager.FindAsset("models/test<Wave>"), animation);
  VxProtoBuf::SkeletalAnimation saved;
  animation->Save(saved);
  auto again = TSkeletalAnimation::Create("models/again", Reparsed(saved));
  EXPECT_EQ(again->GetName(), TString("Wave"));
  EXPECT_EQ(again->GetDuration(), 2.0f);
  ASSERT_EQ(again->GetChannels().size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    const Channel& a = animation->GetChannels()[c];
    const Channel& b = again->GetChannels()[c];
    EXPECT_EQ(b.boneName, a.boneName);
    ASSERT_EQ(b.rotationKeys.size(), 4u);
    EXPECT_EQ(b.rotationKeys, a.rotationKeys);
    EXPECT_EQ(b.translationKeys, a.translationKeys);
    EXPECT_EQ(b.scaleKeys, a.scaleKeys);
  }
  // Longer translation or scale lists are saved as long as the rotations.
  AddChannel(*file.mutable_skeletal_animations(0), "Tail", {TQuat(0, 0, 0, 1)}, {TVec3(), TVec3(1, 0, 0)},
             {TVec3(1, 1, 1), TVec3(), TVec3()});
  // Tail has one rotation, two translations and three scales, so one key of each is what remains
  // after saving.
  VxProtoBuf::SkeletalAnimation trimmed;
  TSkeletalAnimation::Create("models/test", file.skeletal_animations(0))->Save(trimmed);
  ASSERT_EQ(trimmed.channels_size(), 3);
  EXPECT_EQ(trimmed.channels(2).translation_keys_size(), 1);
  EXPECT_EQ(trimmed.channels(2).scale_keys_size(), 1);
}

// An animation standing for another one.
class Wrapper : public TAnimation {
 public:
  explicit Wrapper(std::shared_ptr<TAsset> wrapped) : TAnimation("wrapper"), mWrapped(std::move(wrapped)) {}
  // CastTo3dAnimation gets from a wrapper to the animation behind it through this override; a null
  // here means there is nothing behind it.
  std::shared_ptr<TAsset> GetWrappedAsset() const override { return mWrapped; }
  float GetDuration() const override { return 0; }

 private:
  std::shared_ptr<TAsset> mWrapped;
};

TEST(SkeletalAnimation, IsA3dAnimation) {
  auto animation = std::make_shared<TSkeletalAnimation>("walk", std::vector<Channel>{Counting("hip", 2)}, 1.0f);
  EXPECT_EQ(animation->GetClassName(), TString("TSkeletalAnimation"));
  for (TClassId id : {TSkeletalAnimation::ClassId(), T3dAnimation::ClassId(), TAnimation::ClassId(), TAsset::ClassId()})
    EXPECT_TRUE(animation->CheckKindOf(id));
  // The keys came through the constructor, so loading succeeds without any file.
  EXPECT_TRUE(animation->Load());
  EXPECT_EQ(CastTo3dAnimation(animation), animation);
  // Two wrappers deep, so unwrapping has to repeat until it reaches the 3D animation. A wrapper
  // around null, or an animation of another kind, gives null.
  EXPECT_EQ(CastTo3dAnimation(std::make_shared<Wrapper>(std::make_shared<Wrapper>(animation))), animation);
  EXPECT_EQ(CastTo3dAnimation(std::make_shared<Wrapper>(nullptr)), nullptr);
  EXPECT_EQ(CastTo3dAnimation(std::make_shared<TKeyFramedAnimation>("flat", 100, 10)), nullptr);
}

}  // namespace
