#pragma once
// C_General: the base of the game's screens. Beside the engine window it keeps
// the screen's state number, why it ends (exit reason), a tick counter, a root
// sprite for effects, and the fade of a cover picture: an image window of the
// screen's script, beside the screen under the same parent, that fades out of
// view when the screen starts (states 35 then 36) and into view when it ends
// (37 then 38). Next to it live the operations the puzzle and mini-game
// screens share: the frame buttons, the win celebrations, the big pearls.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/windows/window.h"

class TFxSprite;
class TImage;
class TSprite;

class C_General : public TWindow {
 public:
  // Fade states.
  enum : int32_t { kStateFadingIn = 35, kStateFadedIn = 36, kStateFadingOut = 37, kStateFadedOut = 38 };
  // Whether a screen in the window's tree is still coming out of its cover.
  static bool AnyComingOutOfCover(const TWindow* window);
  static constexpr float kFadeStep = 0.025f;
  static constexpr uint32_t kFadeIntervalMs = 10;

  C_General();
  ~C_General() override;

  // A sound effect by its short name ("000"), through the game-wide overlay;
  // nothing while there is none.
  virtual void PlaySound(const TString& name, bool loop);
  // Starts a fade of the named cover picture: out (the cover comes into view)
  // or in (it disappears). The cover is drawn above its siblings from here.
  virtual void StartFade(bool fadeOut, const TString& cover);
  // The fade's step for the given time: nothing within 10 ms of the last
  // step, else a step for every sixtieth of a second since it (at least
  // one), what is left of a sixtieth counting towards the next.
  // The screens call it from their frame move with their clock's time.
  virtual void StepFade(uint32_t time, const TString& cover);

  // An effect script played at a point of the screen, on the screen's clock.
  void PlayEffectAt(const TString& effect, const TVec2& point);
  // The same effect made and placed, not yet on the screen: it starts when
  // it is added to the effect root.
  std::shared_ptr<TFxSprite> MakeEffectAt(const TString& effect, const TVec2& point);
  void PlayWinEffectsSmall();
  void PlayWinEffectsBig();
  // The frame buttons "mg_menubutton", "mg_skipbutton" and "mg_helpbutton"
  // under the parent: mini-games take them menu, skip, help; scene puzzles
  // skip, help, menu.
  void SetGameButtonsEnabled(bool enable);
  void SetPuzzleButtonsEnabled(bool enable);
  // One more big pearl for the player.
  void AddBigPearl();

  int32_t GetState() const { return mState; }
  void SetState(int32_t state) { mState = state; }
  int32_t GetExitReason() const { return mExitReason; }
  void SetExitReason(int32_t reason) { mExitReason = reason; }
  int32_t GetTickCount() const { return mTickCount; }
  void SetTickCount(int32_t ticks) { mTickCount = ticks; }
  const std::shared_ptr<TSprite>& GetEffectRoot() const { return mEffectRoot; }

 protected:
  // The cover picture among the parent's descendants; null when missing.
  TImage* FindCover(const TString& cover) const;
  void SetButtonsEnabled(const char* const* names, bool enable);

  int32_t mState = -1;
  int32_t mExitReason = -1;
  int32_t mTickCount = 0;
  std::shared_ptr<TSprite> mEffectRoot;
  uint32_t mLastFadeTime = 0;
  uint32_t mFadeCarry = 0;  // sixtieths of a millisecond towards the next step
};
