#pragma once
// C_Congratulations: the screen that closes the story
// ("CongratulationsWindow"): it fades in over the stage's music, waits for one
// click, fades out and ends the stage towards the main menu.
#include "game/shell/screens/general.h"

class C_Congratulations : public C_General {
 public:
  static constexpr int32_t kStateIdle = 5;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_Congratulations, TWindow, &C_Congratulations::Create)

  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint) override { return false; }

 private:
  bool mFinished = false;
};
