/*
 * Runs a picture button as a small state machine: 0 is idle, 1 pressed and 2 hovered. Init fills
 * the picture layers, and mouse events then go through SetState, whose OnStateChange picks the
 * layer and the sound. A release over a pressed button calls Click, which runs the command and
 * posts the press message before it changes any toggle. IsOutside does more than test: it puts the
 * button back to idle when the point misses the rectangle or the mask.
 */
#include "core/widgets/button.h"

#include "core/assets/asset.h"
#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "core/widgets/buttonsound.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowspider.h"
#include "core/windows/windowstyle.h"

namespace {

// Both hooks are shared by all buttons and stay null until SetScriptHooks, so each use tests them
// first.
TButton::CommandReader gCommandReader = nullptr;
TButton::ReturnValueSetter gReturnValueSetter = nullptr;

// The limit itself is excluded: a mask of 32768 x 32768 is exactly this many pixels and is
// refused.
constexpr size_t kMaxMaskPixels = size_t(1) << 30;

// The siblings in the order they were added: the group start is the last
// one marked as a group's beginning at or before the button.
class TRadioButtonSpider : public TWindowSpider {
 public:
  explicit TRadioButtonSpider(TWindow* button) : mButton(button) {}
  bool Visit(TWindow* window) override {
    // The flag is tested before the walk ends at the button, so a button that begins a group is
    // its own group start.
    if (window->GetFlags() & TWindow::kBeginGroup) groupStart = window;
    return window != mButton;
  }
  TWindow* groupStart = nullptr;

 private:
  TWindow* mButton;
};

// From the group start to the next group's beginning: every other button off.
class TRadioOffSpider : public TWindowSpider {
 public:
  TRadioOffSpider(TWindow* button, TWindow* start) : mButton(button), mStart(start) {}
  bool Visit(TWindow* window) override {
    if (!mInGroup) {
      // The start is not skipped but falls through to the switch-off below. With A (begins), B, C,
      // D (begins), turning C on switches A and B off and leaves D alone.
      if (window != mStart) return true;
      mInGroup = true;
    } else if (window->GetFlags() & TWindow::kBeginGroup) {
      return false;
    }
    if (window != mButton && window->IsKindOf(TButton::ClassId())) static_cast<TButton*>(window)->SetToggleState(false);
    return true;
  }

 private:
  TWindow* mButton;
  TWindow* mStart;
  bool mInGroup = false;
};

void Invalidate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

}  // namespace

void TButton::SetScriptHooks(CommandReader reader, ReturnValueSetter setter) {
  gCommandReader = reader;
  gReturnValueSetter = setter;
}

TWindow* TButton::Create() { return new TButton(); }

TButton::TButton() : TLayeredWindow(4) {}

// Ends the hover tracking if the button is destroyed while hovered or pressed.
TButton::~TButton() { OnMouseLeave(); }

void TButton::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  const TString sound = style.GetString("sound", TString());
  const TString rollover = style.GetString("rolloversound", TString());
  const TString mask = style.GetString("mask", TString());
  // The type must be read before the "on" style is applied and the layers are counted, as both
  // depend on it.
  mType = style.GetInt("type", 0);
  mScale = float(style.GetNumber("scale", 1.0));
  uint32_t bits = 0;
  if (style.GetBool("sendToParent", false)) bits |= kSendToParent;
  if (style.GetBool("beginGroup", false)) bits |= kBeginGroup;
  if (style.GetBool("close", false)) bits |= kCloseButton;
  if (style.GetBool("default", false)) bits |= kDefaultButton;
  if (style.GetBool("cancel", false)) bits |= kCancelButton;
  if (style.GetBool("on", false)) SetToggleState(true);
  SetFlags(GetFlags() | bits);
  if (sound.IsNotEmpty()) LoadSound(1, sound);
  if (rollover.IsNotEmpty()) LoadSound(2, rollover);
  if (mask.IsNotEmpty() && IsDataPictureName(mask, "Button")) LoadMask(TTexture::Get(mask));

  const TStyleValue graphics = style.GetValue("graphics");
  if (graphics.type == TStyleValue::kTable) {
    int32_t drawFlags = 0;
    if (style.GetBool("hflip", false)) drawFlags |= 0x11;
    if (style.GetBool("vflip", false)) drawFlags |= 0x12;
    const bool rotate = style.GetBool("rotate", false);
    // A push button has one layer per state. The other types use four: off, on, off hovered and on
    // hovered.
    const int n = mType == kPush ? 3 : 4;
    // Every picture is asked for before the first is waited for, so that the
    // loader's helpers read the others while it loads that one.
    bool given[4] = {};
    std::shared_ptr<TTexture> textures[4];
    for (int i = 0; i < n; ++i) {
      given[i] = size_t(i) < graphics.items.size() && graphics.items[size_t(i)].type == TStyleValue::kString &&
                 graphics.items[size_t(i)].text.IsNotEmpty() &&
                 IsDataPictureName(graphics.items[size_t(i)].text, "Button");
      if (given[i]) textures[i] = TTexture::Get(graphics.items[size_t(i)].text);
    }
    // A missing picture reuses the image before it, so a push button given only its first picture
    // shows it in all three layers. Layers ahead of the first given picture get no image.
    TImage* latest = nullptr;
    for (int i = 0; i < n; ++i) {
      if (given[i]) {
        latest = new TImage();
        latest->SetName(TString::Format("image%d", i));
        latest->SetDrawFlags(drawFlags);
        latest->SetRotated(rotate);
        latest->SetTexture(textures[i], mScale);
      }
      SelectLayer(i);
      if (latest) AddChild(latest, true);
    }
    FitToChildren();
  }
  if (gCommandReader)
    if (std::unique_ptr<Action> action = gCommandReader(style)) SetAction(std::move(action));
  // All layers stay selected until PostChildrenInit sets state 0 and so picks one.
  SelectLayer(kAllLayers);
}

void TButton::PostChildrenInit(const TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  SetState(0);
}

bool TButton::OnAttach() {
  SetState(0);
  return true;
}

void TButton::LoadSound(int index, const TString& name) { mSounds[index & 3] = LoadButtonSound(name); }

// The index is not masked here as in LoadSound, so callers must pass a valid one.
void TButton::PlaySound(int index) {
  if (mSounds[index] && IsActive()) PlayButtonSound(mSounds[index]);
}

void TButton::LoadMask(const std::shared_ptr<TTexture>& texture) {
  if (!texture) return;
  uint32_t* pixels = nullptr;
  int pitch = 0;
  // A texture that cannot be locked leaves the earlier mask in force. Once locked, the old mask is
  // dropped even if the new one is refused, and the whole rectangle then reacts.
  if (!texture->Lock(&pixels, &pitch, kLockReadOnly)) return;
  const int width = texture->GetWidth(), height = texture->GetHeight();
  mMask.clear();
  mMaskWidth = mMaskHeight = 0;
  if (width > 0 && height > 0 && size_t(width) * size_t(height) < kMaxMaskPixels && pitch >= width) {
    mMask.resize(size_t(width) * size_t(height));
    // The pitch counts pixels and may exceed the width, so rows are copied one by one to pack the
    // mask without gaps.
    for (int y = 0; y < height; ++y)
      std::copy(pixels + size_t(y) * size_t(pitch), pixels + size_t(y) * size_t(pitch) + size_t(width),
                mMask.begin() + long(size_t(y) * size_t(width)));
    mMaskWidth = width;
    mMaskHeight = height;
  } else if (width > 0 && height > 0) {
    WriteLog("ERROR: Button mask of %d x %d pixels refused", width, height);
  }
  texture->Unlock();
}

void TButton::SetLabel(const TString& text) {
  TWindow* label = FindChild("label", -1);
  if (label && label->IsKindOf(TText::ClassId())) static_cast<TText*>(label)->SetLabel(text);
}

TString TButton::GetLabel() const {
  TWindow* label = FindChild("label", -1);
  if (label && label->IsKindOf(TText::ClassId())) return static_cast<TText*>(label)->GetLabel();
  return TString();
}

void TButton::SetState(int state) {
  const int old = mState;
  // The new state is stored before the reaction runs. Setting the same state again is useful: it
  // picks the layer anew after mOn has changed, without a sound.
  mState = state;
  OnStateChange(state, old);
}

void TButton::OnStateChange(int newState, int oldState) {
  // Pressing is silent here because Click plays sound 1 itself. Going from 0 to 2 plays the
  // rollover sound, and so does returning from 1 to 2 after a click.
  if (newState != oldState && newState != 1 && oldState != 3 && newState < 3) PlaySound(newState);
  if (mType == kPush) {
    if (newState >= 0 && newState <= 2) SelectLayer(newState);
  } else if (mType == kToggle || mType == kRadio) {
    switch (newState) {
      case 0: SelectLayer(mOn ? 1 : 0); break;
      // While pressed, the button shows the opposite of its present setting, as a preview of what
      // the click will do.
      case 1: SelectLayer(mOn ? 0 : 1); break;
      case 2: SelectLayer(mOn ? 3 : 2); break;
      default: break;
    }
  }
}

void TButton::ApplyRadioRule() {
  TWindow* parent = GetParent();
  if (!parent) return;
  TRadioButtonSpider find(this);
  parent->Visit(find, true);
  // Without a marked beginning before the button there is no group, and no other button is
  // switched off.
  if (!find.groupStart) return;
  TRadioOffSpider off(this, find.groupStart);
  parent->Visit(off, true);
}

void TButton::SetToggleState(bool on) {
  // The others are switched off with false, which skips this rule, so the calls do not recurse.
  if (on && mType == kRadio) ApplyRadioRule();
  mOn = on;
  SetState(mState);
  Invalidate();
}

void TButton::Toggle() {
  mOn = !mOn;
  SetState(mState);
}

bool TButton::IsOutside(TPoint point) {
  const int width = GetWidth(), height = GetHeight();
  if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height) {
    OnMouseLeave();
    return true;
  }
  if (mMaskWidth <= 0 || mMaskHeight <= 0) return false;
  // The point in mask pixels, worked out once in floating point.
  const int mx = int(float(point.x) * float(mMaskWidth) / float(width));
  // For example, y 30 on a button 120 high with a mask 64 high reads mask row 16.
  const int my = int(float(point.y) * float(mMaskHeight) / float(height));
  if (mx < mMaskWidth && my < mMaskHeight) {
    TColor32 pixel(mMask[size_t(my) * size_t(mMaskWidth) + size_t(mx)]);
    // One channel above 19 is enough to count as inside; black and nearly black pixels are
    // outside.
    if (pixel.GetRed() > 19 || pixel.GetGreen() > 19 || pixel.GetBlue() > 19) return false;
  }
  OnMouseLeave();
  return true;
}

bool TButton::OnMouseDown(TPoint point) {
  // A hovered button already has tracking from OnMouseMove, so it is started only from idle.
  if (mState == 0) SetHoverTracking(true);
  SetState(1);
  // This comes after the press is set, so that a press on a masked-out part is undone together
  // with its tracking.
  IsOutside(point);
  return true;
}

bool TButton::OnMouseMove(TPoint point) {
  if (IsOutside(point)) return false;
  // A pressed button stays pressed while the pointer moves over it. Once the pointer has left,
  // coming back gives state 2, so releasing there does not click.
  if (mState != 0) return true;
  SetState(2);
  SetHoverTracking(true);
  return true;
}

bool TButton::OnMouseUp(TPoint point) {
  if (mState == 0 || IsOutside(point)) return true;
  // A false result means Click has already put the button back to idle, and hovering must not be
  // set again.
  if (mState == 1 && !Click()) return true;
  if (IsActive())
    SetState(2);
  else
    OnMouseLeave();
  return true;
}

bool TButton::OnMouseLeave() {
  if (mState != 0) SetHoverTracking(false);
  SetState(0);
  return true;
}

bool TButton::Click() {
  // State 3 is only announced, not stored: mState keeps its value, and OnStateChange neither plays
  // a sound nor changes the layer for it.
  OnStateChange(3, 1);
  PlaySound(1);
  // The command runs before the toggle, so it still sees the old setting. If it removed the button
  // from the tree, the setting is not changed at all.
  if (RunCommand()) {
    OnMouseLeave();
    return false;
  }
  if (mType == kRadio)
    SetToggleState(true);
  else if (mType == kToggle)
    Toggle();
  TWindowManager* manager = TWindowManager::Instance();
  // If the command put another modal window on top, or this one is no longer on top, the button
  // goes idle instead of hovered.
  if (manager && manager->GetTopModal() == FindModalParent()) return true;
  OnMouseLeave();
  return false;
}

bool TButton::RunCommand() {
  TWindowManager* manager = TWindowManager::Instance();
  if (!manager) return false;
  TModalWindow* modal = FindModalParent();
  if ((GetFlags() & kCloseButton) && modal) {
    // The close request is posted ahead of the button's own message, and the action below runs
    // after both this and the return value are dealt with.
    manager->PostMessage(new TMessage(kCloseWindow, modal->GetSerialString()));
    if (gReturnValueSetter) gReturnValueSetter(GetName());
  }
  TWindow* target = GetParent();
  if (GetFlags() & kSendToParent) {
    TModalWindow* top = manager->GetTopModal();
    target = top ? top->GetParent() : nullptr;
  }
  // Name and target are taken before the action runs, since the action may change the window tree
  // and the top modal window.
  auto* message = new TMessage(kButtonPress, GetName(), target);
  if (!mAction) {
    manager->PostMessage(message);
    return false;
  }
  mAction->Run(this);
  // Reaching the root proves that the button is still in the tree. If it is not, the message goes
  // out only with kSendToParent and is otherwise deleted here, and true tells Click to stop.
  for (TWindow* w = this; w; w = w->GetParent()) {
    if (w == manager->GetRoot()) {
      manager->PostMessage(message);
      return false;
    }
  }
  // The command took the button out of the tree (it closed its screen).
  if (GetFlags() & kSendToParent)
    manager->PostMessage(message);
  else
    delete message;
  return true;
}
