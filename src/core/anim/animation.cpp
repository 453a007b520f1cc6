/*
 * Gives the animation classes their run-time kinds, finds the 2D animation behind a wrapper and
 * turns jumps by name into jumps by index. A kind is the address of a static inside its class's
 * ClassId, so only its identity counts. Key frames must all be added before ResolveJumpTargets
 * runs, or a jump forward would not find its target.
 */
#include "core/anim/animation.h"

#include "core/base/log.h"

TClassId TAnimation::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId T2dAnimation::ClassId() {
  static const char id = 0;
  return &id;
}

TClassId TKeyFramedAnimation::ClassId() {
  static const char id = 0;
  return &id;
}

bool TAnimation::IsKindOf(TClassId id) const {
  if (id == ClassId() || TAsset::IsKindOf(id)) return true;
  std::shared_ptr<TAsset> wrapped = GetWrappedAsset();
  return wrapped && wrapped->IsKindOf(id);
}

TKeyFramedAnimation::TKeyFramedAnimation(const TString& name, int32_t totalTimeMs, int32_t frameTimeMs)
    : T2dAnimation(name),
      mDuration(static_cast<float>(static_cast<uint32_t>(totalTimeMs)) / 1000.0f),
      mFrameTime(frameTimeMs) {}

int TKeyFramedAnimation::FindKeyFrame(const TString& name) const {
  for (size_t i = 0; i < mKeyFrames.size(); ++i)
    if (mKeyFrames[i].name == name) return static_cast<int>(i);
  return -1;
}

void TKeyFramedAnimation::ResolveJumpTargets() {
  for (T2dKeyFrame& keyFrame : mKeyFrames) {
    if (keyFrame.command != kCommandJumpTo) continue;
    const char first = keyFrame.argument.CStr()[0];
    if (first >= '0' && first <= '9') continue;
    int index = FindKeyFrame(keyFrame.argument);
    if (index == -1) {
      WriteLog("Frame name not found: %s", keyFrame.argument);
      index = 0;
    }
    // A jump to "loop" at index 3 becomes "3;loop". The leading digit also makes a second call
    // leave it alone.
    keyFrame.argument = TString::Format("%d;", index) + keyFrame.argument;
  }
}

std::shared_ptr<T2dAnimation> CastTo2dAnimation(const std::shared_ptr<TAnimation>& animation) {
  // A chain of animations standing for one another ends at the first that is
  // not an animation; the walk is bounded so that a loop cannot hold it.
  std::shared_ptr<TAnimation> current = animation;
  for (int depth = 0; current && depth < 16; ++depth) {
    // IsKindOf also says yes for a wrapper around a 2D animation, which must not be cast itself;
    // TAnimation's CheckKindOf leaves the wrapped asset out.
    if (current->CheckKindOf(T2dAnimation::ClassId())) return std::static_pointer_cast<T2dAnimation>(current);
    std::shared_ptr<TAsset> wrapped = current->GetWrappedAsset();
    if (!wrapped || !wrapped->IsKindOf(TAnimation::ClassId())) return nullptr;
    current = std::static_pointer_cast<TAnimation>(wrapped);
  }
  return nullptr;
}
