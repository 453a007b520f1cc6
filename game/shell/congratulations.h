#pragma once
// C_Congratulations: the screen that closes the story
// ("CongratulationsWindow"): it fades in over the stage's music, waits for one
// click, fades out and ends the stage towards the main menu.
#include "game/shell/general.h"

class C_Congratulations : public C_General {
 public:
  static constexpr int32_t kStateIdle = 5;

  static TWindow* Create();
  static const void* ClassId() { return reinterpret_cast<const void*>(&C_Congratulations::Create); }

  const char* GetClassName() const override { return "C_Congratulations"; }
  bool IsKindOf(const void* id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
  bool IsKindOf2(const void* id) const override { return IsKindOf(id); }
  void Init(const TWindowStyle& style) override;
  void Draw() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint) override { return false; }

 private:
  bool mFinished = false;
};
