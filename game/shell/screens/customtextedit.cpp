/*
 * Puts the game's own rules in front of the engine's text field. AllowEdit is the gate for typing,
 * deleting and pasting: it drops the initial text, asks the base class, then applies the stricter
 * character check and updates the enable-window. That update runs before the edit reaches the
 * text, so it works with the expected length.
 */
#include "game/shell/screens/customtextedit.h"

#include "core/sound/sound.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "game/content/names/contentnames.h"
#include "game/shell/progress/profilename.h"

namespace {
const char* const kKeySound = kKeyClickSound;
}  // namespace

TWindow* TCustomTextEdit::Create() { return new TCustomTextEdit; }

TCustomTextEdit::TCustomTextEdit() {
  const char* const sounds[] = {kKeySound, nullptr};
  mSounds.AddAssets(sounds);
}

void TCustomTextEdit::Init(const TWindowStyle& style) {
  // The flag is the reverse of the style value: without "clearinitial" the initial text counts as
  // cleared already and stays.
  mInitialCleared = !style.GetBool("clearinitial", false);
  mEnableWindow = style.GetString("enablewindow", "");
  TTextEdit::Init(style);
}

void TCustomTextEdit::ClearInitialText() {
  mInitialCleared = true;
  SetText("");
}

bool TCustomTextEdit::OnMouseUp(TPoint point) {
  // The first click only clears the text; the base class doesn't get it.
  if (!mInitialCleared) {
    ClearInitialText();
    return true;
  }
  return TTextEdit::OnMouseUp(point);
}

bool TCustomTextEdit::AllowEdit(int kind, uint32_t character) {
  // Runs before the checks, so even a character that is then refused clears the initial text.
  if (!mInitialCleared) ClearInitialText();
  if (kind == kInsert) {
    if (!TTextEdit::AllowEdit(kind, character) || !IsProfileNameCharacter(character)) return false;
    if (std::shared_ptr<TSound> click = mSounds.GetSound(kKeySound)) click->Play(false, 0.0f);
    UpdateEnableWindow(+1);
    return true;
  }
  if (!TTextEdit::AllowEdit(kind, character)) return false;
  // Character 8 is backspace. With one character in the text, -1 + 1 gives 0 and the window is
  // hidden.
  if (kind == kMoveOrDelete && character == 8) UpdateEnableWindow(-1);
  return kind != kPaste;
}

void TCustomTextEdit::UpdateEnableWindow(int delta) {
  if (mEnableWindow.IsEmpty()) return;
  TModalWindow* modal = FindModalParent();
  TWindow* window = modal ? modal->FindChild(mEnableWindow, -1) : nullptr;
  if (!window) return;
  if (delta + GetText().Length() > 0)
    window->AddFlags(TWindow::kEnabled | TWindow::kVisible);
  else
    window->RemoveFlags(TWindow::kEnabled | TWindow::kVisible);
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}
