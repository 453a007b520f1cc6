// The profile dialog on its screen script, driven by mouse and keys: making a
// profile, choosing one, deleting one after the yes/no question, the name
// field's filter and its OK button, and the lines of missing profiles.
#include <gtest/gtest.h>

#include <string>

#include "core/platform/platform.h"
#include "core/prefs/prefsdb.h"
#include "core/widgets/text.h"
#include "game/shell/screens/chooseplayer.h"
#include "game/shell/screens/customtextedit.h"
#include "shellscreentesting.h"
#include "support/testpicture.h"

namespace {

// Plays the profile dialog as a user would, with clicks at fixed places or on named widgets and
// with typed keys, then checks both the widgets and the stored settings. A test fills the settings
// first and calls Open, which runs the script and finds the chooser that Selected reads. Profiles
// created in the settings while the dialog is open do not go through it, so those tests run
// SetPlayerChoices before looking at the widgets again.
constexpr int kLineX = 40, kLineY = 80, kLineStep = 62;
constexpr int kDeleteX = 469, kDeleteY = 95;

class Profiles : public ShellScreenTest {
 protected:
  void SetUp() override {
    // Comes first, because the assets and the data folder used below belong to the base fixture.
    ShellScreenTest::SetUp();
    // The lines' pictures and their click masks, filled rectangles.
    line = TestPicture::Register(*assets, "buttons/profile_line_name", 380, 50, true);
    remove = TestPicture::Register(*assets, "buttons/profile_line_del_button", 40, 40, true);
    // One byte for each pixel of the picture, 19000 here and 1600 for the delete button. The sizes
    // must follow those registered above.
    data.Write("buttons/profile_line_name_mask.raw", std::string(380 * 50, '\x01'));
    data.Write("buttons/profile_line_del_button_mask.raw", std::string(40 * 40, '\x01'));
  }
  // Call it before Selected or any use of chooser, which is null until then. Its assertion returns
  // from Open alone; the test goes on.
  void Open() {
    Command("DoModal('scripts/profiles.lua')");
    Tick();
    chooser = FindAs<TChoosePlayer>("chooseplayer");
    ASSERT_NE(chooser, nullptr);
  }
  void ClickLine(int i) { Click(kLineX + 100, kLineY + kLineStep * i + 20); }
  void ClickDelete(int i) { Click(kDeleteX + 20, kDeleteY + kLineStep * i + 20); }
  // Clicks five pixels inside the top left corner, so the widget must be visible and larger than
  // that.
  void ClickNamed(const char* name) {
    const TRect rect = Find(name)->GetScreenRect();
    Click(rect.left + 5, rect.top + 5);
  }
  std::string Label(const char* name) { return std::string(FindAs<TText>(name)->GetLabel().View()); }
  bool Shown(const char* name) { return Find(name)->HasFlags(TWindow::kVisible); }
  // Answers 0 for the first line and also when no line is marked, so a 0 alone does not tell the
  // two apart.
  int Selected() { return chooser->GetCurrentSelectedUser(); }

  std::shared_ptr<TestPicture> line, remove;
  TChoosePlayer* chooser = nullptr;
};

TEST_F(Profiles, ANewProfileInheritsTheCurrentLevelsAndCursor) {
  settings->CreateNewUser("First");
  // These values go to First, and they differ from the fallbacks 750, 750 and 1 passed when they
  // are read back, so a value that was not copied would show up.
  settings->GetPrefs()->SetInt("soundlevel", 310, kPrefsCurrentUser, true);
  settings->GetPrefs()->SetInt("musiclevel", 420, kPrefsCurrentUser, true);
  settings->GetPrefs()->SetInt("customcursor", 0, kPrefsCurrentUser, true);
  Open();
  EXPECT_EQ(Label("name0"), "First");
  EXPECT_FALSE(Shown("name1"));
  EXPECT_TRUE(Shown("newname"));
  EXPECT_FALSE(Shown("create")) << "nothing typed yet";
  ClickNamed("newname");
  Type("Bo b7");
  EXPECT_EQ(FindAs<TCustomTextEdit>("newname")->GetText(), "Bo b7");
  EXPECT_TRUE(Shown("create"));
  EXPECT_TRUE(Find("create")->HasFlags(TWindow::kEnabled));
  ClickNamed("create");
  ASSERT_EQ(settings->GetNumUsers(), 2);
  EXPECT_EQ(settings->GetUserName(1), "Bo b7");
  EXPECT_EQ(settings->GetCurrentUser(), 1);
  TPrefsDB* prefs = settings->GetPrefs();
  EXPECT_EQ(prefs->GetInt("soundlevel", 750, 1), 310);
  EXPECT_EQ(prefs->GetInt("musiclevel", 750, 1), 420);
  EXPECT_EQ(prefs->GetInt("customcursor", 1, 1), 0);
  EXPECT_EQ(Label("name1"), "Bo b7");
  EXPECT_EQ(Selected(), 1) << "the new current profile's line is marked";
  // Choosing the first line and OK makes it current.
  ClickLine(0);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Eval("GetSelectedPlayerName()"), "First");
  ClickNamed("ok");
  EXPECT_EQ(settings->GetCurrentUser(), 0);
  EXPECT_EQ(Top(), root);
}

// A new player sees where the name goes and types it without a click first;
// after Create the keys go to the field again.
TEST_F(Profiles, WithNoProfileTheNameFieldShowsItsBoxAndHasTheKeys) {
  const auto box = TestPicture::Register(*assets, "graphics/menu_profile/namefield", 260, 40, true);
  Open();
  // One more tick, so that the box's picture has been drawn by the time its draws are counted.
  Tick();
  TWindow* boxWindow = Find("newnamebox");
  TWindow* field = Find("newname");
  ASSERT_TRUE(boxWindow && field);
  EXPECT_TRUE(Shown("newnamebox"));
  EXPECT_GT(box->draws, 0);
  const TRect outer = boxWindow->GetScreenRect(), inner = field->GetScreenRect();
  EXPECT_TRUE(outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
              inner.bottom <= outer.bottom)
      << "the field lies inside its box";
  Type("Ann");
  EXPECT_EQ(Label("newname"), "Ann");
  EXPECT_TRUE(Shown("create"));
  Click(700, 480);  // the dialog's empty part takes the keys from the field
  ClickNamed("create");
  ASSERT_EQ(settings->GetNumUsers(), 1);
  Type("Bo");
  // The label is Bo and not AnnBo: Create has emptied the field as well as given it the keys.
  EXPECT_EQ(Label("newname"), "Bo");
  // The box goes with the field once no profile can be added.
  for (const char* name : {"C", "D", "E", "F"}) settings->CreateNewUser(name);
  Command("SetPlayerChoices()");
  EXPECT_FALSE(Shown("newnamebox"));
}

// Enter after typing a name makes that player and plays as them; a name in
// use keeps the dialog open with its message.
TEST_F(Profiles, EnterAfterANameMakesThatPlayer) {
  settings->CreateNewUser("Ann");
  Open();
  ClickNamed("newname");
  Type("Ann");
  Type("\r");
  EXPECT_EQ(TopName(), "scripts/profiles.lua");
  EXPECT_EQ(settings->GetNumUsers(), 1);
  EXPECT_EQ(Label("message"), "#This name is taken.");
  // The refused name is still in the field, so one more letter makes it Anna.
  Type("a");
  Type("\r");
  ASSERT_EQ(settings->GetNumUsers(), 2);
  EXPECT_EQ(settings->GetUserName(1), "Anna");
  EXPECT_EQ(settings->GetCurrentUser(), 1);
  EXPECT_EQ(Top(), root);
}

TEST_F(Profiles, DeletingAsksFirst) {
  for (const char* name : {"Ann", "Ben", "Cy"}) settings->CreateNewUser(name);
  // Makes Cy current, so that deleting Ben moves the current profile from index 2 to 1 and the
  // mark has to follow it.
  settings->SetCurrentUser(2);
  Open();
  EXPECT_EQ(Selected(), 2);
  ClickDelete(1);
  EXPECT_EQ(TopName(), "scripts/yesno.lua");
  EXPECT_EQ(Selected(), 0) << "no line marked while the question is open";
  ClickNamed("no");
  EXPECT_EQ(TopName(), "scripts/profiles.lua");
  EXPECT_EQ(settings->GetNumUsers(), 3);
  ClickDelete(1);
  ClickNamed("yes");
  Tick();
  ASSERT_EQ(settings->GetNumUsers(), 2);
  EXPECT_EQ(settings->GetUserName(1), "Cy");
  EXPECT_EQ(Label("name1"), "Cy");
  EXPECT_FALSE(Shown("name2"));
  EXPECT_EQ(Selected(), 1) << "the current profile's line is marked again";
}

TEST_F(Profiles, LinesOfMissingProfilesTakeNoClick) {
  settings->CreateNewUser("Solo");
  Open();
  ASSERT_EQ(Selected(), 0);
  for (int i : {1, 2, 4}) {
    ClickLine(i);
    ClickDelete(i);
    EXPECT_EQ(TopName(), "scripts/profiles.lua") << i;
  }
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(settings->GetNumUsers(), 1);
  // Hovering a hidden line changes nothing either.
  Mouse(kEventMouseMove, kLineX + 10, kLineY + kLineStep * 3 + 10);
  EXPECT_EQ(chooser->GetButtons()[3].GetState(), 0);
  Mouse(kEventMouseMove, kLineX + 10, kLineY + 10);
  EXPECT_EQ(chooser->GetButtons()[0].GetState(), 2) << "the selected line keeps its mark";
}

TEST_F(Profiles, FiveProfilesHideTheNewName) {
  for (const char* name : {"A", "B", "C", "D"}) settings->CreateNewUser(name);
  Open();
  EXPECT_TRUE(Shown("newname"));
  settings->CreateNewUser("E");
  // The fifth profile went straight into the settings, so the dialog has to read them again.
  Command("SetPlayerChoices()");
  EXPECT_FALSE(Shown("newname"));
  EXPECT_FALSE(Shown("create"));
}

TEST_F(Profiles, TheNameFieldTakesLettersDigitsAndSpacesOnly) {
  Open();
  ClickNamed("newname");
  TCustomTextEdit* field = FindAs<TCustomTextEdit>("newname");
  ASSERT_NE(field, nullptr);
  const size_t before = sounds->GetInstanceCount();
  Type("ab c1");
  // The space counts as a key like the others, so five characters make five sounds.
  EXPECT_EQ(sounds->GetInstanceCount(), before + 5) << "a key click for each";
  for (uint32_t refused : {uint32_t(0xE9), uint32_t('-'), uint32_t('!'), uint32_t('<'), uint32_t('_')}) TypeCode(refused);
  EXPECT_EQ(field->GetText(), "ab c1");
  EXPECT_EQ(sounds->GetInstanceCount(), before + 5);
  // Pasting is refused.
  ASSERT_TRUE(TPlatform::GetInstance()->StringToClipboard("xyz"));
  // The clipboard holds plain letters that the filter would let through, so it is the paste itself
  // that is refused and not its characters.
  Key('V', kModControl);
  EXPECT_EQ(field->GetText(), "ab c1");
  // Backspace down to nothing hides and disables the create button again.
  EXPECT_TRUE(Shown("create"));
  for (int i = 0; i < 5; ++i) Type("\b");
  EXPECT_EQ(field->GetText(), "");
  EXPECT_FALSE(Shown("create"));
  EXPECT_FALSE(Find("create")->HasFlags(TWindow::kEnabled));
}

TEST_F(Profiles, NamesReadBackAreFilteredAgain) {
  settings->CreateNewUser("x");
  // As an edited preferences file could hold it.
  settings->GetPrefs()->SetString("name", "<b>Al</b> & [x]!\xC3\xA9", 0, true);
  EXPECT_EQ(settings->GetUserName(0), "bAlb  x");
  Open();
  EXPECT_EQ(Label("name0"), "bAlb  x");
  EXPECT_EQ(Eval("GetSelectedPlayerName()"), "bAlb  x");
}

TEST_F(Profiles, AnInitialTextIsClearedByTheFirstClickOrKeyWhenAsked) {
  // The fields lie 100 apart and are 30 high, so the clicks at y 10 and 210 below land in the
  // first and the third.
  Command(R"lua(PushModal('fields') MakeDialog{
    TextEdit{ name = 'clicked', x = 0, y = 0, w = 200, h = 30, label = 'Name', clearinitial = true },
    TextEdit{ name = 'typed', x = 0, y = 100, w = 200, h = 30, label = 'Name', clearinitial = true },
    TextEdit{ name = 'kept', x = 0, y = 200, w = 200, h = 30, label = 'Name' } })lua");
  Tick();
  auto* clicked = FindAs<TCustomTextEdit>("clicked");
  auto* typed = FindAs<TCustomTextEdit>("typed");
  auto* kept = FindAs<TCustomTextEdit>("kept");
  ASSERT_TRUE(clicked && typed && kept);
  EXPECT_EQ(clicked->GetText(), "Name");
  Click(10, 10);
  EXPECT_EQ(clicked->GetText(), "");
  // Gives the focus without a click, so that it is the first key that clears the text.
  manager->SetFocus(typed);
  Type("z");
  EXPECT_EQ(typed->GetText(), "z");
  Click(10, 210);
  // Without clearinitial neither the click nor the key clears the text, and the letter is added at
  // its end.
  Type("x");
  EXPECT_EQ(kept->GetText(), "Namex");
}

}  // namespace
