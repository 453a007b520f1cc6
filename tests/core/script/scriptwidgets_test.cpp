// Widgets in screen scripts: button commands and closing buttons, labels,
// toggle states, strings and game state from Lua.
#include <gtest/gtest.h>

#include <string>

#include "core/script/luabinding.h"
#include "core/strings/stringtable.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/widgets/button.h"
#include "core/widgets/text.h"
#include "core/widgets/xsellwindow.h"
#include "scripttestkit.h"

namespace {

// Drives buttons, labels, pictures, strings and the cross-sell window from Lua and checks the
// results through Lua globals, the window tree and the log. The fixture lends its own string table
// to the host, so rows a test loads there are what scripts look up. A test puts up a modal screen,
// by PushModal or by DoModal in a coroutine, fills it through MakeDialog and then finds widgets by
// name in the top modal. A new modal therefore hides the names of the one below it from these
// lookups.
class ScriptWidgetsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    host.strings = &strings;
  }
  void TearDown() override {
    // The table is a member of this fixture and goes before the host of the base class does, so
    // the host must let go of the pointer first.
    host.strings = nullptr;
    ScriptTest::TearDown();
    // The drawing and font caches go after the base teardown, once the windows that show text are
    // gone.
    DestroyMiniVecDraw();
    DestroyFontCache();
  }
  // Null means either that the top modal has no window of that name or that the window is no
  // button. A modal must be up, since Top() is used unchecked.
  TButton* Button(const char* name) {
    TWindow* window = Top()->FindChild(name, -1);
    return window && window->IsKindOf(TButton::ClassId()) ? static_cast<TButton*>(window) : nullptr;
  }

  TStringTable strings;
};

}  // namespace

TEST_F(ScriptWidgetsTest, AButtonCommandRunsInsideTheScreensCoroutine) {
  data.Write("scripts/buttons.lua", R"lua(
    MakeDialog{
      Button{ name = "go", w = 40, h = 20, command = function()
        clicked = GetButtonName()
        inside = coroutine.running() ~= nil
        Pause(10)
        after = true
      end },
      Button{ name = "done", close = true, w = 40, h = 20 },
      Button{ name = "plain", w = 40, h = 20 },
    }
  )lua");
  // DoModal has to wait for the dialog's answer, so it runs in a coroutine, not in a plain Run.
  // The dialog is already up when StartCoroutine returns, and the next line finds its button
  // without a frame.
  StartCoroutine("result = DoModal('scripts/buttons.lua'); left = tostring(gReturnValue)");
  ASSERT_NE(Button("go"), nullptr);
  // RunCommand returns as soon as the command reaches Pause: what comes before the pause has
  // happened, and "after" is still unset.
  EXPECT_FALSE(Button("go")->RunCommand());
  EXPECT_EQ(Eval("clicked"), "go");
  EXPECT_EQ(Eval("inside"), "true");
  EXPECT_EQ(Eval("after"), "nil");
  // 20 ms takes the clock past the 10 ms pause, so this one frame resumes the command.
  Frame(20);
  EXPECT_EQ(Eval("after"), "true");

  // A command set from Lua replaces it.
  ASSERT_TRUE(Run("SetCommand('plain', function() replaced = GetButtonName() end)"));
  Button("plain")->RunCommand();
  Frame();
  EXPECT_EQ(Eval("replaced"), "plain");

  // A closing button closes the screen, and DoModal answers its name.
  Button("done")->RunCommand();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Eval("result"), "done");
  // The script reads gReturnValue right after DoModal returns. It is nil by then, so no answer
  // lingers for a later dialog.
  EXPECT_EQ(Eval("left"), "nil");
  EXPECT_EQ(Top(), root);
}

TEST_F(ScriptWidgetsTest, LabelsAndToggleStatesFromLua) {
  ASSERT_TRUE(Run("PushModal('labels') MakeDialog{ Text{ name = 'title', label = '#Hello', w = 100, h = 20 }, "
                  "Button{ name = 'check', type = kToggle, w = 20, h = 20 }, Window{ name = 'box' } }"));
  // Label lookup is off here, so the text comes back with its '#'. With the switch on, the mark is
  // taken off, as a later test shows.
  EXPECT_EQ(Eval("GetLabel('title')"), "#Hello");
  ASSERT_TRUE(Run("SetLabel('title', '#Bye')"));
  EXPECT_EQ(Eval("GetLabel('title')"), "#Bye");
  // A wrong kind of window and a missing one are answered with a text built from the name, not
  // with a Lua error.
  EXPECT_EQ(Eval("GetLabel('box')"), "box_is_not_a_TText_window_or_TButton");
  EXPECT_EQ(Eval("GetLabel('nothing')"), "nothing_is_not_found");
  EXPECT_EQ(Eval("GetButtonToggleState('check')"), "false");
  ASSERT_TRUE(Run("SetButtonToggleState('check', true)"));
  EXPECT_EQ(Eval("GetButtonToggleState('check')"), "true");
  // A window that is no button also answers false, so false alone does not prove that a toggle
  // exists.
  EXPECT_EQ(Eval("GetButtonToggleState('box')"), "false");

  // A button's looks come from its description's list of pictures.
  auto up = TestPicture::Register(*assets, "up.png", 30, 10, true);
  auto down = TestPicture::Register(*assets, "down.png", 30, 10, true);
  ASSERT_TRUE(Run("MakeDialog{ Button{ name = 'pictured', graphics = { 'up.png', 'down.png' } } }"));
  TButton* pictured = Button("pictured");
  ASSERT_NE(pictured, nullptr);
  // The pictures become child windows named by their place in the list, counted from 0.
  EXPECT_NE(pictured->FindChild("image0", -1), nullptr);
  EXPECT_NE(pictured->FindChild("image1", -1), nullptr);
  // The description gives no width, so the button takes the 30 of its pictures.
  EXPECT_EQ(pictured->GetRect().GetWidth(), 30);
}

TEST_F(ScriptWidgetsTest, StringsAndTheCrossSellType) {
  data.Write("strings.xml",
             "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n"
             "<Row><Cell><Data ss:Type=\"String\">greeting</Data></Cell>"
             "<Cell><Data ss:Type=\"String\">Hello, %1%!</Data></Cell></Row>\n"
             "</Table></Worksheet></Workbook>\n");
  ASSERT_TRUE(strings.Load("strings.xml"));
  EXPECT_EQ(Eval("GetString('greeting', 'Bob')"), "Hello, Bob!");
  // A leading '#' marks text to be taken as it stands: the mark goes, no row is needed and the
  // argument is not used.
  EXPECT_EQ(Eval("GetString('#raw', 'x')"), "raw");
  EXPECT_EQ(Eval("FillRect ~= nil and XSellWindow ~= nil"), "true");
  EXPECT_EQ(Eval("type(SetupXSell)"), "function");
  // No cross-sell window: the functions do nothing.
  EXPECT_TRUE(Run("SetupXSell() LaunchGameLink(1)"));
}

TEST_F(ScriptWidgetsTest, PicturesOfImageWindowsFromLua) {
  auto picture = TestPicture::Register(*assets, "pic.png", 30, 10, true);
  ASSERT_TRUE(Run("PushModal('pictures') MakeDialog{ Bitmap{ name = 'pic' }, Window{ name = 'box', w = 5, h = 5 } }"));
  EXPECT_EQ(Eval("ImageLoaded('pic')"), "false");
  // Scale 2 turns the 30 x 10 picture into a window of 60 x 20.
  ASSERT_TRUE(Run("SetBitmap('pic', 'pic.png', 2)"));
  EXPECT_EQ(Eval("ImageLoaded('pic')"), "true");
  EXPECT_EQ(Top()->FindChild("pic", -1)->GetRect().GetWidth(), 60) << "the window takes the scaled picture's size";
  EXPECT_EQ(Top()->FindChild("pic", -1)->GetRect().GetHeight(), 20);
  // Other kinds and absent windows: nothing happens.
  ASSERT_TRUE(Run("SetBitmap('box', 'pic.png') SetBitmap('nothing', 'pic.png')"));
  EXPECT_EQ(Top()->FindChild("box", -1)->GetRect().GetWidth(), 5);
  EXPECT_EQ(Eval("ImageLoaded('box')"), "false");
  EXPECT_EQ(Eval("ImageLoaded('nothing')"), "false");
  // Pictures come from the data only, as script files do.
  for (const char* name : {"user:pic.png", "common:pic.png", "desktop:pic.png", "::pic.png"}) {
    // The picture is registered under the very name the script gives, so a false answer comes from
    // the name being refused and not from a picture that is absent.
    auto outside = TestPicture::Register(*assets, name, 30, 10, true);
    ASSERT_TRUE(Run("PushModal('outside') MakeDialog{ Bitmap{ name = 'other' } }"));
    // Run still succeeds: a refused name leaves the window empty without raising an error.
    ASSERT_TRUE(Run(std::string("SetBitmap('other', '") + name + "')"));
    EXPECT_EQ(Eval("ImageLoaded('other')"), "false") << name;
  }
}

// A description naming a picture follows the rule SetBitmap does: the same
// names are refused, with a log line, in every widget that shows pictures.
TEST_F(ScriptWidgetsTest, DescriptionsNamePicturesOfTheDataOnly) {
  auto count = [&](const std::string& line) {
    const std::string text = Log();
    int found = 0;
    // The line break at the end keeps a longer name from matching. The log grows over the rounds,
    // but the name is part of the line, so earlier rounds do not add to the count.
    for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1)) ++found;
    return found;
  };
  auto inside = TestPicture::Register(*assets, "pic.png", 30, 10, true);
  for (const std::string name : {"user:pic.png", "common:pic.png", "desktop:pic.png", "::pic.png", "../pic.png"}) {
    auto outside = TestPicture::Register(*assets, name, 30, 10, true);
    const std::string n = "'" + name + "'";
    // The refused name stands in two places for each kind of widget: a Bitmap's image and
    // another's mask, a Button's graphics and mask, a Slider's sliderimage and railmid. Hence the
    // counts of 2 below.
    ASSERT_TRUE(Run("PushModal('described') MakeDialog{ Bitmap{ name = 'shown', image = " + n +
                    " }, Bitmap{ name = 'masked', image = 'pic.png', mask = " + n +
                    " }, Button{ name = 'looks', graphics = { " + n + ", 'pic.png' }, mask = " + n +
                    " }, Slider{ name = 'slide', w = 100, h = 10, sliderimage = " + n + ", railmid = " + n + " } }"));
    EXPECT_EQ(Eval("ImageLoaded('shown')"), "false") << name;
    // The image itself is allowed here; the refused mask is enough to leave the window without a
    // picture.
    EXPECT_EQ(Eval("ImageLoaded('masked')"), "false") << name;
    ASSERT_NE(Button("looks"), nullptr);
    EXPECT_EQ(Button("looks")->FindChild("image0", -1), nullptr) << name;
    // The second picture stays image1 although the first was refused: names follow the place in
    // the list, not the number loaded.
    EXPECT_NE(Button("looks")->FindChild("image1", -1), nullptr) << name << ": the picture of the data is kept";
    EXPECT_EQ(count("Bitmap: not a picture of the data: " + name), 2) << name;
    EXPECT_EQ(count("Button: not a picture of the data: " + name), 2) << name;
    EXPECT_EQ(count("Slider: not a picture of the data: " + name), 2) << name;
  }
  // The same file name without a prefix loads, which shows that the names above decided the
  // outcome.
  ASSERT_TRUE(Run("PushModal('plain') MakeDialog{ Bitmap{ name = 'shown', image = 'pic.png' } }"));
  EXPECT_EQ(Eval("ImageLoaded('shown')"), "true");
}

TEST_F(ScriptWidgetsTest, LabelsAreLookedUpOnceTheSwitchIsOnButNotInTextFields) {
  strings.AddRows("<Row><Cell><Data>title</Data></Cell><Cell><Data>Main menu</Data></Cell></Row>", "test");
  ASSERT_TRUE(Run("PushModal('texts') MakeDialog{ Text{ name = 'before', label = 'title', w = 200, h = 20 } }"));
  EXPECT_EQ(Eval("GetLabel('before')"), "title") << "off until the platform turns it on";
  EXPECT_FALSE(manager->SetScriptFlag(true));
  // With the switch on, 'title' becomes its row's text, '#title' loses its mark and stays as
  // written, and '12.50', which has no row, comes back unchanged.
  ASSERT_TRUE(Run("MakeDialog{ Text{ name = 'shown', label = 'title', w = 200, h = 20 },"
                  " Text{ name = 'raw', label = '#title', w = 200, h = 20 },"
                  " Text{ name = 'number', label = '12.50', w = 200, h = 20 },"
                  " TextEdit{ name = 'typed', label = 'title', w = 200, h = 20 } }"));
  EXPECT_EQ(Eval("GetLabel('shown')"), "Main menu");
  EXPECT_EQ(Eval("GetLabel('raw')"), "title");
  EXPECT_EQ(Eval("GetLabel('number')"), "12.50");
  EXPECT_EQ(Eval("GetLabel('typed')"), "title") << "a text field shows what it was given";
  // The text field is the last entry of the dialog, so a switch it had left off would still be off
  // here.
  EXPECT_TRUE(script->GetLabelLookup()) << "the text field put the switch back";
}

TEST_F(ScriptWidgetsTest, TheCrossSellFunctionsReachTheLastCrossSellScreen) {
  // The file has one entry for two description windows: the first takes its text, the second is
  // hidden.
  data.Write("xsell/xsell.xml", R"(<xsell><gameinfo description="First game" link="file:///etc/passwd"/></xsell>)");
  ASSERT_TRUE(Run("PushModal('more') MakeDialog{ XSellWindow{ name = 'more', w = 800, h = 600,"
                  " Text{ name = 'descrip1', w = 300, h = 20 }, Text{ name = 'descrip2', w = 300, h = 20 } } }"));
  ASSERT_TRUE(Run("SetupXSell()"));
  EXPECT_EQ(Eval("GetLabel('descrip1')"), "First game");
  EXPECT_FALSE(Top()->FindChild("descrip2", -1)->HasFlags(TWindow::kVisible)) << "entries past the file's are hidden";
  // 1.9 is cut down to 1, not rounded to 2: the log line below carries the link of the first and
  // sole entry. A link that is refused is logged, and the script's run still succeeds.
  ASSERT_TRUE(Run("LaunchGameLink(1.9)"));
  EXPECT_TRUE(Logged("ERROR: OpenUrl could not open 'file:///etc/passwd'")) << "only web addresses open";
}
