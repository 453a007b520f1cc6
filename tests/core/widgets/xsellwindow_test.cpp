/*
 * Checks that a cross-promotion screen fills its text and button slots from an XML file and opens
 * its links. Config writes the file below a temporary working directory and rebuilds the asset
 * index; MakeScreen builds the child windows, which SetupXSell looks up by name. Config therefore
 * comes before SetupXSell, and the children must exist by then too. The last test checks the
 * registration of widget types with the window script instead.
 */
#include "core/widgets/xsellwindow.h"

#include "core/files/assetindex.h"
#include "core/files/filelayerfixture.h"
#include "core/widgets/button.h"
#include "core/widgets/text.h"
#include "core/widgets/widgettypes.h"
#include "widgetfixture.h"

namespace {

class XSellTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The old directory is saved before the change, because the configuration is found by a path
    // relative to the working directory.
    mOld = std::filesystem::current_path();
    std::filesystem::current_path(mTemp.Path());
  }
  void TearDown() override {
    // Goes back before mTemp is destroyed, so the process does not stand in a directory that is
    // being removed.
    std::filesystem::current_path(mOld);
    WidgetTest::TearDown();
  }
  void Config(const std::string& xml) {
    WriteBytes(mTemp.Path() / "assets/xsell/xsell.xml", xml);
    // Indexed after the write, so that the index can include the new file.
    BuildAssetIndex(false, false);
  }
  // The screen's windows: descriptions 1..8 and buttons 1..8, 40 x 20 at x 100.
  TXSellWindow* MakeScreen() {
    auto* x = Make(screen, new TXSellWindow, TMapWindowStyle{{"w", 800}, {"h", 600}});
    for (int n = 1; n <= 8; ++n) {
      Make(x, new TText,
           TMapWindowStyle{{"name", TString::Format("descrip%d", n)}, {"w", 300}, {"h", 20}, {"y", 30 * n}});
      Make(x, new TButton,
           TMapWindowStyle{{"name", TString::Format("xsellbutton%d", n)}, {"w", 40}, {"h", 20}, {"x", 100}, {"y", 30 * n}});
    }
    Make(x, new TWindow, TMapWindowStyle{{"name", "gamesite"}, {"w", 10}, {"h", 10}});
    Make(x, new TText, TMapWindowStyle{{"name", "centertext1"}, {"w", 100}, {"h", 20}});
    return x;
  }
  // The name must belong to a child of the screen, since the result of FindChild is used without a
  // check.
  bool Shown(TWindow* x, const char* name) { return x->FindChild(name, -1)->HasFlags(TWindow::kVisible); }

  TempDir mTemp;
  std::filesystem::path mOld;
};

TEST_F(XSellTest, EntriesFillTheirTextsAndLinksAndHideTheRest) {
  Config(R"(<xsell>
    <gameinfo description="First game" linktext="Play" color="ff0000" link="https://one.example/"/>
    <gameinfo description="Second" linktext="Get it" color="f00" link="http://two.example/"/>
    <gameinfo description="Third" link="https://three.example/"/>
    <centertext text1="More games" text2="unused"/>
  </xsell>)");
  TXSellWindow* x = MakeScreen();
  x->SetupXSell();
  auto label = [&](int n) { return static_cast<TText*>(x->FindChild(TString::Format("descrip%d", n), -1))->GetLabel(); };
  // The link's id is the name of the slot's button, which is how a click on the text reaches that
  // button.
  EXPECT_EQ(label(1), "First game <u><font color=\"ff0000\"><a id='xsellbutton1'>Play</a></font></u>");
  // The three-digit colour "f00" is not taken over: the link gets 003cff.
  EXPECT_EQ(label(2), "Second <u><font color=\"003cff\"><a id='xsellbutton2'>Get it</a></font></u>");
  // Without a linktext there is no link markup, yet the address is still stored.
  EXPECT_EQ(label(3), "Third");
  EXPECT_EQ(x->GetGameLink(3), "https://three.example/");
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Shown(x, TString::Format("descrip%d", n).CStr()));
  for (int n = 4; n <= 8; ++n) {
    EXPECT_FALSE(Shown(x, TString::Format("descrip%d", n).CStr())) << n;
    EXPECT_FALSE(Shown(x, TString::Format("xsellbutton%d", n).CStr())) << n;
  }
  // No site link: the site window is hidden and index 0 opens nothing.
  EXPECT_FALSE(Shown(x, "gamesite"));
  EXPECT_EQ(x->GetSiteLink(), "");
  EXPECT_EQ(static_cast<TText*>(x->FindChild("centertext1", -1))->GetLabel(), "More games");
  // Buttons are centred on where their corner was: 40 wide at 100 ends at 80.
  EXPECT_EQ(x->FindChild("xsellbutton1", -1)->GetRect().left, 80);
  // The same holds for the height: 20 high at 30 starts at 20.
  EXPECT_EQ(x->FindChild("xsellbutton1", -1)->GetRect().top, 30 - 10);
}

TEST_F(XSellTest, AMissingConfigurationHidesEveryEntry) {
  TXSellWindow* x = MakeScreen();
  x->SetupXSell();
  for (int n = 1; n <= 8; ++n) EXPECT_FALSE(Shown(x, TString::Format("descrip%d", n).CStr()));
  // Without a file the site window is left alone, unlike above, where a file without a site link
  // hides it.
  EXPECT_TRUE(Shown(x, "gamesite"));
  EXPECT_EQ(TXSellWindow::GetCurrent(), x);
}

TEST_F(XSellTest, OnlyWebAddressesOpen) {
  Config(R"xml(<xsell><gameinfo description="x" link="file:///etc/passwd"/><sitelink link="javascript:alert(1)"/></xsell>)xml");
  TXSellWindow* x = MakeScreen();
  x->SetupXSell();
  // The address is stored as written; it is checked when it is launched.
  EXPECT_EQ(x->GetSiteLink(), "javascript:alert(1)");
  // Index 0 is the site link and 1 the first entry; 9 lies beyond the eight slots and must do no
  // harm.
  x->LaunchGameLink(0);
  x->LaunchGameLink(1);
  x->LaunchGameLink(9);
  EXPECT_TRUE(Logged("ERROR: OpenUrl could not open 'javascript:alert(1)'"));
  EXPECT_TRUE(Logged("ERROR: OpenUrl could not open 'file:///etc/passwd'"));
}

TEST_F(XSellTest, TheWidgetTypesAreRegisteredWithTheWindowScript) {
  RegisterWidgetTypes(*manager);
  for (const char* type : {"Slider", "Bitmap", "Button", "Text", "TextEdit", "Window", "XSellWindow"})
    EXPECT_NE(std::find(script->calls.begin(), script->calls.end(), std::string("define ") + type), script->calls.end())
        << type;
}

}  // namespace
