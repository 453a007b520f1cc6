/*
 * Checks how a window's style becomes its rectangle, and how style values convert between types.
 * Large numbers in a style are codes relative to the parent, here the root of 800 x 600. Init
 * resolves what it can; PostChildrenInit, run after the children are added, settles what had to
 * wait for a size. Both fill in just the parts of the rectangle that are still zero, so a test
 * starts from the rectangle it wants completed.
 */
#include "core/windows/windowstyle.h"
#include "windowtestkit.h"

namespace {

// Values near this one mean the parent's centre plus the difference: 80010 for a window 100 wide
// gives a left edge of 350 + 10 = 360.
constexpr int kCenter = 80000;
// Values near this one count from the parent's far edge: 159990 as an x is 800 - 10 = 790.
constexpr int kMax = 160000;

struct LayoutCase {
  const char* what;
  TMapWindowStyle style;
  TRect expected;  // in the 800 x 600 parent
};

TEST_F(WindowTest, LayoutCodesAgainstTheParent) {
  // The align bits name the point of the window that x and y place: 1 centre and 2 right, 4
  // vertical centre and 8 bottom. As a width, a far edge code gives the right edge: kMax - 10 from
  // x 10 ends at 790, so the window is 780 wide. A negative width extends to the left, so -40 at
  // 100 covers 60 to 100. Text is read as a number, hex included: 0x20 is 32, and 12 + 32 = 44.
  const LayoutCase cases[] = {
      {"centred", {{"x", kCenter}, {"w", 100}, {"h", 50}}, TRect(350, 0, 450, 50)},
      {"centred plus ten", {{"x", kCenter + 10}, {"w", 100}, {"h", 50}}, TRect(360, 0, 460, 50)},
      {"ten from the far edge", {{"x", kMax - 10}, {"w", 100}, {"h", 50}}, TRect(790, 0, 890, 50)},
      {"far edge, right anchor", {{"x", kMax - 10}, {"w", 100}, {"h", 50}, {"align", 2}}, TRect(690, 0, 790, 50)},
      {"stretched to 10 before the edge", {{"x", 10}, {"w", kMax - 10}, {"h", 50}}, TRect(10, 0, 790, 50)},
      {"negative size", {{"x", 100}, {"w", -40}, {"h", 50}}, TRect(60, 0, 100, 50)},
      {"centre anchor", {{"x", 400}, {"w", 100}, {"h", 50}, {"align", 1}}, TRect(350, 0, 450, 50)},
      {"right anchor", {{"x", 400}, {"w", 100}, {"h", 50}, {"align", 2}}, TRect(300, 0, 400, 50)},
      {"centre bit wins", {{"x", 400}, {"w", 100}, {"h", 50}, {"align", 3}}, TRect(350, 0, 450, 50)},
      {"vertical centre and bottom", {{"y", 300}, {"w", 10}, {"h", 100}, {"align", 4}}, TRect(0, 250, 10, 350)},
      {"bottom anchor", {{"y", kMax}, {"w", 10}, {"h", 100}, {"align", 8}}, TRect(0, 500, 10, 600)},
      {"centred and stretched", {{"x", kCenter}, {"w", kMax - 20}, {"h", 50}}, TRect(10, 0, 790, 50)},
      {"far edge and stretched", {{"x", kMax - 100}, {"w", kMax - 20}, {"h", 50}}, TRect(700, 0, 780, 50)},
      {"numeric text", {{"x", "12"}, {"w", "0x20"}, {"h", 5.9}}, TRect(12, 0, 44, 5)},
  };
  for (const LayoutCase& c : cases) {
    // Starts with an empty rectangle, because values already set would be kept instead of the
    // style's.
    TWindow* w = Add(root, new TWindow, 0, 0, 0, 0);
    w->Init(c.style);
    w->PostChildrenInit(c.style);
    EXPECT_EQ(w->GetRect(), c.expected) << c.what;
    root->RemoveChild(w);
    delete w;
  }
}

TEST_F(WindowTest, UnsizedCentredWindowIsPlacedAfterItsChildren) {
  TMapWindowStyle style{{"x", kCenter}, {"y", kCenter}, {"fit", true}};
  TWindow* w = Add(root, new TWindow, 0, 0, 0, 0);
  w->Init(style);
  EXPECT_EQ(w->GetRect(), TRect(0, 0, 0, 0));
  Add(w, new TWindow, 0, 0, 200, 100);
  // The size comes from the child of 200 x 100, so centring has to wait for it: (800 - 200) / 2 =
  // 300 and (600 - 100) / 2 = 250.
  w->PostChildrenInit(style);
  EXPECT_EQ(w->GetRect(), TRect(300, 250, 500, 350));
}

TEST_F(WindowTest, LayoutKeepsWhatIsAlreadySet) {
  TMapWindowStyle style{{"x", 10}, {"y", 20}, {"w", 30}, {"h", 40}};
  // The x of 5 and the height of 7 are kept; y and width are zero and come from the style, giving
  // a right edge of 5 + 30 and a bottom of 20 + 7.
  TWindow* w = Add(root, new TWindow, 5, 0, 0, 7);
  w->Init(style);
  EXPECT_EQ(w->GetRect(), TRect(5, 20, 35, 27));
}

TEST_F(WindowTest, LayoutWaitsForAParentWithASize) {
  TMapWindowStyle style{{"x", kCenter}, {"w", 100}, {"h", 10}};
  auto* parent = Add(root, new TWindow, 0, 0, 0, 0);
  auto* w = Add(parent, new TWindow, 0, 0, 0, 0);
  w->Init(style);
  EXPECT_EQ(w->GetRect(), TRect(0, 0, 0, 10));  // height is plain, width waits
  // Now the centre is known: (300 - 100) / 2 = 100.
  parent->SetSize(300, 300);
  w->PostChildrenInit(style);
  EXPECT_EQ(w->GetRect(), TRect(100, 0, 200, 10));
}

TEST_F(WindowTest, WindowWithoutParentKeepsCodesUnresolved) {
  TWindow w;
  TMapWindowStyle style{{"x", kCenter}, {"y", 15}, {"w", 100}, {"h", 10}};
  w.Init(style);
  // With no parent to measure against, the code itself is stored as the left edge.
  EXPECT_EQ(w.GetRect(), TRect(kCenter, 15, kCenter + 100, 25));
}

TEST_F(WindowTest, NegativeFarEdgeSizeIsRefused) {
  // The negated code is -159990, which is refused, so the width stays 0.
  TMapWindowStyle style{{"x", 100}, {"w", -(kMax - 10)}, {"h", 10}};
  TWindow* w = Add(root, new TWindow, 0, 0, 0, 0);
  w->Init(style);
  EXPECT_EQ(w->GetWidth(), 0);
  EXPECT_TRUE(Logged("is not a usable layout code"));
}

TEST_F(WindowTest, InitTakesTheNameAndPostInitWarnsWhenRunTwice) {
  TWindow* w = Add(root, new TWindow, 0, 0, 0, 0);
  // Sets the pending flags by hand, so that the first PostChildrenInit counts as the expected one
  // and the second as a repeat.
  w->AddFlags(TWindow::kInitPending | TWindow::kPostInitPending);
  TMapWindowStyle style{{"name", "ok"}};
  w->Init(style);
  EXPECT_EQ(w->GetName(), TString("ok"));
  EXPECT_FALSE(w->HasFlags(TWindow::kInitPending));
  w->PostChildrenInit(style);
  EXPECT_FALSE(Logged("::PostChildrenInit()"));
  w->PostChildrenInit(style);
  EXPECT_TRUE(Logged(":TWindow:ok]::PostChildrenInit()"));
}

TEST(WindowStyle, ValuesConvertAsLuaConvertsThem) {
  TempDir dir;
  InitLog((dir.Path() / "log").c_str());
  TMapWindowStyle style{{"n", 2.9},     {"neg", -2.9}, {"text", "12.5"}, {"word", "yes"},
                        {"flag", true}, {"one", 1},    {"zero", 0},      {"table", TStyleValue::OfType(TStyleValue::kTable)}};
  EXPECT_EQ(style.GetInt("n", 0), 2);
  // Fractions are cut towards zero: -2.9 gives -2, not -3.
  EXPECT_EQ(style.GetInt("neg", 0), -2);
  EXPECT_EQ(style.GetInt("missing", 7), 7);
  EXPECT_EQ(style.GetNumber("text", 0), 12.5);
  // The default stands in for a missing key, not for a value that fails to convert: "word" gives 0
  // rather than 3, and the flag read as a string below gives "" rather than "d".
  EXPECT_EQ(style.GetNumber("word", 3), 0);
  EXPECT_EQ(style.GetString("n", ""), TString("2.9"));
  EXPECT_EQ(style.GetString("flag", "d"), TString(""));
  EXPECT_EQ(style.GetString("missing", "d"), TString("d"));
  EXPECT_TRUE(style.GetBool("flag", false));
  EXPECT_TRUE(style.GetBool("one", false));
  EXPECT_FALSE(style.GetBool("zero", true));
  EXPECT_TRUE(style.GetBool("missing", true));
  // A word is no boolean: it reads as false despite the default of true, and is logged.
  EXPECT_FALSE(style.GetBool("word", true));
  EXPECT_FALSE(style.GetBool("table", true));
  std::string log = ReadWholeFile(GetLogPath().CStr());
  EXPECT_NE(log.find("PopBool used on lua string yes"), std::string::npos);
  EXPECT_NE(log.find("PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)"), std::string::npos);
  // Resets the log while the temporary directory that holds its file still exists.
  InitLog(nullptr);
}

}  // namespace
