// The options dialog on its screen script: the controls filled from the
// profile, the sliders setting the sound groups and saved as thousandths, the
// test sound on release, the toggles; and, on the game's own pictures, the
// controls' sizes and a player's pointer moving between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "core/prefs/prefsdb.h"
#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/slider.h"
#include "core/windows/message.h"
#include "game/shell/screens/options.h"
#include "shellscreentesting.h"
#include "support/testpicture.h"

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

// The dialog dressed in pictures of the sizes the game ships (the build's
// generated stand-ins), so that the controls have the sizes a player sees.
class OptionsOnItsPictures : public Options {
 protected:
  void SetUp() override {
    Options::SetUp();
    const std::filesystem::path folder = std::filesystem::path(QZ_CONTENT_DIR) / "graphics/menu_options";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".png") continue;
      // A PNG gives its width and height big-endian at bytes 16 and 20.
      const std::string png = ReadWholeFile(entry.path().c_str());
      ASSERT_GE(png.size(), 24u) << entry.path();
      auto at = [&](size_t i) {
        return int(uint8_t(png[i])) << 24 | int(uint8_t(png[i + 1])) << 16 | int(uint8_t(png[i + 2])) << 8 |
               int(uint8_t(png[i + 3]));
      };
      pictures.push_back(TestPicture::Register(*assets, "graphics/menu_options/" + entry.path().stem().string(),
                                               at(16), at(20), true));
    }
    settings->CreateNewUser("Ann");
    Open();
  }
  TPoint Middle(const char* name) {
    const TRect r = Find(name)->GetScreenRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The pictures of the button's state now shown.
  std::vector<TImage*> Shown(const char* name) {
    std::vector<TImage*> shown;
    for (TWindow* child : Find(name)->GetChildren())
      if (child->HasFlags(TWindow::kVisible) && child->IsKindOf(TImage::ClassId()))
        shown.push_back(static_cast<TImage*>(child));
    return shown;
  }

  std::vector<std::shared_ptr<TestPicture>> pictures;
};

TEST_F(OptionsOnItsPictures, EachSliderLiesAlongItsRowAsThickAsItsKnob) {
  for (const char* name : {"sfxlevelslider", "musiclevelslider"}) {
    SCOPED_TRACE(name);
    TSlider* slider = Slider(name);
    ASSERT_TRUE(slider->IsHorizontal());
    ASSERT_GT(slider->GetThumb()->GetHeight(), 0) << "the knob's picture";
    EXPECT_EQ(slider->GetHeight(), slider->GetThumb()->GetHeight()) << "the rail is no thicker than the knob";
    EXPECT_GT(slider->GetWidth(), 4 * slider->GetHeight());
  }
  // The rows stay apart: no slider reaches into the row below it.
  const TRect sfx = Find("sfxlevelslider")->GetScreenRect(), music = Find("musiclevelslider")->GetScreenRect();
  EXPECT_LE(sfx.bottom, music.top);
  EXPECT_LE(music.bottom, Find("mutebox")->GetScreenRect().top);
}

TEST_F(OptionsOnItsPictures, TheFirstClickOnABoxSwitchesItAfterThePointerCrossedTheSliders) {
  // A player drags the music knob a little, then goes down to the boxes.
  const TRect thumb = Slider("musiclevelslider")->GetThumb()->GetScreenRect();
  const TPoint knob((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  Mouse(kEventMouseMove, knob.x, knob.y);
  Mouse(kEventMouseDown, knob.x, knob.y);
  Mouse(kEventMouseMove, knob.x - 20, knob.y);
  Mouse(kEventMouseUp, knob.x - 20, knob.y);
  Mouse(kEventMouseMove, knob.x - 20, knob.y + 30);
  Tick();
  ASSERT_LT(Slider("musiclevelslider")->GetValue(), 0.75f) << "the drag moved the knob";
  const TPoint mute = Middle("mutebox");
  Click(mute.x, mute.y);
  EXPECT_TRUE(Toggled("mutebox"));
  EXPECT_EQ(Stored("soundoff"), 1);
  EXPECT_EQ(sounds->GetGroupVolume(-1), 0.0f) << "muted";
  const TPoint cursor = Middle("customcursor");
  Mouse(kEventMouseMove, cursor.x, cursor.y - 60);
  Click(cursor.x, cursor.y);
  EXPECT_FALSE(Toggled("customcursor"));
  EXPECT_EQ(Stored("customcursor"), 0);
  // And back with one more click each.
  Click(mute.x, mute.y);
  EXPECT_FALSE(Toggled("mutebox"));
  EXPECT_EQ(sounds->GetGroupVolume(-1), 1.0f);
}

TEST_F(OptionsOnItsPictures, ABoxShowsAPictureOfItsOwnSizeInEveryState) {
  // Off and on, resting, hovered and pressed, and after the click with the
  // pointer still over it: one picture of the box's size, in its row.
  for (const char* name : {"mutebox", "fullscreen", "customcursor"}) {
    SCOPED_TRACE(name);
    auto* box = FindAs<TButton>(name);
    const std::vector<TImage*> resting = Shown(name);
    ASSERT_EQ(resting.size(), 1u);
    const int32_t w = resting[0]->GetWidth(), h = resting[0]->GetHeight();
    ASSERT_GT(w, 0);
    EXPECT_LE(box->GetHeight(), 40) << "the button stays in its row";
    for (bool on : {false, true}) {
      box->SetToggleState(on);
      for (int state : {0, 2, 1}) {
        box->SetState(state);
        const std::vector<TImage*> shown = Shown(name);
        ASSERT_EQ(shown.size(), 1u) << "on " << on << ", state " << state;
        EXPECT_EQ(shown[0]->GetWidth(), w) << "on " << on << ", state " << state;
        EXPECT_EQ(shown[0]->GetHeight(), h) << "on " << on << ", state " << state;
      }
      box->SetState(0);
    }
    // Off and on look different, and so do hovered and resting.
    std::set<const TTexture*> faces;
    for (bool on : {false, true})
      for (int state : {0, 2}) {
        box->SetToggleState(on);
        box->SetState(state);
        faces.insert(Shown(name)[0]->GetTexture().get());
      }
    EXPECT_EQ(faces.size(), 4u);
    box->SetState(0);
  }
}

}  // namespace
