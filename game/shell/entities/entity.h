#pragma once
// C_Entity: a picture that a game screen places on the 800 x 600 game area:
// a background, a findable item, a hotspot, a puzzle piece, a button. A plain
// value kept by the screens in vectors, built from a SceneElement, drawn once
// per frame with the screen's clock time, hit-tested through its picture's
// rectangle or through its click mask. Copies share the picture.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "game/shell/entities/maskref.h"

class TTexture;
struct SceneElement;

// What an entity's last step moved. A moving picture or button is shown
// where its last step began, one step behind its state (with the step's
// alpha), unless something has moved it since: the step once ran inside the
// draw, after the picture was placed, so a motion's first frame shows the
// start and its last the end, and the pictures the game shows stay those it
// always showed now that the step runs in the frame move.
struct C_StepTrace {
  TVec2 from, to;
  float scaleFrom = 1, scaleTo = 1;
  bool set = false;

  void Begin(const TVec2& position, float scale) {
    from = position;
    scaleFrom = scale;
  }
  void End(const TVec2& position, float scale) {
    to = position;
    scaleTo = scale;
    set = true;
  }
  TVec2 Position(const TVec2& now) const { return set && now == to ? from : now; }
  float Scale(float now) const { return set && now == scaleTo ? scaleFrom : now; }
};

class C_Entity {
 public:
  C_Entity() = default;
  virtual ~C_Entity() = default;
  C_Entity(const C_Entity&) = default;
  C_Entity& operator=(const C_Entity&) = default;

  // Steps the entity for the clock time in milliseconds (alpha, motion,
  // frames, the click sound): once a frame, from its screen's frame move,
  // for every entity the frame shows. Nothing by default.
  virtual void Step(uint32_t time) { (void)time; }
  // Draws the entity as its steps left it; inside a 2D block. Drawing changes
  // nothing, so a frame drawn or not plays the same.
  virtual void Draw(uint32_t time) = 0;

  // The fields a builder takes from an element row (speed as given; scenes
  // divide it by 100 themselves).
  void SetFromElement(const SceneElement& element);

  C_Entity& SetHidden(bool hidden) { mHidden = hidden; return *this; }
  bool IsHidden() const { return mHidden; }
  C_Entity& SetPosition(const TVec2& p) { mPosition = p; return *this; }
  const TVec2& GetPosition() const { return mPosition; }
  C_Entity& SetStartPosition(const TVec2& p) { mStartPosition = p; return *this; }
  const TVec2& GetStartPosition() const { return mStartPosition; }
  C_Entity& SetEndPosition(const TVec2& p) { mEndPosition = p; return *this; }
  const TVec2& GetEndPosition() const { return mEndPosition; }
  C_Entity& SetSpeedX(float speed) { mSpeedX = speed; return *this; }
  C_Entity& SetSpeedY(float speed) { mSpeedY = speed; return *this; }
  float GetSpeedX() const { return mSpeedX; }
  float GetSpeedY() const { return mSpeedY; }
  C_Entity& SetAlpha(float alpha) { mAlpha = alpha; return *this; }
  float GetAlpha() const { return mAlpha; }
  C_Entity& SetAlphaSpeed(float speed) { mAlphaSpeed = speed; return *this; }
  float GetAlphaSpeed() const { return mAlphaSpeed; }
  C_Entity& SetRotation(float radians) { mRotation = radians; return *this; }
  float GetRotation() const { return mRotation; }
  C_Entity& SetRotationSpeed(float speed) { mRotationSpeed = speed; return *this; }
  float GetRotationSpeed() const { return mRotationSpeed; }
  // 0 none, 1 vertical, 2 both, 3 horizontal.
  C_Entity& SetFlipMode(int32_t mode) { mFlipMode = mode; return *this; }
  int32_t GetFlipMode() const { return mFlipMode; }
  C_Entity& SetScale(float scale) { mScale = scale; return *this; }
  float GetScale() const { return mScale; }
  C_Entity& SetScaleSpeed(float speed) { mScaleSpeed = speed; return *this; }
  float GetScaleSpeed() const { return mScaleSpeed; }
  C_Entity& SetId(int32_t id) { mId = id; return *this; }
  int32_t GetId() const { return mId; }
  C_Entity& SetInteractive(bool on) { mInteractive = on; return *this; }
  bool IsInteractive() const { return mInteractive; }
  C_Entity& SetCode(int32_t code) { mCode = code; return *this; }
  int32_t GetCode() const { return mCode; }
  C_Entity& SetSubCode(int32_t code) { mSubCode = code; return *this; }
  int32_t GetSubCode() const { return mSubCode; }
  C_Entity& SetElementFlag(uint8_t flag) { mElementFlag = flag; return *this; }
  uint8_t GetElementFlag() const { return mElementFlag; }
  C_Entity& SetDisabled(bool disabled) { mDisabled = disabled; return *this; }
  bool IsDisabled() const { return mDisabled; }
  C_Entity& SetSelected(bool selected) { mSelected = selected; return *this; }
  bool IsSelected() const { return mSelected; }
  C_Entity& SetTag(int32_t tag) { mTag = tag; return *this; }
  int32_t GetTag() const { return mTag; }
  C_Entity& SetGroup(int32_t group) { mGroup = group; return *this; }
  int32_t GetGroup() const { return mGroup; }
  C_Entity& SetKind(int32_t kind) { mKind = kind; return *this; }
  int32_t GetKind() const { return mKind; }
  C_Entity& SetFrozen(bool frozen) { mFrozen = frozen; return *this; }
  bool IsFrozen() const { return mFrozen; }
  C_Entity& SetName(const TString& name) { mName = name; return *this; }
  const TString& GetName() const { return mName; }
  C_Entity& SetSoundName(const TString& name) { mSoundName = name; return *this; }
  const TString& GetSoundName() const { return mSoundName; }

  // The picture: an asset name fetched through the texture layer, or a
  // texture handed over. The name also names the click mask (name +
  // "_mask.raw").
  void SetPicturePath(const TString& name);
  void SetPicture(const std::shared_ptr<TTexture>& picture) { mPicture = picture; }
  const TString& GetPicturePath() const { return mPictureName; }
  std::shared_ptr<TTexture> GetPicture() const { return mPicture; }
  // The picture's size in pixels; 0 without a picture.
  int32_t GetPictureWidth() const;
  int32_t GetPictureHeight() const;
  // trunc(x), trunc(y), trunc(x + width), trunc(y + height).
  TRect GetRect() const;
  // Half-open: the left and top edges are inside, the right and bottom not.
  bool ContainsPoint(const TPoint& point) const;
  TVec2 GetHalfSize() const;

  // The click mask, as loaded by LoadEntityMask.
  const C_MaskRef& GetMask() const { return mMask; }
  void SetMask(const C_MaskRef& mask) { mMask = mask; }

 protected:
  // alpha += alpha speed, kept within 0..1.
  void StepAlpha();

  std::shared_ptr<TTexture> mPicture;
  C_MaskRef mMask;
  TString mPictureName;
  TString mSoundName;
  TString mName;
  int32_t mId = 0;
  TVec2 mPosition;
  TVec2 mEndPosition;
  TVec2 mStartPosition;
  bool mHidden = false;
  bool mFrozen = false;
  bool mInteractive = false;
  float mSpeedX = 0, mSpeedY = 0;
  float mAlpha = 1;
  float mAlphaSpeed = 0;
  float mRotation = 0;
  float mRotationSpeed = 0;
  int32_t mFlipMode = 0;
  float mScale = 1;
  float mScaleSpeed = 0;
  int32_t mCode = -1;
  int32_t mSubCode = -1;
  uint8_t mElementFlag = 0;
  int32_t mTag = -1;
  int32_t mGroup = -1;
  int32_t mKind = -1;
  bool mDisabled = false;
  bool mSelected = false;
};
