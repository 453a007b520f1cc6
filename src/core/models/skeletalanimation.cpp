/*
 * Builds bone animations from key lists or messages, writes them back to messages, and gives a
 * bone's pose at a time. Create copies a message into channels and hands them to the constructor,
 * which drops incomplete channels, picks the key count that sets the timing, and sorts an index of
 * bone names. FindChannel searches that index, and SampleChannelAt blends the two keys around the
 * time. Channels stay as constructed, so an index from FindChannel can be kept and reused for
 * sampling.
 */
#include "core/models/skeletalanimation.h"

#include <algorithm>
#include <cmath>

#include "core/base/log.h"
#include "core/models/modelitem.h"
#include "core/proto/skeletalanimation.pb.h"
#include "core/render/protoconvert.h"

namespace {

// An order whose equal names are exactly those TString's == finds equal:
// equal byte lengths and Compare giving 0.
bool NameBefore(const TString& a, const TString& b) {
  // Length decides first, so "Hip" comes before "Able". The sort in the constructor and the search
  // in FindChannel must both use this order, or the search would miss names.
  if (a.ByteLength() != b.ByteLength()) return a.ByteLength() < b.ByteLength();
  return a.Compare(b) < 0;
}

}  // namespace

TClassId T3dAnimation::ClassId() {
  // The address is the id and the value is never read. Each class needs a static of its own to be
  // told apart.
  static const char id = 0;
  return &id;
}

TClassId TSkeletalAnimation::ClassId() {
  static const char id = 0;
  return &id;
}

std::shared_ptr<T3dAnimation> CastTo3dAnimation(const std::shared_ptr<TAnimation>& animation) {
  // As CastTo2dAnimation: bounded, so that a loop of animations standing for
  // one another cannot hold it.
  std::shared_ptr<TAnimation> current = animation;
  // At most 16 animations are looked at, the given one included; a longer chain gives null, as
  // does a null start.
  for (int depth = 0; current && depth < 16; ++depth) {
    if (current->CheckKindOf(T3dAnimation::ClassId())) return std::dynamic_pointer_cast<T3dAnimation>(current);
    // A wrapped asset that is null or no animation makes this null, which ends the loop.
    current = std::dynamic_pointer_cast<TAnimation>(current->GetWrappedAsset());
  }
  return nullptr;
}

TSkeletalAnimation::TSkeletalAnimation(const TString& name, const std::vector<TAnimationChannel>& channels,
                                       float duration)
    : T3dAnimation(name), mDuration(duration) {
  mChannels.reserve(channels.size());
  for (const TAnimationChannel& channel : channels) {
    // The rotation keys set the channel's length. With 3 rotation keys, 5 translation keys pass
    // and the surplus is not sampled, but 2 scale keys drop the channel, since sampling reads all
    // three lists at one index.
    const size_t keys = channel.rotationKeys.size();
    if (keys == 0 || channel.translationKeys.size() < keys || channel.scaleKeys.size() < keys) {
      WriteLog("TSkeletalAnimation : %s leaves out the channel of %s: %d rotation, %d translation, %d scale keys", name,
               channel.boneName, int(keys), int(channel.translationKeys.size()), int(channel.scaleKeys.size()));
      continue;
    }
    mChannels.push_back(channel);
    // One count times every channel. Channels of 1, 30 and 20 keys give 30, as a single key has no
    // spacing to offer.
    if (mKeyCount == 0 && keys >= 2) mKeyCount = static_cast<int>(keys);
  }
  mChannelsByName.resize(mChannels.size());
  for (size_t i = 0; i < mChannels.size(); ++i) mChannelsByName[i] = static_cast<int>(i);
  // Stable, so that equal names stay in channel order and the search lands on the first of them.
  // Indices are sorted instead of the channels, which keep their order for Save and for callers.
  std::stable_sort(mChannelsByName.begin(), mChannelsByName.end(),
                   [this](int a, int b) { return NameBefore(mChannels[a].boneName, mChannels[b].boneName); });
  SetLoadState(kAssetLoaded);
}

std::shared_ptr<TSkeletalAnimation> TSkeletalAnimation::Create(const TString& baseName,
                                                               const VxProtoBuf::SkeletalAnimation& message) {
  std::vector<TAnimationChannel> channels(message.channels_size());
  for (int c = 0; c < message.channels_size(); ++c) {
    const VxProtoBuf::SkeletalAnimation_AnimationChannel& source = message.channels(c);
    TAnimationChannel& channel = channels[c];
    channel.boneName = TString(source.bone_name());
    channel.rotationKeys.resize(source.rotation_keys_size());
    channel.translationKeys.resize(source.translation_keys_size());
    channel.scaleKeys.resize(source.scale_keys_size());
    // The lists were given their own sizes above, so the constructor can still see a short one;
    // the checks here only keep the reads inside the message.
    for (int i = 0; i < source.rotation_keys_size(); ++i) {
      FromProto(source.rotation_keys(i), channel.rotationKeys[i]);
      if (i < source.translation_keys_size()) FromProto(source.translation_keys(i), channel.translationKeys[i]);
      if (i < source.scale_keys_size()) FromProto(source.scale_keys(i), channel.scaleKeys[i]);
    }
  }
  const TString name(message.name());
  auto animation = std::make_shared<TSkeletalAnimation>(name, channels, message.duration());
  RegisterModelItem(baseName, name, animation);
  return animation;
}

void TSkeletalAnimation::Save(VxProtoBuf::SkeletalAnimation& message) const {
  message.set_name(GetName().CStr(), GetName().ByteLength());
  message.set_duration(GetDuration());
  for (const TAnimationChannel& channel : mChannels) {
    VxProtoBuf::SkeletalAnimation_AnimationChannel& target = *message.add_channels();
    target.set_bone_name(channel.boneName.CStr(), channel.boneName.ByteLength());
    // One index may run through all three lists because the constructor kept only channels with at
    // least as many translation and scale keys as rotation keys. Surplus keys are not written.
    for (size_t i = 0; i < channel.rotationKeys.size(); ++i) {
      ToProto(channel.rotationKeys[i], *target.add_rotation_keys());
      ToProto(channel.translationKeys[i], *target.add_translation_keys());
      ToProto(channel.scaleKeys[i], *target.add_scale_keys());
    }
  }
}

// 30 keys over 2 seconds give 15 keys a second. Key 29 then sits at about 1.93 seconds and is held
// to the end.
float TSkeletalAnimation::GetKeyRate() const { return static_cast<float>(mKeyCount) / GetDuration(); }

int TSkeletalAnimation::FindChannel(const TString& bone) const {
  auto first = std::lower_bound(
      mChannelsByName.begin(), mChannelsByName.end(), bone,
      [this](int channel, const TString& name) { return NameBefore(mChannels[channel].boneName, name); });
  // The search stops at the first name not before the bone's, which may be a different name or the
  // end.
  if (first == mChannelsByName.end() || !(mChannels[*first].boneName == bone)) return -1;
  return *first;
}

bool TSkeletalAnimation::SampleChannel(const TString& bone, float time, TQuat& rotation, TVec3& translation,
                                       TVec3& scale) const {
  // The -1 of an unknown bone fails the index check there, which gives false.
  return SampleChannelAt(FindChannel(bone), time, rotation, translation, scale);
}

bool TSkeletalAnimation::SampleChannelAt(int index, float time, TQuat& rotation, TVec3& translation,
                                         TVec3& scale) const {
  if (index < 0 || index >= static_cast<int>(mChannels.size())) return false;
  const TAnimationChannel* channel = &mChannels[index];
  auto key = [&](int k) {
    rotation = channel->rotationKeys[k];
    translation = channel->translationKeys[k];
    scale = channel->scaleKeys[k];
    return true;
  };
  const int count = static_cast<int>(channel->rotationKeys.size());
  const float duration = GetDuration();
  // Without a duration the key rate is infinite and every position undefined.
  if (count <= 1 || !(duration > 0) || !std::isfinite(duration)) return key(0);

  // The second test is written as a negation so that a NaN time, like a negative one, becomes 0.
  float t = time >= duration ? duration : time;
  if (!(t > 0)) t = 0;
  float x = t * GetKeyRate();
  // A duration too small for the key rate to be finite: the start.
  if (!(x >= 0)) x = 0;
  // Also keeps k0 + 1 below a valid key. The key rate comes from the whole animation, so a channel
  // with fewer keys than its count arrives here early and holds its last key.
  if (x >= float(count - 1)) return key(count - 1);
  // x is not negative, so the cast rounds down. With 30 keys over 2 seconds, time 0.5 gives x =
  // 7.5: halfway between keys 7 and 8.
  const int k0 = static_cast<int>(x);
  const float f = x - float(k0);
  Slerp(rotation, channel->rotationKeys[k0], channel->rotationKeys[k0 + 1], f);
  translation = channel->translationKeys[k0] * (1 - f) + channel->translationKeys[k0 + 1] * f;
  scale = channel->scaleKeys[k0] * (1 - f) + channel->scaleKeys[k0 + 1] * f;
  return true;
}
