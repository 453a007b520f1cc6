#pragma once
// TOptions: the options dialog ("OptionsWindow" in screen scripts). Fills its
// controls from the current profile when the dialog is built: the toggles
// "fullscreen", "mutebox" and "customcursor" and the sliders
// "sfxlevelslider" and "musiclevelslider" (thousandths of the stored
// levels). Slider moves set the sound groups at once; releasing the
// sound-effect slider plays "037" at the new level. The script function
// SaveVolumes stores both sliders in the profile as thousandths. The
// full-screen box follows the display mode while the dialog is open, also
// when it changes from the keyboard (Alt+Enter).
#include "core/windows/window.h"
#include "game/shell/host/scriptbindings.h"

class TSlider;

class TOptions : public TWindow {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(TOptions, TWindow, &TOptions::Create)

  TOptions();
  ~TOptions() override;

  void PostChildrenInit(const TWindowStyle& style) override;
  bool OnMessage(TMessage* message) override;
  void OnFrameMove() override;

  void SaveVolumes();

 private:
  TSlider* FindSlider(const char* name) const;

  C_ScriptBindings mBindings;
};
