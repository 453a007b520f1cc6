#pragma once
// C_ButtonEntity: a picture of the screens that changes with its state: its
// normal picture (state 0), its over picture (1) and a third one (2: pressed
// for the map's controls and the reward pieces, done for the map's location
// buttons). A state without a picture draws the normal one. Drawn by its
// top-left corner, or centred on its position; a label, when it has one, is
// drawn at an offset from its position.
#include <cstdint>
#include <memory>

#include "game/shell/entity.h"

class TTextLayout;

class C_ButtonEntity : public C_Entity {
 public:
  static constexpr int32_t kNormal = 0, kOver = 1, kThird = 2;

  void Draw(uint32_t time) override;

  // Loads the three pictures; an empty name leaves that state without one.
  void SetPictures(const TString& normal, const TString& over, const TString& third);
  C_ButtonEntity& SetState(int32_t state) { mState = state; return *this; }
  int32_t GetState() const { return mState; }
  C_ButtonEntity& SetCentered(bool centered) { mCentered = centered; return *this; }
  bool IsCentered() const { return mCentered; }
  // An empty label draws none.
  void SetLabel(const TString& label, const TPoint& offset);
  TString GetLabel() const;

 private:
  std::shared_ptr<TTexture> mOver;
  std::shared_ptr<TTexture> mThird;
  std::shared_ptr<TTextLayout> mLabel;  // shared by copies; set anew, never changed
  TPoint mLabelOffset;
  int32_t mState = kNormal;
  bool mCentered = false;
};
