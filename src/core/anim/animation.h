#pragma once
// Animations as assets. TAnimation is a named animation asset with a
// duration; its 2D branch T2dAnimation is a timeline of key frames, and
// TKeyFramedAnimation is the timeline read from animation descriptions. A key
// frame shows one frame of an animated texture for a time and may carry a
// command: jump to another key frame, switch to another timeline, or run a
// line of Lua. The 3D skeletal animations derive from TAnimation too.
//
// A TKeyFramedAnimation is built complete by its reader and never loaded
// through the loader; it is held by shared pointers, not registered.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/assets/asset.h"
#include "core/base/tstring.h"

namespace VxProtoBuf {
class SkeletalAnimation;
}

enum T2dKeyFrameCommand : int32_t {
  kCommandNone = 0,
  kCommandJumpTo = 1,    // argument: a key-frame index, alone or followed by ";" and the target's name
  kCommandSwitchTo = 2,  // argument: texture name, "<", timeline name, ">"
  kCommandLua = 3,       // argument: a chunk of Lua
};

struct T2dKeyFrame {
  int32_t duration = 0;  // milliseconds; -1 pauses the playing
  int32_t frame = 0;     // frame of the animated texture; -1 shows none
  int32_t command = kCommandNone;
  TString name;          // target of jumps by name
  TString argument;
};

class TAnimation : public TAsset {
 public:
  static TClassId ClassId();

  explicit TAnimation(const TString& name) : mName(name) {}

  TString GetClassName() const override { return "TAnimation"; }
  // Its own kinds, else the kinds of the animation it stands for.
  bool IsKindOf(TClassId id) const override;
  bool CheckKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
  // The animation asset this one stands for; none here.
  virtual std::shared_ptr<TAsset> GetWrappedAsset() const { return nullptr; }
  // Seconds.
  virtual float GetDuration() const = 0;
  // Writes a skeletal animation into its message; other kinds write nothing.
  virtual void Save(VxProtoBuf::SkeletalAnimation&) const {}

  const TString& GetName() const { return mName; }

 private:
  TString mName;
};

class T2dAnimation : public TAnimation {
 public:
  static TClassId ClassId();

  using TAnimation::TAnimation;

  TString GetClassName() const override { return "T2dAnimation"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAnimation::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  virtual const std::vector<T2dKeyFrame>& GetKeyFrames() const = 0;
  // The time (ms) the reader gave key frames that name none.
  virtual int32_t GetFrameTime() const = 0;
};

class TKeyFramedAnimation : public T2dAnimation {
 public:
  static TClassId ClassId();

  // The total time counts as an unsigned number of milliseconds.
  TKeyFramedAnimation(const TString& name, int32_t totalTimeMs, int32_t frameTimeMs);

  TString GetClassName() const override { return "TKeyFramedAnimation"; }
  bool IsKindOf(TClassId id) const override {
    return id == ClassId() || id == T2dAnimation::ClassId() || TAnimation::IsKindOf(id);
  }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  float GetDuration() const override { return mDuration; }
  const std::vector<T2dKeyFrame>& GetKeyFrames() const override { return mKeyFrames; }
  int32_t GetFrameTime() const override { return mFrameTime; }

  void AddKeyFrame(const T2dKeyFrame& keyFrame) { mKeyFrames.push_back(keyFrame); }
  // The index of the first key frame of that name (exact case), or -1.
  int FindKeyFrame(const TString& name) const;
  // Once all key frames are in: a jump whose argument does not begin with a
  // digit names its target; it becomes "<index>;<name>" (index 0, logged,
  // when no key frame has the name).
  void ResolveJumpTargets();

 private:
  std::vector<T2dKeyFrame> mKeyFrames;
  float mDuration;
  int32_t mFrameTime;
};

// The animation as a 2D one (itself, or the animation it stands for); null
// when it is none.
std::shared_ptr<T2dAnimation> CastTo2dAnimation(const std::shared_ptr<TAnimation>& animation);
