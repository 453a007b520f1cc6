/*
 * Connects the controls of the options dialog with the profile's preferences and the sound
 * manager. Building the dialog reads the stored values into the controls. Slider messages then
 * change only the volume being heard; the levels reach the preferences when SaveVolumes is called,
 * so the script must call it for them to last.
 */
#include "game/shell/screens/options.h"

#include "core/prefs/prefsdb.h"
#include "core/sound/soundmanager.h"
#include "core/widgets/button.h"
#include "core/widgets/slider.h"
#include "core/windows/message.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/progress/usersettings.h"

namespace {

// A missing window or one that is not a button is ignored, so a script may leave out a toggle.
void SetToggle(TWindow* window, bool on) {
  if (window && window->IsKindOf(TButton::ClassId())) static_cast<TButton*>(window)->SetToggleState(on);
}

}  // namespace

TWindow* TOptions::Create() { return new TOptions; }

TOptions::TOptions() { mBindings.Bind("SaveVolumes", this, &TOptions::SaveVolumes); }

TOptions::~TOptions() { mBindings.Clear(); }

TSlider* TOptions::FindSlider(const char* name) const {
  TWindow* window = FindChild(name, -1);
  return window && window->IsKindOf(TSlider::ClassId()) ? static_cast<TSlider*>(window) : nullptr;
}

void TOptions::PostChildrenInit(const TWindowStyle& style) {
  C_UserSettings* settings = GetUserSettings();
  TPrefsDB* prefs = settings ? settings->GetPrefs() : nullptr;
  // Without settings or preferences the controls keep what the script gave them.
  if (settings && prefs) {
    SetToggle(FindChild("fullscreen", -1), settings->IsFullScreen());
    // A profile without stored values gets sound on, the custom cursor on and both levels at 750,
    // which puts the sliders at 0.75.
    SetToggle(FindChild("mutebox", -1), prefs->GetInt("soundoff", 0, kPrefsCurrentUser) == 1);
    SetToggle(FindChild("customcursor", -1), prefs->GetInt("customcursor", 1, kPrefsCurrentUser) == 1);
    if (TSlider* slider = FindSlider("sfxlevelslider"))
      slider->SetValue(static_cast<float>(prefs->GetInt("soundlevel", 750, kPrefsCurrentUser)) / 1000.0f, true);
    if (TSlider* slider = FindSlider("musiclevelslider"))
      slider->SetValue(static_cast<float>(prefs->GetInt("musiclevel", 750, kPrefsCurrentUser)) / 1000.0f, true);
  }
  TWindow::PostChildrenInit(style);
}

bool TOptions::OnMessage(TMessage* message) {
  const TString& text = message->GetText();
  switch (message->GetKind()) {
    case kSliderValChanged:
      // Group 0 is the sound effects and group 1 the music. The message's text names the slider
      // that moved; a name that matches neither falls through to false.
      for (int group : {0, 1}) {
        if (text != (group == 0 ? "sfxlevelslider" : "musiclevelslider")) continue;
        TSlider* slider = FindSlider(group == 0 ? "sfxlevelslider" : "musiclevelslider");
        if (!slider) return false;
        if (TSoundManager* sound = GetSoundManager()) sound->SetGroupVolume(group, slider->GetValue());
        return true;
      }
      return false;
    // Answers false even after playing the sound, so the release is not reported as handled.
    case kSliderMouseUp:
      if (text == "sfxlevelslider")
        if (C_GameAssets* overlay = GetGameAssets()) overlay->PlaySound("037", false);
      return false;
    default:
      return false;
  }
}

// Compares on every frame and sets the box only when it differs from the display mode. The mode
// decides: a box that disagrees with it is set back.
void TOptions::OnFrameMove() {
  C_UserSettings* settings = GetUserSettings();
  TWindow* window = FindChild("fullscreen", -1);
  if (!settings || !window || !window->IsKindOf(TButton::ClassId())) return;
  auto* box = static_cast<TButton*>(window);
  const bool fullScreen = settings->IsFullScreen();
  if (box->GetToggleState() != fullScreen) box->SetToggleState(fullScreen);
}

// The inverse of the reading in PostChildrenInit: 0.75 is stored as 750. The cast drops the
// fraction, so 0.5006 becomes 500. A missing slider leaves its stored level unchanged.
void TOptions::SaveVolumes() {
  C_UserSettings* settings = GetUserSettings();
  TPrefsDB* prefs = settings ? settings->GetPrefs() : nullptr;
  if (!prefs) return;
  if (TSlider* slider = FindSlider("sfxlevelslider"))
    prefs->SetInt("soundlevel", static_cast<int>(slider->GetValue() * 1000.0f), kPrefsCurrentUser, true);
  if (TSlider* slider = FindSlider("musiclevelslider"))
    prefs->SetInt("musiclevel", static_cast<int>(slider->GetValue() * 1000.0f), kPrefsCurrentUser, true);
}
