/*
 * Edits a line of plain text in mText and shows it through the layout of TText as escaped markup,
 * with a blinking cursor while it has the focus. Changes to the text or cursor are followed by
 * Refresh, which rebuilds the shown label; mText itself never holds markup or password stars.
 * AllowEdit is asked before typing, cursor moves, backspace and pasting. The fields of one modal
 * window share a chain, which the Tab key walks to pass on the focus.
 */
#include "core/widgets/textedit.h"

#include <algorithm>

#include "core/base/clock.h"
#include "core/platform/platform.h"
#include "core/text/markupparser.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowspider.h"
#include "core/windows/windowstyle.h"

namespace {

constexpr int kModifierBits = kModControl | kModAlt | kModExtended;

void Invalidate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

// Depth first through a modal window's tree: the first other text field with
// a chain that does not hold the field.
class TextSpider : public TWindowSpider {
 public:
  explicit TextSpider(TTextEdit* field) : mField(field) {}
  bool Visit(TWindow* window) override {
    if (window != mField && window->IsKindOf(TTextEdit::ClassId())) {
      auto* other = static_cast<TTextEdit*>(window);
      const auto& chain = other->GetChain();
      if (chain && std::find(chain->begin(), chain->end(), mField) == chain->end()) {
        found = chain;
        return false;
      }
    }
    window->Visit(*this, true);
    // Once a chain is found, each level returns false, so the search ends all the way out.
    return !found;
  }
  std::shared_ptr<TTextEdit::Chain> found;

 private:
  TTextEdit* mField;
};

}  // namespace

TWindow* TTextEdit::Create() { return new TTextEdit(); }

TTextEdit::TTextEdit() : mClock(TClock::Create()) {
  mClock->Stop();
  mClock->Start();
  InitFlags(kFocusable);  // a fixed flag: SetFlags would refuse it
}

TTextEdit::~TTextEdit() {
  // The chain holds plain pointers and outlives this field while others share it, so a field left
  // in it would be a dangling Tab target.
  if (mChain) mChain->erase(std::remove(mChain->begin(), mChain->end(), this), mChain->end());
  DetachAnimTask();
}

bool TTextEdit::OnAttach() {
  JoinChain();
  return true;
}

void TTextEdit::JoinChain() {
  // Called from several places because a field can join only once it has a modal parent; until
  // then each call returns and a later one tries again. Fields are appended as they join, and that
  // order is the Tab order.
  if (mChain) return;
  TModalWindow* modal = FindModalParent();
  if (!modal) return;
  SetAnimTiming(200, 1);
  TextSpider spider(this);
  modal->Visit(spider, true);
  if (spider.found) {
    mChain = spider.found;
    mChain->push_back(this);
  } else {
    mChain = std::make_shared<Chain>(Chain{this});
  }
}

void TTextEdit::Init(const TWindowStyle& style) {
  JoinChain();
  const bool password = style.GetBool("password", false);
  const int32_t length = style.GetInt("length", 10);
  const TString ignore = style.GetString("ignore", TString());
  SetUtf8(style.GetBool("utf8", true));
  TWindowManager* manager = TWindowManager::Instance();
  // The label lookup is switched off around TText::Init so that the field's label is taken
  // literally, not as a string-table key. The old setting is put back afterwards for the other
  // windows.
  const bool lookup = manager ? manager->SetScriptFlag(false) : false;
  if (password) SetPassword(true);
  TText::Init(style);
  if (manager) manager->SetScriptFlag(lookup);
  mMaxLength = length;
  mIgnore = ignore;
}

void TTextEdit::Draw() {
  JoinChain();
  TText::Draw();
}

bool TTextEdit::OnAnimate() {
  Refresh();
  return true;
}

void TTextEdit::SetText(const TString& text) {
  mText = text;
  mCursor = mText.Length();
  Refresh();
}

void TTextEdit::SetPassword(bool on) {
  mPassword = on;
  Refresh();
}

void TTextEdit::Refresh() {
  TString shown;
  // One star for each character keeps mCursor valid as an index into the shown text.
  if (mPassword)
    for (int32_t i = 0; i < mText.Length(); ++i) shown.Append("*", 1);
  else
    shown = mText;
  TString label = EscapeMarkup(shown);
  TWindowManager* manager = TWindowManager::Instance();
  if (manager && manager->GetFocus() == this) {
    // The cursor is hidden for the first part of each 800-tick cycle and shown for the rest: time
    // 1000 gives 200, hidden; time 1300 gives 500, shown. mCursorShown remembers the phase, so a
    // redraw is asked for only when it flips.
    const uint32_t t = mClock->GetTime() % 800;
    if (t <= 400) {
      if (mCursorShown) {
        mCursorShown = false;
        Invalidate();
      }
    } else {
      if (!mCursorShown) {
        mCursorShown = true;
        Invalidate();
      }
      // The halves are escaped separately so that the cursor tag remains markup: "abcd" with the
      // cursor at 2 becomes "ab<cursor>cd".
      label = EscapeMarkup(shown.Substr(0, mCursor)) + (mInputEnabled ? "<cursor>" : "") +
              EscapeMarkup(shown.Substr(mCursor));
    }
  }
  TText::SetLabel(label);
}

bool TTextEdit::AllowEdit(int kind, uint32_t character) {
  switch (kind) {
    case kInsert: {
      TTextLayout* layout = GetLayout();
      if (mText.Length() < mMaxLength && (!layout || layout->CanDisplay(character, true))) return true;
      // Reports the refusal through the same method; kRefused, like Enter and Tab, ends in the
      // default case and gives false.
      AllowEdit(kRefused, character);
      return false;
    }
    case kMoveOrDelete:
    case kPaste: return true;
    default: return false;
  }
}

void TTextEdit::PostChanged() {
  if (TWindowManager* manager = TWindowManager::Instance())
    manager->PostMessage(new TMessage(kTextEditChanged, GetName()));
}

void TTextEdit::InsertAt(int32_t index, uint32_t character) {
  mText.Insert(TString(int(character)), index);
}

bool TTextEdit::OnChar(const TString& text) {
  if (!mInputEnabled) return false;
  const uint32_t c = DecodeUtf8(text.CStr());
  switch (c) {
    case 27: return false;
    case 13: {
      const bool handled = AllowEdit(kEnter, c);
      if (handled) PostChanged();
      return handled;
    }
    case 9: {
      if (AllowEdit(kTab, c)) {
        PostChanged();
        return true;
      }
      if (!mChain) return false;
      auto at = std::find(mChain->begin(), mChain->end(), this);
      const size_t n = mChain->size();
      size_t index = at == mChain->end() ? 0 : size_t(at - mChain->begin());
      // Starts after this field and wraps round, skipping inactive fields: from index 2 of 3 it
      // tries 0, then 1. The step count ends the search when no other field is active.
      for (size_t step = 0; step < n; ++step) {
        index = (index + 1) % n;
        TTextEdit* next = (*mChain)[index];
        if (next != this && next->IsActive()) {
          if (TWindowManager* manager = TWindowManager::Instance()) manager->SetFocus(next);
          break;
        }
      }
      return false;
    }
    case 8: {
      if (mCursor == 0) {
        const bool handled = AllowEdit(kRefused, c);
        if (handled) PostChanged();
        return handled;
      }
      if (!AllowEdit(kMoveOrDelete, c)) return false;
      // Removes the character before the cursor: "abc" with the cursor at 2 becomes "ac" with the
      // cursor at 1.
      mText.Erase(mCursor - 1, 1);
      --mCursor;
      Refresh();
      PostChanged();
      return true;
    }
    default: break;
  }
  // Other control characters are swallowed: the message is posted, but the text stays as it was.
  // Ignored characters below are treated alike.
  if (c < 32) {
    PostChanged();
    return true;
  }
  if (c > 127 && !mUtf8 && !mPassword) return false;
  if (mIgnore.FindChar(c) >= 0) {
    PostChanged();
    return true;
  }
  if (!AllowEdit(kInsert, c)) return false;
  InsertAt(mCursor, c);
  // Moved before Refresh, which splits the label at mCursor.
  ++mCursor;
  Refresh();
  PostChanged();
  return true;
}

bool TTextEdit::OnKeyDown(uint8_t key, int modifiers) {
  JoinChain();
  // Keys from 128 up become negative, 200 turning into -56, so they pass the test against 90
  // further down.
  const int code = int(int8_t(key));
  const bool modified = (modifiers & kModifierBits) != 0;
  switch (code) {
    case kKeyLeft:
      if (mCursor == 0) {
        AllowEdit(kRefused, uint32_t(code));
        return true;
      }
      if (!AllowEdit(kMoveOrDelete, uint32_t(code))) return !modified;
      --mCursor;
      Refresh();
      return true;
    case kKeyRight:
      if (mCursor >= mText.Length()) {
        AllowEdit(kRefused, uint32_t(code));
        return true;
      }
      if (!AllowEdit(kMoveOrDelete, uint32_t(code))) return !modified;
      ++mCursor;
      Refresh();
      return true;
    case kKeyDelete:
      if (mCursor >= mText.Length()) {
        AllowEdit(kRefused, uint32_t(code));
        return true;
      }
      mText.Erase(mCursor, 1);
      Refresh();
      return true;
    default: break;
  }
  if (code > 90) return false;
  const bool paste = (code == 'V' && (modifiers & kModControl)) || code == kKeyInsert;
  // Other keys up to 90 count as handled unless Control, Alt or the extended bit is set; those are
  // left for others to use.
  if (!paste || !AllowEdit(kPaste, 0)) return !modified;
  TPlatform* platform = TPlatform::GetInstance();
  TString pasted = platform ? platform->GetClipboardText() : TString();
  if (pasted.IsEmpty() || !(mUtf8 || pasted.IsAscii())) return !modified;
  // Cut before filtering, so dropped characters use up room: with a limit of 5, "a", a line break
  // and "bcdef" leave "abcd". The max turns a negative limit into 0.
  pasted = pasted.Substr(0, std::max(mMaxLength, 0));
  TString kept;
  for (const char* p = pasted.CStr(); *p; p = NextUtf8(p)) {
    const uint32_t c = DecodeUtf8(p);
    if (c < 32 || mIgnore.FindChar(c) >= 0) continue;
    kept.AppendChar(c);
  }
  // A paste replaces the whole text instead of going in at the cursor. When filtering keeps
  // nothing, the field ends up empty; otherwise SetText puts the cursor at the end.
  SetText(TString());
  if (kept.IsNotEmpty()) {
    AllowEdit(kInsert, ' ');
    SetText(kept);
  }
  return true;
}
