/*
 * Keeps the state of one screen on the modal stack and answers input that the windows inside it
 * leave unhandled. A key press becomes a normalized hot-key string, is looked up in the map that
 * RegisterHotkey fills, and ends in a click on a button found by name. Enter and Escape arrive as
 * characters and go to the default or cancel button, or else out as a message. Opaque descendants
 * report through SetOpaqueCover, which turns their set into this window's own opaque flag.
 */
#include "core/windows/modalwindow.h"

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/windows/buttonactions.h"
#include "core/windows/message.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowspider.h"

TModalWindow::TModalWindow() : mClock(TClock::Create()) { InitFlags(kModal); }

TModalWindow::~TModalWindow() {
  if (TWindowManager* manager = TWindowManager::Instance()) {
    // Deleted while on the stack: off it before the windows inside go.
    manager->OnModalDestroyed(this);
    manager->PostMessage(new TMessage(kModalClosed, GetSerialString()));
  }
  // The animation tasks of the subtree go before the windows they animate.
  mTasks.Clear();
}

bool TModalWindow::OnAttach() {
  mClock->Start();
  return true;
}

void TModalWindow::PostChildrenInit(const TWindowStyle& style) {
  // The fit comes before the base step, so the geometry applied there starts from a size that
  // holds the children, whether or not the style asks for "fit".
  FitToChildren();
  TWindow::PostChildrenInit(style);
}

bool TModalWindow::OnMessage(TMessage* message) {
  const TString& text = message->GetText();
  if (message->GetKind() == kCloseWindow) {
    // A close without a name is left unhandled, so SendMessage offers it to the default focus
    // window and then to the script.
    if (text.IsEmpty()) return false;
    if (TWindowManager* manager = TWindowManager::Instance()) manager->DoPopModal(text);
    return true;
  }
  if (!text.View().starts_with("http=")) return false;
  TString address = text.Substr(5);
  if (address.IsNotEmpty())
    if (TPlatform* platform = TPlatform::GetInstance()) platform->OpenUrl(address);
  return true;
}

bool TModalWindow::OnMouseDown(TPoint) {
  TWindowManager* manager = TWindowManager::Instance();
  if (!mDefaultFocus || !manager || manager->GetFocus() == mDefaultFocus) return false;
  manager->SetFocus(mDefaultFocus);
  return true;
}

bool TModalWindow::OnChar(const TString& text) {
  int32_t c = text.IsEmpty() ? 0 : static_cast<int32_t>(text.CharAt(0));
  if (c != kKeyEnter && c != kKeyEscape) return false;
  FindDefault buttons;
  Visit(buttons);
  TButtonActions* button = c == kKeyEnter ? buttons.defaultButton : buttons.cancelButton;
  // Without a button, or when its command declines, the key goes out as a kDefaultAction message
  // from the focused window, or from here when nothing has the focus. The key counts as handled
  // either way.
  if (button && button->RunCommand()) return true;
  TWindowManager* manager = TWindowManager::Instance();
  TWindow* from = manager && manager->GetFocus() ? manager->GetFocus() : this;
  from->SendMessage(new TMessage(kDefaultAction, TString()));
  return true;
}

void TModalWindow::RunTasks(int mode) {
  mTasks.Run(mode, [this] {
    TWindowManager* manager = TWindowManager::Instance();
    return !manager || manager->GetTopModal() == this;
  });
}

bool TModalWindow::OnKeyDown(uint8_t key, int modifiers) {
  // The key code arrives as a byte; named keys have negative codes.
  TString name = GetKeyName(static_cast<int8_t>(key));
  TString text;
  if (modifiers & kModShift) text += "shift-";
  if (modifiers & kModControl) text += "ctrl-";
  if (modifiers & kModAlt) text += "alt-";
  text += name;
  TString button = FindHotkey(NormalizeHotkey(text));
  // "@" keys fire whatever modifiers are held.
  if (button.IsEmpty()) button = FindHotkey("@" + name);
  if (button.IsEmpty()) return false;
  ClickButton(button);
  // CallInputOperation takes this mark on the next character event and drops that character, so
  // one press does not both click and type.
  if (TWindowManager* manager = TWindowManager::Instance()) manager->SetSwallowNextChar();
  return true;
}

void TModalWindow::OnFocus(TWindow*) {
  if (!mDefaultFocus || mDefaultFocus == this) return;
  if (TWindowManager* manager = TWindowManager::Instance()) manager->SetFocus(mDefaultFocus);
}

void TModalWindow::SetDefaultFocus(TWindow* window) {
  mDefaultFocus = window;
  TWindowManager* manager = TWindowManager::Instance();
  if (manager && manager->GetFocus() == this) manager->SetFocus(window);
}

void TModalWindow::AddHoverWindow(TWindow* window) {
  if (window && !mHoverList.Contains(window)) mHoverList.PushBack(window);
}

void TModalWindow::RemoveHoverWindow(TWindow* window) {
  if (!mHoverList.Contains(window)) return;
  mHoverChanged = true;
  mHoverList.Remove(window);
}

void TModalWindow::SetOpaqueCover(TWindow* window, bool covers) {
  if (covers)
    mOpaqueCover.insert(window);
  else
    mOpaqueCover.erase(window);
  // Only a change goes on down the modal chain (each modal window's flags
  // decide its cover of the one below): unchanged, a push onto a deep chain
  // would look at every level below, each with its own walk to the root.
  const bool opaque = !mOpaqueCover.empty();
  // With two covering windows, taking out one leaves one in the set and the flag as it is; only
  // the last to go clears it.
  if (opaque == HasFlags(kOpaque)) return;
  if (opaque)
    AddFlags(kOpaque);
  else
    RemoveFlags(kOpaque);
}

// Hot keys

TString TModalWindow::NormalizeHotkey(const TString& description) {
  std::string text(description.View());
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::string result;
  std::string key;
  if (text.size() > 1 && text[0] == '@') {
    result = "@";
    key = text.substr(1);
  } else {
    // The modifiers are looked for anywhere in the text and written in one fixed order.
    // "Control-Shift-s" gives "shift-ctrl-", the loop below passes over 8 and then 6 characters,
    // and the remaining "s" makes "shift-ctrl-S".
    bool ctrl = text.find("ctrl-") != std::string::npos || text.find("control-") != std::string::npos;
    if (text.find("shift-") != std::string::npos) result += "shift-";
    if (ctrl) result += "ctrl-";
    if (text.find("alt-") != std::string::npos) result += "alt-";
    // The prefixes are passed over, not erased one by one from the front:
    // a long description costs its length, not its length squared.
    size_t start = 0;
    for (bool stripped = true; stripped;) {
      stripped = false;
      for (const char* prefix : {"shift-", "ctrl-", "control-", "alt-"}) {
        std::string_view p(prefix);
        if (std::string_view(text).substr(start).starts_with(p)) {
          start += p.size();
          stripped = true;
        }
      }
    }
    key = text.substr(start);
  }
  // An empty key, as in "ctrl-" alone, fails the length test before key[0] is read; "f1" stays in
  // lower case.
  if (TString(key).Length() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
  return TString(result + key);
}

void TModalWindow::RegisterHotkey(const TString& description, const TString& buttonName) {
  std::string key(NormalizeHotkey(description).View());
  if (buttonName.IsEmpty()) {
    mHotkeys.erase(key);
    return;
  }
  // Registering the same key again reuses its entry. "Ctrl-S" for "Save" is charged 6 + 4 bytes
  // plus kEntryBytes.
  THotkey& hotkey = mHotkeys[key];
  hotkey.button = buttonName;
  hotkey.charge.Set(key.size() + static_cast<size_t>(buttonName.ByteLength()) + TMemoryCharge::kEntryBytes);
}

TString TModalWindow::FindHotkey(const TString& key) const {
  auto it = mHotkeys.find(key.View());
  return it == mHotkeys.end() ? TString() : it->second.button;
}

void TModalWindow::ClickButton(const TString& name) {
  // A missing window and one that is no button both end in the log line; OnKeyDown still counts
  // the key as handled.
  if (auto* button = dynamic_cast<TButtonActions*>(FindChild(name, -1)))
    button->Click();
  else
    WriteLog("ERROR: Hot key button not found. Button:'%s'", name);
}
