/*
 * Drives the main menu from opening to the start of the game through one state number. Init builds
 * the sprites, PostChildrenInit disables the buttons and starts uncovering the menu, and
 * OnFrameMove steps that fade and the sprites. OnAnimate moves the pictures and reacts to the
 * states: it enables the buttons when the cover is gone, starts the closing fade after GoGame, and
 * calls Leave when that fade has ended. The fade itself only changes the state, so both callbacks
 * are needed for the menu to proceed.
 */
#include "game/content/names/contentnames.h"
#include "game/shell/screens/mainmenu.h"

#include "core/anim/animatedsprite.h"
#include "core/anim/animatedtexture.h"
#include "core/base/clock.h"
#include "core/base/task.h"
#include "core/render/drawtypes.h"
#include "core/render/renderer.h"
#include "core/settings/settings.h"
#include "core/text/markupparser.h"
#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"

namespace {

const char* const kMenuButtons[] = {"options", "profile", "help", "quit"};

// Finds a control by name and checks its class before the cast; null for a missing parent, a
// missing control or one of another class.
template <typename T>
T* FindAs(TWindow* parent, const char* name) {
  TWindow* window = parent ? parent->FindChild(name, -1) : nullptr;
  return window && window->IsKindOf(T::ClassId()) ? static_cast<T*>(window) : nullptr;
}

// The clock is set before "main" starts, so that the animation runs on the menu's clock from its
// beginning; a null clock leaves the sprite's own setting.
std::shared_ptr<TAnimatedSprite> MakeAnimation(const char* name, const std::shared_ptr<TClock>& clock) {
  std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(TAnimatedTexture::Get(name, false));
  if (clock) sprite->SetClock(clock);
  sprite->PlayAnimation("main");
  return sprite;
}

}  // namespace

TWindow* TMainMenu::Create() { return new TMainMenu; }

TMainMenu::TMainMenu() {
  mBindings.Bind("GoGame", this, &TMainMenu::GoGame);
  mBindings.Bind("SetWelcomeName", this, &TMainMenu::SetWelcomeName);
  mBindings.Bind("SendGameMessage", this, &TMainMenu::CallSendGameMessage);
}

// The script functions go first, so no script can call into a menu that is being taken apart. The
// getters share the effect sprites, so their children are removed explicitly rather than left to
// the last holder.
TMainMenu::~TMainMenu() {
  mBindings.Clear();
  for (const std::shared_ptr<TSprite>& sprite : {std::shared_ptr<TSprite>(mButterfly), std::shared_ptr<TSprite>(mBlink),
                                                 std::shared_ptr<TSprite>(mSunEffect),
                                                 std::shared_ptr<TSprite>(mPointerEffect)})
    if (sprite) sprite->RemoveAllChildren();
}

void TMainMenu::SendGameMessage(const TString&) {}

// Only records the request; the next OnAnimate disables the buttons and starts the fade. Refusing
// the leaving and fading states keeps a repeated call from restarting a fade under way.
void TMainMenu::GoGame() {
  if (mState == kStateLeaving || mState == kStateFadingIn || mState == kStateFadingOut) return;
  mState = kStateLeaving;
}

// Shows both controls when there is at least one profile and hides both otherwise. The label is
// set only on a text control, and the name is escaped so that markup characters in it appear as
// typed.
void TMainMenu::SetWelcomeName() {
  TWindow* parent = GetParent();
  if (!parent) return;
  TWindow* welcome = parent->FindChild("welcome", -1);
  TWindow* name = parent->FindChild("profilename", -1);
  C_UserSettings* settings = GetUserSettings();
  const bool any = settings && settings->GetNumUsers() > 0;
  if (any) {
    if (welcome && welcome->IsKindOf(TText::ClassId()))
      static_cast<TText*>(welcome)->SetLabel(EscapeMarkup(settings->GetCurrentUserName()));  // plain text
    for (TWindow* window : {welcome, name})
      if (window) window->AddFlags(TWindow::kVisible);
  } else {
    for (TWindow* window : {welcome, name})
      if (window) window->RemoveFlags(TWindow::kVisible);
  }
}

void TMainMenu::SetMenuButtonsEnabled(bool enable) {
  for (const char* name : kMenuButtons) {
    TButton* button = FindAs<TButton>(GetParent(), name);
    if (!button) continue;
    if (enable)
      button->AddFlags(TWindow::kEnabled);
    else
      button->RemoveFlags(TWindow::kEnabled);
  }
}

void TMainMenu::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  TAnimTask* task = GetAnimTask();
  const std::shared_ptr<TClock> clock = task ? task->GetClock() : nullptr;
  mButterfly = MakeAnimation(kButterflyAnimation, clock);
  mBlink = MakeAnimation(kBlinkAnimation, clock);
  for (auto* effect : {&mSunEffect, &mPointerEffect}) {
    *effect = CreateFxSprite(1, effect == &mSunEffect ? kSunEffect : kPointerEffect, nullptr);
    if (TFxSpriteAnimTask* shared = FindFxSpriteAnimTask())
      if (clock) shared->SetClock(clock);
  }
  // Outside the picture, so the glow stays out of view until the mouse first reports a point.
  mMousePoint = TPoint(-100, -100);
  mWaveY = kWaveTop;
  mSunAlpha = 0.5f;
  mSunAlphaStep = 0.005f;
  // Set already here, so GoGame is refused even before PostChildrenInit starts the fade.
  mState = kStateFadingIn;
}

void TMainMenu::PostChildrenInit(const TWindowStyle& style) {
  SetWelcomeName();
  TWindow::PostChildrenInit(style);
  // The buttons stay disabled until OnAnimate sees the finished fade; a press under the cover
  // would otherwise reach them.
  SetMenuButtonsEnabled(false);
  StartFade(false, "fadebg");
}

void TMainMenu::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  StepFade(task ? task->GetTime() : 0, "fadebg");
  EachSprite([](TSprite& sprite, const TDrawParams& params) { sprite.FrameMove(params, -1); });
}

void TMainMenu::Draw() {
  TDraw2dScope scope;
  EachSprite([](TSprite& sprite, const TDrawParams& params) { sprite.Draw(params, -1); });
}

// Stepping and drawing share this list, so a sprite is moved with the same position it is drawn
// at. Sprites not yet made are skipped, as before Init.
void TMainMenu::EachSprite(const std::function<void(TSprite&, const TDrawParams&)>& visit) {
  if (mButterfly) visit(*mButterfly, TDrawParams(TVec2(317, 361), 1.0f, 1.0f, kDrawByOrigin));
  if (mBlink) visit(*mBlink, TDrawParams(TVec2(169, 295), 1.0f, 1.0f, kDrawByOrigin));
  if (mSunEffect) visit(*mSunEffect, TDrawParams(TVec2(0, 0), 1.0f, 1.0f));
  const TVec2 mouse(static_cast<float>(mMousePoint.x), static_cast<float>(mMousePoint.y));
  if (mPointerEffect) visit(*mPointerEffect, TDrawParams(mouse, 1.0f, 1.0f, kDrawByOrigin));
}

bool TMainMenu::OnAnimate() {
  if (TWindow* parent = GetParent()) {
    if (TImage* wave = FindAs<TImage>(parent, "wave")) wave->SetPosition(130, static_cast<int32_t>(mWaveY));
    // The position is kept as a float because the picture takes whole pixels: at 0.2 a tick it
    // moves one pixel about every five ticks. Past the bottom it jumps back to the top.
    mWaveY += 0.2f;
    if (mWaveY > kWaveBottom) mWaveY = kWaveTop;
    if (TImage* sun = FindAs<TImage>(parent, "sun")) sun->SetAlpha(mSunAlpha);
    mSunAlpha += mSunAlphaStep;
    // Alpha swings between 0.5 and 1 in about 100 ticks each way. It is set back to the limit
    // before the step is reversed, so the next tick starts inside the range and the direction does
    // not flip again at once.
    if (mSunAlpha > 1.0f) {
      mSunAlpha = 1.0f;
      mSunAlphaStep = -mSunAlphaStep;
    } else if (mSunAlpha < 0.5f) {
      mSunAlpha = 0.5f;
      mSunAlphaStep = -mSunAlphaStep;
    }
  }
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  // StartFade replaces the leaving state and the idle state replaces the faded-in one, so each of
  // these steps is taken once and not on every tick.
  switch (mState) {
    case kStateLeaving:
      SetMenuButtonsEnabled(false);
      StartFade(true, "fadebg");
      break;
    case kStateFadedIn:
      SetMenuButtonsEnabled(true);
      mState = kStateIdle;
      break;
    case kStateFadedOut:
      Leave();
      break;
    default:
      break;
  }
  return true;
}

void TMainMenu::Leave() {
  // Closing the modals destroys this window at the end of the frame; nothing
  // here reads it after that.
  mBindings.Clear();
  // No case in OnAnimate matches -1, so a further tick before the window is destroyed does not
  // leave a second time.
  mState = -1;
  if (TWindowManager* manager = TWindowManager::Instance()) {
    // Closes modals from the top down and stops at one without a parent, which stays open. The
    // size check ends the loop when a pop leaves the stack unchanged, since the same window would
    // come up forever.
    while (TModalWindow* top = manager->GetTopModal()) {
      if (!top->GetParent()) break;
      const size_t before = manager->GetModalStack().size();
      manager->DoPopModal(top->GetSerialString());
      if (manager->GetModalStack().size() == before) break;
    }
  }
  // Without user settings, progress is loaded with -1 as the user number.
  int user = -1;
  if (C_UserSettings* settings = GetUserSettings()) {
    user = settings->GetCurrentUser();
    settings->SetTester(C_UserSettings::TesterAidsSwitchedOn());
  }
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->Load(user);
}

// Only notes the point for the glow, which EachSprite reads at the next step or draw.
bool TMainMenu::OnMouseMove(TPoint point) {
  mMousePoint = point;
  return false;
}

bool TMainMenu::OnMouseHover(TPoint point) {
  mMousePoint = point;
  return false;
}

// Moves the glow out of view again, as in Init; otherwise it would stay at the last point inside
// the window.
bool TMainMenu::OnMouseLeave() {
  mMousePoint = TPoint(-100, -100);
  return false;
}
