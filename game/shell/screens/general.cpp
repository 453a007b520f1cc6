/*
 * Runs the cover fade and the operations shared by the screens built on this base. StartFade
 * raises the cover, sets its first alpha and puts the fade in the state number; StepFade then
 * moves the alpha on each timely call until it writes the finished state, which the derived screen
 * has to notice for itself. Both look the cover up by name every time, so the caller must pass the
 * same name throughout. Effects are made as sprites and hung under one root that the destructor
 * empties.
 */
#include "game/content/names/contentnames.h"
#include "game/shell/screens/general.h"

#include <algorithm>

#include "core/base/task.h"
#include "core/sprites/sprite.h"
#include "core/widgets/image.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/entities/sixtieths.h"

namespace {

const char* const kGameButtons[] = {"mg_menubutton", "mg_skipbutton", "mg_helpbutton"};
const char* const kPuzzleButtons[] = {"mg_skipbutton", "mg_helpbutton", "mg_menubutton"};

}  // namespace

C_General::C_General() : mEffectRoot(TSprite::Create(0)) {}

// GetEffectRoot hands out the shared root, so another holder may keep it alive; its children are
// removed first so that the effects do not stay attached to it.
C_General::~C_General() {
  if (mEffectRoot) mEffectRoot->RemoveAllChildren();
  mEffectRoot.reset();
}

void C_General::PlaySound(const TString& name, bool loop) {
  if (C_GameAssets* overlay = GetGameAssets()) overlay->PlaySound(name, loop);
}

// Searches from the parent because the cover is a sibling of the screen, and checks the class
// before the cast, so a window of another kind counts as missing.
TImage* C_General::FindCover(const TString& cover) const {
  TWindow* parent = GetParent();
  TWindow* window = parent ? parent->FindChild(cover, -1) : nullptr;
  return window && window->IsKindOf(TImage::ClassId()) ? static_cast<TImage*>(window) : nullptr;
}

void C_General::StartFade(bool fadeOut, const TString& cover) {
  // Zero marks a fade without a first step: StepFade takes the time of its first call as the
  // start.
  mLastFadeTime = 0;
  mFadeCarry = 0;
  TImage* image = FindCover(cover);
  // With no cover the state stays as it was; only the timers have been reset.
  if (!image) return;
  image->ChangeZOrder(TWindow::kToTop);
  image->SetAlpha(fadeOut ? 0.0f : 1.0f);
  mState = fadeOut ? kStateFadingOut : kStateFadingIn;
}

void C_General::StepFade(uint32_t time, const TString& cover) {
  if (mState != kStateFadingIn && mState != kStateFadingOut) return;
  if (mLastFadeTime == 0) mLastFadeTime = time;
  const uint32_t since = time - mLastFadeTime;
  // The last time is left alone here, so short frames add up: calls 6 ms apart step on every
  // second one, at 12 ms.
  if (since <= kFadeIntervalMs) return;
  mLastFadeTime = time;
  TImage* image = FindCover(cover);
  if (!image) return;
  // A step for every sixtieth of a second that passed: a fade lasts as long
  // at any frame rate up to sixty a second.
  const float step = kFadeStep * static_cast<float>(SixtiethsDue(since, mFadeCarry));
  float alpha = image->GetAlpha();
  // From 1 to 0 in steps of 0.025 takes about 40 sixtieths, two thirds of a second. The state
  // changes only when alpha passes the limit, not when it lands on it.
  if (mState == kStateFadingIn) {
    alpha -= step;
    if (alpha < 0) {
      alpha = 0;
      mState = kStateFadedIn;
    }
  } else {
    alpha += step;
    if (alpha > 1) {
      alpha = 1;
      mState = kStateFadedOut;
    }
  }
  image->SetAlpha(alpha);
}

void C_General::PlayEffectAt(const TString& effect, const TVec2& point) {
  mEffectRoot->AddChild(MakeEffectAt(effect, point));
}

std::shared_ptr<TFxSprite> C_General::MakeEffectAt(const TString& effect, const TVec2& point) {
  std::shared_ptr<TFxSprite> sprite = CreateFxSprite(1, effect, nullptr);
  // (x, y, 0): the effect root's own translation is not added.
  TMat3& transform = sprite->GetDrawParams().transform;
  transform(2, 0) = point.x;
  transform(2, 1) = point.y;
  transform(2, 2) = 0;
  // Effects stop while the screen's clock is paused.
  if (TFxSpriteAnimTask* task = GetFxSpriteAnimTask())
    if (TAnimTask* own = GetAnimTask()) task->SetClock(own->GetClock());
  return sprite;
}

void C_General::PlayWinEffectsSmall() {
  PlaySound("000", false);
  PlayEffectAt(kWinEffectMedium, TVec2(300, 250));
  PlayEffectAt(kWinEffectMedium, TVec2(500, 250));
  PlayEffectAt(kWinEffectSmall, TVec2(400, 200));
}

void C_General::PlayWinEffectsBig() {
  PlaySound("000", false);
  PlayEffectAt(kWinEffectMedium, TVec2(300, 350));
  PlayEffectAt(kWinEffectMedium, TVec2(500, 350));
  PlayEffectAt(kWinEffectBig, TVec2(400, 200));
}

// The array must hold three names; buttons missing from the screen are skipped.
void C_General::SetButtonsEnabled(const char* const* names, bool enable) {
  TWindow* parent = GetParent();
  if (!parent) return;
  for (int i = 0; i < 3; ++i) {
    TWindow* button = parent->FindChild(names[i], -1);
    if (!button) continue;
    if (enable) {
      button->AddFlags(TWindow::kEnabled);
    } else {
      button->RemoveFlags(TWindow::kEnabled);
    }
  }
}

void C_General::SetGameButtonsEnabled(bool enable) { SetButtonsEnabled(kGameButtons, enable); }
void C_General::SetPuzzleButtonsEnabled(bool enable) { SetButtonsEnabled(kPuzzleButtons, enable); }

void C_General::AddBigPearl() {
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetBigPearlCount(progress->GetBigPearlCount() + 1);
}

// Depth-first search that stops at the first match. The dynamic cast lets plain windows in the
// tree be passed over while their children are still searched.
bool C_General::AnyComingOutOfCover(const TWindow* window) {
  if (!window) return false;
  if (const auto* screen = dynamic_cast<const C_General*>(window); screen && screen->GetState() == kStateFadingIn)
    return true;
  for (const TWindow* child : window->GetChildren().Items())
    if (AnyComingOutOfCover(child)) return true;
  return false;
}
