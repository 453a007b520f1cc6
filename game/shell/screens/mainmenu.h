#pragma once
// TMainMenu: the main menu screen ("MainMenuWindow" in screen scripts). It
// animates the decoration (butterfly and blink animations, the drifting
// "wave" picture, the pulsing "sun" picture, the sun effect and a glow under
// the mouse), greets the current profile in "welcome", enables the buttons
// "options", "profile", "help" and "quit" once the cover "fadebg" has faded
// away, and, when the script calls GoGame, fades out, closes the menu and
// continues the current profile's game.
//
// Script functions: GoGame, SetWelcomeName, SendGameMessage (ignored). They
// are unbound when the menu goes, so a late call never reaches it.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/base/mathtypes.h"
#include "game/content/names/contentnames.h"
#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"

class TAnimatedSprite;
class TFxSprite;
class TSprite;
struct TDrawParams;

class TMainMenu : public C_General {
 public:
  // Its own states besides the fade's.
  enum : int32_t { kStateLeaving = 1, kStateIdle = 5 };
  static constexpr float kWaveTop = kMenuWaveTop, kWaveBottom = kMenuWaveBottom;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(TMainMenu, TWindow, &TMainMenu::Create)

  TMainMenu();
  ~TMainMenu() override;

  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseLeave() override;
  bool OnMouseHover(TPoint point) override;
  virtual void SendGameMessage(const TString& message);

  // Unless the menu is leaving or fading, asks it to leave.
  void GoGame();
  void SetWelcomeName();
  void SetMenuButtonsEnabled(bool enable);

  const TPoint& GetMousePoint() const { return mMousePoint; }
  float GetWaveY() const { return mWaveY; }
  float GetSunAlpha() const { return mSunAlpha; }
  const std::shared_ptr<TFxSprite>& GetPointerEffect() const { return mPointerEffect; }
  const std::shared_ptr<TFxSprite>& GetSunEffect() const { return mSunEffect; }

 private:
  void CallSendGameMessage(const TString& message) { SendGameMessage(message); }
  // Closes the menu's modals and continues the current profile's game.
  void Leave();
  // The animations and effects with the parameters they are drawn with, in
  // the draw's order: the frame move steps them, the draw shows them.
  void EachSprite(const std::function<void(TSprite&, const TDrawParams&)>& visit);

  TPoint mMousePoint{-100, -100};
  std::shared_ptr<TFxSprite> mPointerEffect;
  std::shared_ptr<TFxSprite> mSunEffect;
  std::shared_ptr<TAnimatedSprite> mButterfly;
  std::shared_ptr<TAnimatedSprite> mBlink;
  float mWaveY = kWaveTop;
  float mSunAlpha = 0.5f;
  float mSunAlphaStep = 0.005f;
  C_ScriptBindings mBindings;
};

