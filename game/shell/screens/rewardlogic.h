#pragma once
// C_RewardLogic: the reward screen ("MenuRewardWindow") over the map: the
// pieces of jewellery earned so far, each with a small dialog while the mouse
// is over it. It fades in, and on ClickRewardExit fades out, closes and sends
// "back" to the map.
//
// Binds ClickRewardExit() (no arguments).
#include <cstdint>
#include <vector>

#include "game/shell/entities/buttonentity.h"
#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"

class C_RewardLogic : public C_General {
 public:
  static constexpr int32_t kStateIdle = 5;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_RewardLogic, TWindow, &C_RewardLogic::Create)

  C_RewardLogic();
  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint) override { return false; }
  bool OnMouseMove(TPoint point) override;

  void ClickRewardExit();
  // The pieces by the rewards given: piece k shows once k were given; the
  // script's text "mrempty" shows while none is.
  void UpdateRewardButtons();
  // The dialog of piece index (from 0), or none for an index out of range.
  void ShowReward(bool show, int32_t index);

  const std::vector<C_ButtonEntity>& GetPieces() const { return mPieces; }

 private:
  void BuildRewardButtons();
  void SetHelpText();

  std::vector<C_ButtonEntity> mPieces;
  bool mClosing = false;
  C_ScriptBindings mBindings;
};
