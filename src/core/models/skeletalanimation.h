#pragma once
// Skeletal animations: per animated bone a channel of rotation, translation
// and scale keys, spaced evenly over the duration. A skinned model plays one
// through a TAnimationInstance; its skeleton samples each bone's channel at
// the instance's time (TSkeleton::ApplyAnimations).
//
// T3dAnimation is the kind all 3D animations share; TSkeletalAnimation is
// built complete from its message (or by an importer) and never changes.
#include <memory>
#include <vector>

#include "core/anim/animation.h"
#include "core/base/mathtypes.h"

class T3dAnimation : public TAnimation {
 public:
  static TClassId ClassId();

  using TAnimation::TAnimation;

  TString GetClassName() const override { return "T3dAnimation"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAnimation::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
};

// The animation as a 3D one (itself, or the animation it stands for); null
// when it is none.
std::shared_ptr<T3dAnimation> CastTo3dAnimation(const std::shared_ptr<TAnimation>& animation);

class TSkeletalAnimation : public T3dAnimation {
 public:
  static TClassId ClassId();

  // Key i is entry i of all three lists.
  struct TAnimationChannel {
    // The node name of the bone the channel drives.
    TString boneName;
    std::vector<TQuat> rotationKeys;
    std::vector<TVec3> translationKeys;
    std::vector<TVec3> scaleKeys;
  };

  // A channel without keys, or with fewer translation or scale keys than
  // rotation keys, is left out with a log line.
  TSkeletalAnimation(const TString& name, const std::vector<TAnimationChannel>& channels, float duration);

  // The animation of a message, registered as baseName<name>.
  static std::shared_ptr<TSkeletalAnimation> Create(const TString& baseName,
                                                    const VxProtoBuf::SkeletalAnimation& message);

  TString GetClassName() const override { return "TSkeletalAnimation"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || T3dAnimation::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  bool Load() override { return GetLoadState() == kAssetLoaded; }
  float GetDuration() const override { return mDuration; }
  // Three key lists of equal length per channel.
  void Save(VxProtoBuf::SkeletalAnimation& message) const override;

  // The pose of the first channel for the bone at the time (FindChannel,
  // then SampleChannelAt). false, with the outputs untouched, when no
  // channel drives the bone.
  virtual bool SampleChannel(const TString& bone, float time, TQuat& rotation, TVec3& translation, TVec3& scale) const;
  // The index of the first channel, in channel order, whose bone name equals
  // the bone's (TString's ==); -1 when there is none. A search of a sorted
  // index, so that a skeleton can bind all its bones at once (TSkeleton
  // binds each animation it plays once, then samples by index).
  virtual int FindChannel(const TString& bone) const;
  // The pose of channel `index` at the time (seconds, held within 0 and
  // the duration): keys either side blended, rotations by Slerp; the last key
  // is held. A channel of one key, or an animation whose duration is not
  // above 0 or not finite, gives key 0. false, with the outputs untouched,
  // for an index that is no channel.
  virtual bool SampleChannelAt(int index, float time, TQuat& rotation, TVec3& translation, TVec3& scale) const;
  // Keys per second: the key count over the duration (key i sits at
  // i · duration / count).
  virtual float GetKeyRate() const;
  // The rotation keys of the first channel with at least two; 0 when none has.
  int GetKeyCount() const { return mKeyCount; }
  const std::vector<TAnimationChannel>& GetChannels() const { return mChannels; }

 private:
  std::vector<TAnimationChannel> mChannels;
  // Channel indices by bone name (byte length, then TString::Compare), equal
  // names in channel order.
  std::vector<int> mChannelsByName;
  float mDuration;
  int mKeyCount = 0;
};
