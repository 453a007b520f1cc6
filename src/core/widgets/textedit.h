#pragma once
// TTextEdit: the single-line text field ("TextEdit"). Keeps the edited text
// apart from the shown one (which may be masked as a password), shows a
// blinking cursor at the insertion point while it has the focus, limits the
// length, refuses a set of characters, accepts characters above 127 only in
// UTF-8 mode, pastes from the clipboard, and passes the focus on to the next
// field of its screen with Tab. Every edit by a typed character posts a
// change message (kTextEditChanged with the field's name).
//
// The edited text is plain text: it is escaped before the markup reads it,
// so a typed "<" shows as itself.
#include <memory>
#include <vector>

#include "core/widgets/text.h"

class TClock;

class TTextEdit : public TText {
 public:
  // Edit kinds asked of AllowEdit.
  enum EditKind { kInsert = 0, kMoveOrDelete = 1, kEnter = 2, kTab = 3, kPaste = 4, kRefused = 5 };
  using Chain = std::vector<TTextEdit*>;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(TTextEdit, TText, &TTextEdit::Create)

  TTextEdit();
  ~TTextEdit() override;

  bool OnAttach() override;
  void Init(const TWindowStyle& style) override;
  void Draw() override;
  bool OnAnimate() override;
  bool OnChar(const TString& text) override;
  bool OnKeyDown(uint8_t key, int modifiers) override;
  void OnFocus(TWindow*) override {}
  void OnFocusLost(TWindow*) override {}
  // In the place of the label: the edited text.
  void SetLabel(const TString& text) override { SetText(text); }
  TString GetLabel() const override { return GetText(); }
  // Whether an edit may happen (kRefused only tells of a refusal).
  virtual bool AllowEdit(int kind, uint32_t character);

  void SetText(const TString& text);
  const TString& GetText() const { return mText; }
  void SetPassword(bool on);
  void SetUtf8(bool on) { mUtf8 = on; }
  void SetIgnore(const TString& characters) { mIgnore = characters; }
  void SetMaxLength(int32_t length) { mMaxLength = length; }
  void SetInputEnabled(bool on) { mInputEnabled = on; }
  int32_t GetCursor() const { return mCursor; }
  const std::shared_ptr<TClock>& GetClock() const { return mClock; }
  const std::shared_ptr<Chain>& GetChain() const { return mChain; }

  // Builds the shown text (with the cursor tag while the cursor shows).
  void Refresh();
  // Joins the text fields of its modal window (once it has one).
  void JoinChain();

 private:
  void PostChanged();
  void InsertAt(int32_t index, uint32_t character);

  int32_t mMaxLength = 10;
  std::shared_ptr<Chain> mChain;
  TString mText;
  int32_t mCursor = 0;
  bool mInputEnabled = true;
  bool mUtf8 = false;
  bool mPassword = false;
  bool mCursorShown = false;
  TString mIgnore;
  std::shared_ptr<TClock> mClock;
};
