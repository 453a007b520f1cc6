/*
 * Plays an animated texture's timelines on a sprite and puts the sprite's frame on the texture
 * before the base class uses it. FrameMove updates the playing instance and copies its frame into
 * mFrame; ShowFrame later hands mFrame to the texture, whose current frame other sprites may have
 * changed since. Drawing, measuring and hit-testing therefore call ShowFrame before the TSprite
 * method of the same name.
 */
#include "core/anim/animatedsprite.h"

#include "core/anim/animatedtexture.h"

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer) { return std::make_shared<TAnimatedSprite>(layer); }

std::shared_ptr<TAnimatedSprite> CastToAnimatedSprite(const std::shared_ptr<TSprite>& sprite) {
  if (!sprite || !sprite->IsKindOf(TAnimatedSprite::ClassId())) return nullptr;
  return std::static_pointer_cast<TAnimatedSprite>(sprite);
}

TAnimatedSprite::~TAnimatedSprite() { StopAnimation(); }

void TAnimatedSprite::ShowFrame() {
  if (mAnimatedTexture) mAnimatedTexture->SetFrame(mFrame);
}

// A texture not yet loaded gets mFrame = 0 directly, because SetFrame asks for its frame count and
// that would load it on the spot. A null texture leaves mFrame as it was.
void TAnimatedSprite::SetTexture(const std::shared_ptr<TTexture>& texture) {
  TSprite::SetTexture(texture);
  mAnimatedTexture = CastToAnimatedTexture(texture);
  if (!texture) return;
  // A texture still queued is not waited for here: the sprite sets its frame
  // on it before each draw.
  if (mAnimatedTexture && mAnimatedTexture->GetLoadState() == kAssetNotLoaded)
    mFrame = 0;
  else
    SetFrame(0);
}

void TAnimatedSprite::SetFrame(int index) {
  if (index < -1) return;
  mFrame = index;
  if (mAnimatedTexture && index < mAnimatedTexture->GetFrameCount()) mAnimatedTexture->SetFrame(index);
}

int TAnimatedSprite::GetFrameCount() { return mAnimatedTexture ? mAnimatedTexture->GetFrameCount() : 1; }

void TAnimatedSprite::SetClock(const std::shared_ptr<TClock>& clock) {
  mClock = clock;
  if (mInstance) mInstance->SetClock(clock);
}

void TAnimatedSprite::StartAnimation(const std::shared_ptr<TAnimation>& animation) {
  if (!animation) {
    StopAnimation();
    return;
  }
  mInstance = T2dAnimationInstance::Create(animation, mClock);
}

void TAnimatedSprite::PlayAnimation(const TString& name) {
  if (mAnimatedTexture) StartAnimation(mAnimatedTexture->GetAnimation(name));
}

void TAnimatedSprite::StopAnimation() {
  if (!mInstance) return;
  mInstance->Stop();
  mInstance.reset();
}

bool TAnimatedSprite::IsAnimating(int depth) const {
  if (mInstance && mInstance->IsPlaying()) return true;
  if (depth == 0) return false;
  // Depth 1 looks at the direct children; a negative depth moves away from 0 and so walks down to
  // the leaves.
  for (const std::shared_ptr<TSprite>& child : GetChildren()) {
    std::shared_ptr<TAnimatedSprite> animated = CastToAnimatedSprite(child);
    if (animated && animated->IsAnimating(depth - 1)) return true;
  }
  return false;
}

void TAnimatedSprite::FrameMove(const TDrawParams& parent, int depth) {
  // A Lua key frame may drop the sprite's other references while it plays.
  std::shared_ptr<TSprite> keep = weak_from_this().lock();
  // The local copy keeps the instance alive through Update, since a key frame may stop or replace
  // the animation and so reset mInstance.
  if (std::shared_ptr<T2dAnimationInstance> instance = mInstance) {
    instance->Update();
    SetFrame(instance->GetCurrentFrame());
  }
  TSprite::FrameMove(parent, depth);
}

void TAnimatedSprite::Draw(const TDrawParams& parent, int depth) {
  ShowFrame();
  TSprite::Draw(parent, depth);
}

void TAnimatedSprite::DrawSelf(const TDrawParams& combined) {
  // Children drawn behind the sprite may share its texture.
  ShowFrame();
  TSprite::DrawSelf(combined);
}

void TAnimatedSprite::GetBounds(TRect& out, const TDrawParams& parent, int depth) {
  TDrawParams placed = parent;
  bool offsetSet = false;
  const TAnimFrame* frame = mAnimatedTexture ? mAnimatedTexture->GetFrameInfo(mFrame) : nullptr;
  if (frame) {
    if (frame->HasTransform()) placed.transform = frame->GetMatrix() * placed.transform;
    TDrawParams& own = GetDrawParams();
    // An origin already set on the sprite wins over the registration point, as in
    // TAnimatedTexture::Draw. Otherwise the flag is set just for the base call; clearing it
    // afterwards leaves the origin value behind.
    if (!(own.flags & kDrawByOrigin)) {
      own.flags |= kDrawByOrigin;
      own.origin = TVec2(float(frame->regx), float(frame->regy));
      offsetSet = true;
    }
  }
  ShowFrame();
  TSprite::GetBounds(out, placed, depth);
  if (offsetSet) GetDrawParams().flags &= ~kDrawByOrigin;
}

bool TAnimatedSprite::HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold, int depth) {
  ShowFrame();
  return TSprite::HitTest(point, parent, alphaThreshold, depth);
}
