#pragma once
// C_CSLogic: the comic-strip cut-scene screen ("ComicStripWindow"). It plays
// the comic of the current stage with C_CutScenePlayer on its 16 ms animation
// clock and shows what the player asks on the screen script's windows: the
// subtitle "cs_text", the portrait pictures named like gCutScenePortraits and
// the cover "fadebg". A click goes on to the next shot; at the comic's end the
// screen fades out and reports the cut-scene finished.
//
// Binds ButtonSkip() (ends the comic), ButtonRepeat() (nothing) and
// SendGameMessage(text) (ignored).
#include <cstdint>

#include "core/base/tstring.h"
#include "game/shell/screens/cutsceneplayer.h"
#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"

class C_CSLogic : public C_General, public C_CutSceneView {
 public:
  static constexpr int32_t kStateIdle = 5;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_CSLogic, TWindow, &C_CSLogic::Create)

  C_CSLogic();
  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint) override { return false; }

  // The view.
  void SetText(const TString& text) override;
  void RaiseTextBox() override;
  void ShowPortrait(const TString& name) override;
  void HidePortraits() override;
  void EndComic() override;

  void ButtonRepeat() {}
  void SendGameMessage(const TString&) {}

  const C_CutScenePlayer& GetPlayer() const { return mPlayer; }

 private:
  uint32_t Now();

  C_CutScenePlayer mPlayer;
  bool mFinished = false;
  C_ScriptBindings mBindings;
};
