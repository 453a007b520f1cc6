#pragma once
// TAnimatedSprite: a sprite whose texture is an animated texture. It keeps
// the frame it shows and plays one timeline of its texture at a time on a
// clock it is given; every frame move advances the playing, and the draw
// shows the frame it left.
// Since sprites share animated textures, the sprite makes its texture show
// its own frame whenever it draws, measures or hit-tests.
#include <memory>

#include "core/anim/animationinstance.h"
#include "core/sprites/sprite.h"

class TAnimatedTexture;
class TClock;

class TAnimatedSprite : public TSprite {
 public:
  QZ_CLASS_IDENTITY(TAnimatedSprite, TSprite, &TAnimatedSprite::Create)
  static std::shared_ptr<TAnimatedSprite> Create(int layer);

  explicit TAnimatedSprite(int layer) : TSprite(layer) {}
  // Stops a playing animation.
  ~TAnimatedSprite() override;

  // Draws with the texture on the sprite's frame.
  void Draw(const TDrawParams& parent, int depth) override;
  // Advances the playing (its key frames and their commands, its end), also
  // while the sprite is hidden, then steps the children.
  void FrameMove(const TDrawParams& parent, int depth) override;
  // With the frame's transform and registration point, as it is drawn.
  void GetBounds(TRect& out, const TDrawParams& parent, int depth) override;
  bool HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold, int depth) override;
  // An animated texture shows frame 0; any other texture only keeps frame
  // numbers.
  void SetTexture(const std::shared_ptr<TTexture>& texture) override;
  void DrawSelf(const TDrawParams& combined) override;

  // Below -1 is ignored; a frame the texture does not have is kept but not
  // shown (the texture keeps its frame).
  virtual void SetFrame(int index);
  virtual int GetFrame() const { return mFrame; }
  // The texture's frame count; 1 without an animated texture.
  virtual int GetFrameCount();

  // A playing animation goes on from the same time on the new clock (it is
  // rewound, which is logged when it had played).
  void SetClock(const std::shared_ptr<TClock>& clock);
  const std::shared_ptr<TClock>& GetClock() const { return mClock; }
  // A new playing replaces the old one; null stops.
  void StartAnimation(const std::shared_ptr<TAnimation>& animation);
  // The texture's timeline of that name; a name it does not have stops.
  void PlayAnimation(const TString& name);
  // The sprite keeps its frame.
  void StopAnimation();
  // This sprite playing, or with depth, an animated child down that many
  // levels (negative: all); only animated children are descended into.
  bool IsAnimating(int depth) const;

  const std::shared_ptr<T2dAnimationInstance>& GetInstance() const { return mInstance; }
  const std::shared_ptr<TAnimatedTexture>& GetAnimatedTexture() const { return mAnimatedTexture; }

 private:
  void ShowFrame();

  int32_t mFrame = 0;
  std::shared_ptr<TAnimatedTexture> mAnimatedTexture;
  std::shared_ptr<T2dAnimationInstance> mInstance;
  std::shared_ptr<TClock> mClock;
};

// The sprite as an animated sprite; null for another kind.
std::shared_ptr<TAnimatedSprite> CastToAnimatedSprite(const std::shared_ptr<TSprite>& sprite);
