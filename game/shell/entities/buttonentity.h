#pragma once
// The button entities: a picture for each of three states that the screen
// sets from the mouse (0 normal, 1 over, 2 clicked). The click sound plays
// once on the step where the state first becomes 2, and only for a button
// that has a click picture. The screens hit-test buttons through the click
// planes and change their states themselves; the buttons only draw.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "game/shell/entities/entity.h"

class TAnimatedSprite;
class TSound;
class TTextLayout;
class TTexture;

class C_ButtonEntity : public C_Entity {
 public:
  enum : int32_t { kNormal = 0, kOver = 1, kClicked = 2 };

  C_ButtonEntity() = default;
  // Stops every playing instance of the click sound.
  ~C_ButtonEntity() override;
  C_ButtonEntity(const C_ButtonEntity&) = default;
  C_ButtonEntity& operator=(const C_ButtonEntity&) = default;

  // Moves (x freely, y towards the end y), scales (never below 0) and steps
  // the alpha.
  void Step(uint32_t time) override;
  // Draws the state's picture at the scale before the last step: its
  // top-left corner at the position, or centred on it with the centre flag.
  void Draw(uint32_t time) override;

  // Loads the three faces; an empty name gives that state the normal picture.
  void SetPictures(const TString& normal, const TString& over, const TString& click);
  void SetState(int32_t state) { mState = state; }
  int32_t GetState() const { return mState; }
  int32_t GetPreviousState() const { return mPreviousState; }
  void SetOverPicture(const std::shared_ptr<TTexture>& picture) { mOverPicture = picture; }
  void SetClickPicture(const std::shared_ptr<TTexture>& picture) { mClickPicture = picture; }
  const std::shared_ptr<TTexture>& GetOverPicture() const { return mOverPicture; }
  const std::shared_ptr<TTexture>& GetClickPicture() const { return mClickPicture; }
  void SetClickSound(const std::shared_ptr<TSound>& sound) { mClickSound = sound; }
  const std::shared_ptr<TSound>& GetClickSound() const { return mClickSound; }
  void SetCentred(bool on) { mCentred = on; }
  bool IsCentred() const { return mCentred; }
  void SetExtraValue(int32_t value) { mExtraValue = value; }
  int32_t GetExtraValue() const { return mExtraValue; }
  void SetExtraPoint(const TPoint& point) { mExtraPoint = point; }
  const TPoint& GetExtraPoint() const { return mExtraPoint; }

 protected:
  // The picture of the state (normal, over, click); may be empty.
  std::shared_ptr<TTexture> StatePicture() const;
  // Plays the click sound when the state has just become 2 and there is a
  // click picture.
  void PlayClickSoundOnce();
  // The end of every step: the click sound when the state's picture would
  // show, and the state remembered.
  void EndStep();
  // The button's own draw of the state's picture with parameters whose
  // origin becomes the picture's centre under the centre flag.
  void DrawStatePicture(struct TDrawParams params);

  C_StepTrace mTrace;
  std::shared_ptr<TSound> mClickSound;
  std::shared_ptr<TTexture> mOverPicture;
  std::shared_ptr<TTexture> mClickPicture;
  int32_t mPreviousState = 0;
  int32_t mState = 0;
  int32_t mExtraValue = 0;
  bool mCentred = false;
  TPoint mExtraPoint;
};

// Buttons and pieces of the scene and navigation puzzles: drawn centred with
// alpha, scale and rotation; with the centre flag the normal picture's
// top-left corner lies at the position instead. Without a normal picture the
// centre flag draws nothing.
class C_MCGButtonEntity : public C_ButtonEntity {
 public:
  void Step(uint32_t time) override;
  void Draw(uint32_t time) override;
};

// The location buttons of the map, with an optional count label. Copies share
// the label layout; the last copy to go deletes it.
class C_SelectionMapButtonEntity : public C_ButtonEntity {
 public:
  void Step(uint32_t time) override;
  void Draw(uint32_t time) override;
  // A new label layout of the text (33 x 30 box, centred, roman capitals 24);
  // the copies made before keep the old one.
  void SetLabel(const TString& text);
  const TString& GetLabel() const { return mLabel; }
  const std::shared_ptr<TTextLayout>& GetLabelLayout() const { return mLabelLayout; }
  void SetLabelOffset(const TPoint& offset) { mLabelOffset = offset; }
  void SetShowLabel(bool on) { mShowLabel = on; }
  bool IsLabelShown() const { return mShowLabel; }

 private:
  TString mLabel;
  std::shared_ptr<TTextLayout> mLabelLayout;
  TPoint mLabelOffset;
  bool mShowLabel = false;
};

// The rope pieces of the fishing-net game: a cut picture that the game builds
// itself, drawn in states 0 and 2; never a click sound.
class C_FishingnetButtonEntity : public C_ButtonEntity {
 public:
  void Step(uint32_t time) override;
  void Draw(uint32_t time) override;
  virtual void SetLength(float length) { mLength = length; }
  virtual float GetLength() const { return mLength; }
  void SetCutPicture(const std::shared_ptr<TTexture>& picture) { mCutPicture = picture; }
  const std::shared_ptr<TTexture>& GetCutPicture() const { return mCutPicture; }

 private:
  std::shared_ptr<TTexture> mCutPicture;
  float mLength = 0;
};

// The frames of an animated sprite stepped by time: frame step each frame
// interval from frame 0 to the last frame number. Shared by the animated
// button and the static frame animation.
struct C_FrameStepper {
  uint32_t lastStepTime = 0;  // 0: not stepped yet
  bool pingPong = false;
  bool running = false;
  bool loop = false;
  int32_t interval = 0;
  int32_t frame = 0;
  int32_t step = 0;
  int32_t lastFrame = 0;

  bool IsValidFrame(int32_t n) const { return n >= 0 && n <= lastFrame; }
  void SetFrame(int32_t n) { frame = IsValidFrame(n) ? n : 0; }
  void Play(int32_t n) {
    SetFrame(n);
    step = 1;
    running = true;
    lastStepTime = 0;
  }
  // One step when due; true when a run without ping-pong or loop has just
  // reached an end and stopped.
  bool Advance(uint32_t time);
};

// The hidden-object screen's animated button: the frame animation in state 0,
// the over and click pictures in states 1 and 2.
class C_AnimButtonEntity : public C_ButtonEntity {
 public:
  C_AnimButtonEntity();
  ~C_AnimButtonEntity() override;
  C_AnimButtonEntity(const C_AnimButtonEntity&) = default;
  C_AnimButtonEntity& operator=(const C_AnimButtonEntity&) = default;

  void Step(uint32_t time) override;
  void Draw(uint32_t time) override;
  void SetFrame(int32_t n) { mFrames.SetFrame(n); }
  bool IsValidFrame(int32_t n) const { return mFrames.IsValidFrame(n); }
  void Play(int32_t n) { mFrames.Play(n); }
  void ShowLastFrame() {
    mFrames.frame = mFrames.lastFrame;
    mFrames.lastStepTime = 1;
  }
  bool IsPlaying() const { return mFrames.running; }
  void Stop() { mFrames.running = false; }
  C_FrameStepper& Frames() { return mFrames; }
  const std::shared_ptr<TAnimatedSprite>& GetSprite() const { return mSprite; }

 private:
  std::shared_ptr<TAnimatedSprite> mSprite;
  C_FrameStepper mFrames;
};
