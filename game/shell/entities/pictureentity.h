#pragma once
// The picture entities: a picture that moves, fades and scales on its own in
// timed steps (C_PictureEntity), a picture stepped on every draw and drawn
// centred (C_PictureStaticEntity), and a picture cut to a visible width
// (C_PictureCutEntity).
#include <cstdint>
#include <memory>

#include "game/shell/entities/entity.h"

class TClock;
class TFxSprite;
class TTexture;

class C_PictureEntity : public C_Entity {
 public:
  // Steps at most once per step interval: alpha, scale (0..2), then the
  // motion towards the end position: at the end, back to the start with loop
  // motion, else stop there. Horizontal motion with end x 0 is free; with
  // horizontal wrap it wraps past x 800 to 0. An attached effect takes its
  // frame move.
  void Step(uint32_t time) override;
  // Draws at the position and scale before the last step, with the alpha
  // after it; with horizontal wrap a second copy 800 pixels to the left. An
  // attached effect is drawn last.
  void Draw(uint32_t time) override;

  // A particle effect drawn with the picture, placed by its render offset
  // (scenes give the entity's position). Attaching another drops the
  // previous effect's child effects. The shared effect task takes the clock.
  // Copies of the entity share the effect.
  void AttachEffect(const TString& file, const TVec3& offset, bool visible, const std::shared_ptr<TClock>& clock);
  // Nothing without an effect.
  void SetEffectVisible(bool visible);
  const std::shared_ptr<TFxSprite>& GetEffect() const { return mEffect; }

  C_PictureEntity& SetValue(int32_t value) { mValue = value; return *this; }
  int32_t GetValue() const { return mValue; }
  C_PictureEntity& SetSecondValue(int32_t value) { mSecondValue = value; return *this; }
  int32_t GetSecondValue() const { return mSecondValue; }
  C_PictureEntity& SetLoopMotion(bool on) { mLoopMotion = on; return *this; }
  bool HasLoopMotion() const { return mLoopMotion; }
  C_PictureEntity& SetHorizontalWrap(bool on) { mHorizontalWrap = on; return *this; }
  bool HasHorizontalWrap() const { return mHorizontalWrap; }
  // Milliseconds between steps; 0 steps on every draw.
  C_PictureEntity& SetStepInterval(uint32_t ms) { mStepInterval = ms; return *this; }
  uint32_t GetStepInterval() const { return mStepInterval; }
  // Drawn over the picture while the flag is set.
  void SetSecondPicture(const std::shared_ptr<TTexture>& picture) { mSecondPicture = picture; }
  void SetSecondPictureShown(bool shown) { mSecondPictureShown = shown; }

 private:
  void StepMotion();

  C_StepTrace mTrace;
  std::shared_ptr<TTexture> mSecondPicture;
  int32_t mValue = -1;
  int32_t mSecondValue = -1;
  bool mSecondPictureShown = false;
  bool mLoopMotion = false;
  bool mHorizontalWrap = false;
  uint32_t mLastStepTime = 0;  // 0: not stepped yet
  uint32_t mStepInterval = 0;
  std::shared_ptr<TFxSprite> mEffect;
};

class C_PictureStaticEntity : public C_Entity {
 public:
  // Unless frozen, steps alpha, motion (wrapping past 800 and 600 to 0) and
  // rotation.
  void Step(uint32_t time) override;
  // Draws centred on the position.
  void Draw(uint32_t time) override;
};

class C_PictureCutEntity : public C_PictureEntity {
 public:
  // Makes the cut picture: the left width pixels of the picture (a negative
  // width counts as 0).
  virtual void SetVisibleWidth(float width);
  virtual float GetVisibleWidth() const { return mVisibleWidth; }
  // Steps the alpha.
  void Step(uint32_t time) override;
  // Draws the cut picture with its top-left corner at the position.
  void Draw(uint32_t time) override;
  std::shared_ptr<TTexture> GetCutTexture() const { return mCutTexture; }

 private:
  std::shared_ptr<TTexture> mCutTexture;
  float mVisibleWidth = 0;
};
