#pragma once
// TCustomTextEdit: the game's text field, registered under the engine's own
// type name "TextEdit", so every text field of a screen script is one. It
// accepts only ASCII letters, digits and spaces (with a key click for each),
// refuses pasting, may clear its initial text on the first click or key
// ("clearinitial"), and shows and enables a named window of its dialog
// ("enablewindow", the OK button) only while the text is not empty.
#include <cstdint>

#include "core/assets/assetmanager.h"
#include "core/widgets/textedit.h"

class TCustomTextEdit : public TTextEdit {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(TCustomTextEdit, TTextEdit, &TCustomTextEdit::Create)

  TCustomTextEdit();

  void Init(const TWindowStyle& style) override;
  bool OnMouseUp(TPoint point) override;
  bool AllowEdit(int kind, uint32_t character) override;

  // Shows and enables the enable-window when the text, changed by delta
  // characters, is not empty; hides and disables it otherwise.
  void UpdateEnableWindow(int delta);
  bool IsInitialTextCleared() const { return mInitialCleared; }

 private:
  void ClearInitialText();

  TAssetMap mSounds;
  bool mInitialCleared = true;
  TString mEnableWindow;
};
