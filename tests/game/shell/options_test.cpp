// The options dialog on its screen script: the controls filled from the
// profile, the sliders setting the sound groups and saved as thousandths, the
// test sound on release, the toggles.
#include <gtest/gtest.h>

#include "core/prefs/prefsdb.h"
#include "core/widgets/button.h"
#include "core/widgets/slider.h"
#include "core/windows/message.h"
#include "game/shell/options.h"
#include "shellscreentesting.h"

namespace {

class Options : public ShellScreenTest {
 protected:
  void Open() {
    Command("DoModal('scripts/options.lua')");
    Tick();
    options = FindAs<TOptions>("options");
    ASSERT_NE(options, nullptr);
  }
  TSlider* Slider(const char* name) { return FindAs<TSlider>(name); }
  bool Toggled(const char* name) { return FindAs<TButton>(name)->GetToggleState(); }
  int Stored(const char* key) { return settings->GetPrefs()->GetInt(key, -1, kPrefsCurrentUser); }

  TOptions* options = nullptr;
};

TEST_F(Options, AProfileWithoutStoredLevelsShowsThreeQuarters) {
  settings->CreateNewUser("Ann");
  Open();
  EXPECT_EQ(Slider("sfxlevelslider")->GetValue(), 0.75f);
  EXPECT_EQ(Slider("musiclevelslider")->GetValue(), 0.75f);
  EXPECT_FALSE(Toggled("mutebox"));
  EXPECT_TRUE(Toggled("customcursor"));
}

TEST_F(Options, TheControlsShowTheStoredChoices) {
  settings->CreateNewUser("Ann");
  TPrefsDB* prefs = settings->GetPrefs();
  struct Case {
    int soundoff, cursor;
    bool muted, custom;
  };
  for (const Case c : {Case{1, 0, true, false}, Case{2, 1, false, true}, Case{0, 3, false, false}}) {
    prefs->SetInt("soundoff", c.soundoff, kPrefsCurrentUser, true);
    prefs->SetInt("customcursor", c.cursor, kPrefsCurrentUser, true);
    prefs->SetInt("soundlevel", 120, kPrefsCurrentUser, true);
    prefs->SetInt("musiclevel", 1800, kPrefsCurrentUser, true);
    Open();
    EXPECT_EQ(Toggled("mutebox"), c.muted) << c.soundoff;
    EXPECT_EQ(Toggled("customcursor"), c.custom) << c.cursor;
    EXPECT_FLOAT_EQ(Slider("sfxlevelslider")->GetValue(), 0.12f);
    EXPECT_EQ(Slider("musiclevelslider")->GetValue(), 1.0f) << "clamped";
    Command("CloseWindow()");
    Tick();
  }
}

TEST_F(Options, SlidersSetTheGroupsAtOnceAndAreSavedAsThousandths) {
  settings->CreateNewUser("Ann");
  Open();
  Slider("musiclevelslider")->SetValue(0.3f, false);
  EXPECT_FLOAT_EQ(sounds->GetGroupVolume(1), 0.3f);
  Slider("sfxlevelslider")->SetValue(0.4567f, false);
  EXPECT_FLOAT_EQ(sounds->GetGroupVolume(0), 0.4567f);
  EXPECT_EQ(Stored("soundlevel"), 750) << "unchanged before SaveVolumes";
  // Releasing the effects slider plays the test sound once.
  const size_t before = sounds->GetInstanceCount();
  options->SendMessage(new TMessage(kSliderMouseUp, "sfxlevelslider"));
  EXPECT_EQ(sounds->GetInstanceCount(), before + 1);
  options->SendMessage(new TMessage(kSliderMouseUp, "musiclevelslider"));
  EXPECT_EQ(sounds->GetInstanceCount(), before + 1);
  // OK saves the levels.
  const TRect ok = Find("ok")->GetScreenRect();
  Click(ok.left + 10, ok.top + 10);
  EXPECT_EQ(Stored("soundlevel"), 456);
  EXPECT_EQ(Stored("musiclevel"), 300);
  EXPECT_EQ(Top(), root);
}

TEST_F(Options, TheToggleButtonsSwitchTheProfilesChoices) {
  settings->CreateNewUser("Ann");
  Open();
  for (const char* name : {"mutebox", "customcursor"}) {
    const TRect box = Find(name)->GetScreenRect();
    Click(box.left + 10, box.top + 10);
  }
  EXPECT_EQ(Stored("soundoff"), 1);
  EXPECT_EQ(Stored("customcursor"), 0);
  EXPECT_TRUE(Toggled("mutebox"));
  EXPECT_FALSE(Toggled("customcursor"));
}

}  // namespace
