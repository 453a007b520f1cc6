/*
 * Builds text windows from styles and checks the layout they produce, the labels they show and how
 * they answer the mouse. A style passes through MakeText, which fills in a missing size before the
 * fixture's Make initialises the window; the test then reads the layout or calls the mouse
 * handlers directly. A link's id names another window, and pressing and releasing on it runs that
 * button's action, which a counter makes visible. Failures are read back from the log.
 */
#include "core/widgets/text.h"

#include "core/widgets/button.h"
#include "widgetfixture.h"

namespace {

class RecordingAction : public TButton::Action {
 public:
  // The counter is borrowed, so it must stay alive for as long as Run can be called.
  explicit RecordingAction(int* runs) : mRuns(runs) {}
  void Run(TButton*) override { ++*mRuns; }

 private:
  int* mRuns;
};

class TextWindowTest : public WidgetTest {
 protected:
  TText* MakeText(TMapWindowStyle style) {
    // Fills in a size just where the style has none: an explicit zero, as in the test of the flat
    // window, must get through.
    if (style.GetValue("w").type == TStyleValue::kNil) style.Set("w", 300);
    if (style.GetValue("h").type == TStyleValue::kNil) style.Set("h", 60);
    return Make(screen, new TText, style);
  }
};

TEST_F(TextWindowTest, FontTableAndDefaults) {
  TText* plain = MakeText({{"label", "#hello"}});
  ASSERT_NE(plain->GetLayout(), nullptr);
  EXPECT_EQ(plain->GetLayout()->GetFontName(), "__DEFAULT");
  EXPECT_EQ(plain->GetLayout()->GetSize(), 16);
  EXPECT_EQ(plain->GetLayout()->GetColor(), TColor(0, 1, 0, 1));
  // A font size of 0 comes out as 12, whereas a style with no font at all gets 16. The colour left
  // out of the list keeps its default.
  TText* sized = MakeText({{"font", TStyleValue::List({"fonts/x.mvec", 0})}});
  EXPECT_EQ(sized->GetLayout()->GetSize(), 12);
  EXPECT_EQ(sized->GetLayout()->GetFontName(), "fonts/x.mvec");
  EXPECT_EQ(sized->GetLayout()->GetColor(), TColor(0, 1, 0, 1));
  // A colour may be short: {1.0, 0.5} gives red 1 and green 0.5, with blue filled in as 0 and
  // alpha as 1. The padding becomes the line spacing.
  TText* coloured = MakeText({{"font", TStyleValue::List({"__DEFAULT", 20, TStyleValue::List({1.0, 0.5})})},
                              {"flags", 1},
                              {"padding", 4}});
  EXPECT_EQ(coloured->GetLayout()->GetColor(), TColor(1, 0.5f, 0, 1));
  EXPECT_EQ(coloured->GetLayout()->GetFlags(), 1);
  EXPECT_EQ(coloured->GetLayout()->GetLineSpacing(), 4);
  TText* defaults = MakeText({{"defflags", 2}});
  EXPECT_EQ(defaults->GetLayout()->GetFlags(), 2);
}

TEST_F(TextWindowTest, AWindowWithoutHeightLogsAndStaysInert) {
  TText* flat = MakeText({{"name", "flat"}, {"label", "#word"}, {"w", 100}, {"h", 0}});
  EXPECT_EQ(flat->GetLayout(), nullptr);
  EXPECT_TRUE(Logged("ERROR: Attempting to create text window of size(0,0): named 'flat', label '#word'"));
  EXPECT_FALSE(flat->OnMouseDown(TPoint(1, 1)));
  EXPECT_EQ(flat->GetLabel(), "");
  // With no layout to work on, both calls must simply return; the test passes by getting past
  // them.
  flat->SetLabel("x");
  flat->Draw();
}

TEST_F(TextWindowTest, LabelsAreLookedUpWhileTheLookupIsOn) {
  strings.AddRows("<Row><Cell><Data>greeting</Data></Cell><Cell><Data>Hello there</Data></Cell></Row>"
                  "<Row><Cell><Data>word</Data></Cell><Cell><Data>from the table</Data></Cell></Row>",
                  "test");
  // Off: every label shows as it is.
  EXPECT_EQ(MakeText({{"label", "greeting"}})->GetLabel(), "greeting");
  manager->SetScriptFlag(true);
  EXPECT_EQ(MakeText({{"label", "greeting"}})->GetLabel(), "Hello there");
  // "word" is also a key in the table, so getting "word" back instead of "from the table" shows
  // that "#" bypasses the lookup and is stripped.
  EXPECT_EQ(MakeText({{"label", "#word"}})->GetLabel(), "word");
  EXPECT_EQ(MakeText({{"label", "12.50"}})->GetLabel(), "12.50");
  EXPECT_EQ(MakeText({{"label", "nosuchkey"}})->GetLabel(), "#####");
  EXPECT_TRUE(script->labels);
}

TEST_F(TextWindowTest, ReleasingOnThePressedLinkRunsItsButtonsCommand) {
  int runs = 0;
  auto* button = Make(screen, new TButton, TMapWindowStyle{{"name", "next"}, {"w", 10}, {"h", 10}, {"x", 500}});
  button->SetAction(std::make_unique<RecordingAction>(&runs));
  Make(screen, new TWindow, TMapWindowStyle{{"name", "plain"}, {"w", 10}, {"h", 10}, {"x", 600}});
  TText* text = MakeText({{"label", "#go <a id='next'>next</a> <a id='other'>other</a> <a id='plain'>plain</a> "
                                    "<a id='gone'>gone</a>"},
                          {"w", 700}});
  const TTextLayout& layout = *text->GetLayout();
  auto centreOf = [&](int link) {
    // Plain text and links alternate in the line, starting with "go ": link 0 is run 1, link 1 is
    // run 3 and link 2 is run 5. Changing the label's spacing would break this index.
    const TTextRun& run = layout.GetLines()[0].runs[size_t(1 + 2 * link)];
    return TPoint(int(float(run.startX + run.endX) / 2 + layout.GetLines()[0].offset), 8);
  };
  // The press takes the link; the release on it runs the command.
  EXPECT_TRUE(text->OnMouseDown(centreOf(0)));
  EXPECT_TRUE(text->OnMouseUp(centreOf(0)));
  EXPECT_EQ(runs, 1);
  // Released on another link, or off any link: nothing runs, but the release is taken.
  text->OnMouseDown(centreOf(0));
  EXPECT_TRUE(text->OnMouseUp(centreOf(1)));
  text->OnMouseDown(centreOf(0));
  // This point is inside the 700 x 60 window but to the right of the links and below their line.
  EXPECT_TRUE(text->OnMouseUp(TPoint(650, 50)));
  EXPECT_EQ(runs, 1);
  // Without a pressed link the release is not the text's.
  EXPECT_FALSE(text->OnMouseDown(TPoint(650, 50)));
  EXPECT_FALSE(text->OnMouseUp(TPoint(650, 50)));
  // Links naming no window, or a window that is no button, are logged.
  text->OnMouseDown(centreOf(1));
  text->OnMouseUp(centreOf(1));
  EXPECT_TRUE(Logged("ERROR: Command window other not found"));
  text->OnMouseDown(centreOf(2));
  text->OnMouseUp(centreOf(2));
  EXPECT_TRUE(Logged("ERROR: Command window plain not a derived class of TButton"));
  // Hovering a link highlights it and tracks the mouse until it leaves.
  EXPECT_TRUE(text->OnMouseMove(centreOf(0)));
  EXPECT_EQ(layout.GetHoverLink(), "next");
  EXPECT_TRUE(screen->IsHoverWindow(text));
  EXPECT_FALSE(text->OnMouseMove(TPoint(650, 50)));
  EXPECT_FALSE(screen->IsHoverWindow(text));
  // Hovers again, so that it is the leave and not a move that clears the highlight.
  text->OnMouseMove(centreOf(0));
  EXPECT_TRUE(text->OnMouseLeave());
  EXPECT_EQ(layout.GetHoverLink(), "");
}

TEST_F(TextWindowTest, ScrollingShowsTheFirstLineOrTheLastPage) {
  TText* text = MakeText({{"label", "#1\n2\n3\n4\n5\n6\n7\n8"}, {"h", 50}});
  text->SetScroll(0, 0);
  EXPECT_EQ(text->GetLayout()->GetFirstVisibleLine(), 0.0f);
  text->SetScroll(1, 0);
  const float skipped = float(text->GetLayout()->GetLastPageStart(1.0f));
  // Guards the check below: if all eight lines fitted into the height of 50, there would be no
  // last page to scroll to.
  EXPECT_GT(skipped, 0.0f);
  EXPECT_EQ(text->GetLayout()->GetFirstVisibleLine(), skipped + 0.5f);
}

}  // namespace
