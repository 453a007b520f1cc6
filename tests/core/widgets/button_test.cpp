/*
 * Drives buttons with mouse events and direct calls, then reads their state, the layer they show
 * and the messages that reached their parents. State 0 is normal, 1 pressed and 2 hover, and for a
 * toggle button the on or off state also decides which layer is shown. A click can run an action,
 * post a close and post a button message; the fixture's journal shows in what order and whether
 * each arrives. The script hooks, sound mode and data folders are shared by the whole process, so
 * the tests that change them put them back at the end.
 */
#include "core/widgets/button.h"

#include "core/files/pathalias.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/widgets/image.h"
#include "soundgen.h"
#include "support/tempdir.h"
#include "system/sound/testhooks.h"
#include "core/widgets/text.h"
#include "widgetfixture.h"

namespace {

using renderfakes::FakeTexture;
using renderfakes::Kind;

class ButtonTest : public WidgetTest {
 protected:
  // The style is taken by value, so filling in the name and size leaves the caller's style alone.
  // Without a size of its own the button gets 100 x 50, which is why a click at (20, 20) hits one
  // placed at or near the origin.
  TButton* MakeButton(const char* name, TMapWindowStyle style = {}, TWindow* parent = nullptr) {
    style.Set("name", name);
    if (style.GetValue("w").type == TStyleValue::kNil) style.Set("w", 100);
    if (style.GetValue("h").type == TStyleValue::kNil) style.Set("h", 50);
    return Make(parent ? parent : screen, new TButton, style);
  }
  // Returns the names in the layer's own order. A window without a name gives an empty string,
  // which is how an unnamed label shows up in the expected lists.
  static std::vector<std::string> layerNames(const TButton* b, uint32_t layer) {
    std::vector<std::string> names;
    for (TWindow* w : b->GetLayer(layer)) names.push_back(std::string(w->GetName().View()));
    return names;
  }
};

// Lets a test run any callable from inside a click, for instance to pop the button's own screen.
// The button owns the action through a unique_ptr, so whatever the callable captures by reference
// must outlive the clicks.
class CountingAction : public TButton::Action {
 public:
  explicit CountingAction(std::function<void(TButton*)> run) : mRun(std::move(run)) {}
  void Run(TButton* b) override { mRun(b); }

 private:
  std::function<void(TButton*)> mRun;
};

TEST_F(ButtonTest, APushButtonGoesThroughPressClickHoverAndNormal) {
  TButton* b = MakeButton("ok", {{"x", 10}, {"y", 10}});
  EXPECT_EQ(b->GetState(), 0);
  Mouse(kEventMouseMove, 20, 20);
  EXPECT_EQ(b->GetState(), 2);
  EXPECT_EQ(b->GetSelectedLayer(), 2);
  Mouse(kEventMouseDown, 20, 20);
  EXPECT_EQ(b->GetState(), 1);
  EXPECT_EQ(b->GetSelectedLayer(), 1);
  Mouse(kEventMouseUp, 20, 20);
  EXPECT_EQ(b->GetState(), 2);
  // A message reads as its type number and the button's name. The release happened over the
  // button, so the state went back to hover instead of normal.
  EXPECT_EQ(Messages(), std::vector<std::string>{"3 ok"});
  // Leaving ends the hover; a release after a press that left clicks nothing.
  Mouse(kEventMouseMove, 500, 500);
  EXPECT_EQ(b->GetState(), 0);
  Mouse(kEventMouseDown, 20, 20);
  Mouse(kEventMouseMove, 500, 500);
  Mouse(kEventMouseUp, 500, 500);
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ButtonTest, ToggleButtonsShowTheStateAClickWouldGive) {
  // The position in the list is the layer number: off, on, hover off, hover on. The picture
  // windows are named after that position.
  TButton* t = MakeButton("t", {{"type", 1}, {"graphics", TStyleValue::List({"off", "on", "hoveroff", "hoveron"})}});
  EXPECT_EQ(layerNames(t, 0), std::vector<std::string>{"image0"});
  EXPECT_EQ(layerNames(t, 3), std::vector<std::string>{"image3"});
  t->SetState(1);
  EXPECT_EQ(t->GetSelectedLayer(), 1);  // off and pressed: the on picture
  t->SetState(2);
  EXPECT_EQ(t->GetSelectedLayer(), 2);
  t->SetState(0);
  EXPECT_FALSE(t->GetToggleState());
  EXPECT_TRUE(t->Click());
  EXPECT_TRUE(t->GetToggleState());
  t->SetState(0);
  // The button is on now, so its normal state shows layer 1 and its hover layer 3. While it was
  // off the same states showed layers 0 and 2.
  EXPECT_EQ(t->GetSelectedLayer(), 1);
  t->SetState(2);
  EXPECT_EQ(t->GetSelectedLayer(), 3);
  // An empty entry shows the previous picture in that state; children made
  // inside the button's description (before its post-children step) show
  // in every state.
  TMapWindowStyle style{{"name", "p"}, {"w", 100}, {"h", 50}, {"y", 100},
                        {"graphics", TStyleValue::List({"normal", "", "hover"})}};
  // The steps are written out instead of calling MakeButton so that the label can be added between
  // Init and PostChildrenInit.
  auto* p = new TButton;
  screen->AddChild(p, true);
  p->Init(style);
  auto* label = new TText;
  p->AddChild(label, true);
  p->PostChildrenInit(style);
  // The empty second entry repeats image0, while the third keeps the name image2: names follow the
  // place in the list, not the number of pictures made.
  EXPECT_EQ(layerNames(p, 1), (std::vector<std::string>{"image0", ""}));
  EXPECT_EQ(layerNames(p, 2), (std::vector<std::string>{"image2", ""}));
  // The list has just three entries, yet the label has to be in the fourth layer too.
  for (uint32_t layer = 0; layer < 4; ++layer) EXPECT_TRUE(p->GetLayer(layer).Contains(label));
}

TEST_F(ButtonTest, RadioButtonsSwitchOffTheRestOfTheirGroup) {
  auto* group = Make(screen, new TWindow, TMapWindowStyle{{"w", 800}, {"h", 600}});
  std::vector<TButton*> b;
  const char* names[] = {"A", "B", "C", "D", "E"};
  // A group runs from a button with beginGroup up to the next such button, so this makes the
  // groups A B C and D E.
  for (int i = 0; i < 5; ++i)
    b.push_back(MakeButton(names[i], {{"type", 2}, {"beginGroup", i == 0 || i == 3}, {"x", 100 * i}}, group));
  // All on to begin with (set as toggles, which have no group rule).
  for (TButton* x : b) {
    x->SetType(TButton::kToggle);
    x->SetToggleState(true);
    x->SetType(TButton::kRadio);
  }
  // Clicking B clears its neighbours on both sides, A and C, and stops at D, where the next group
  // begins.
  b[1]->Click();
  EXPECT_FALSE(b[0]->GetToggleState());
  EXPECT_TRUE(b[1]->GetToggleState());
  EXPECT_FALSE(b[2]->GetToggleState());
  EXPECT_TRUE(b[3]->GetToggleState());
  EXPECT_TRUE(b[4]->GetToggleState());
  // The search from E backwards ends at D, which starts the group, so B in the first group stays
  // on.
  b[4]->Click();
  EXPECT_FALSE(b[3]->GetToggleState());
  EXPECT_TRUE(b[4]->GetToggleState());
  EXPECT_TRUE(b[1]->GetToggleState());
}

TEST_F(ButtonTest, AClosingButtonPostsTheCloseBeforeTheButtonMessage) {
  // Static, so that the hook below can reach it without capturing anything. It is cleared because
  // a repeated run in the same process would still hold the old names.
  static std::vector<std::string> returned;
  returned.clear();
  TButton::SetScriptHooks(nullptr, [](const TString& name) { returned.push_back(std::string(name.View())); });
  ProbeModal* dialog = Push("dialog");
  dialog->handleMessages = false;
  TButton* close = MakeButton("closer", {{"close", true}}, dialog);
  // Read before the click, because the click pops the dialog. The close message carries this
  // serial string, not the dialog's name.
  const TString serial = dialog->GetSerialString();
  Click(20, 20);
  // The close message pops the dialog; the button message still reaches the
  // dialog, the button's parent, before it goes.
  EXPECT_TRUE(Noted("dialog:msg 1 " + Text(serial)));
  EXPECT_EQ(manager->GetTopModal(), screen);
  EXPECT_EQ(returned, std::vector<std::string>{"closer"});
  // Both searches run over the same journal, so comparing the iterators compares the order of
  // arrival.
  auto close1 = std::find(Journal().begin(), Journal().end(), "dialog:msg 1 " + Text(serial));
  auto press = std::find(Journal().begin(), Journal().end(), "dialog:msg 3 closer");
  EXPECT_LT(close1, press);
  (void)close;
  // The hooks belong to the class, not to one button, so they are cleared for the tests that
  // follow.
  TButton::SetScriptHooks(nullptr, nullptr);
}

TEST_F(ButtonTest, ACommandThatPopsItsOwnScreenPostsNoButtonMessage) {
  ProbeModal* dialog = Push("dialog");
  TButton* b = MakeButton("quit", {}, dialog);
  // The action removes the screen that holds the button while the click is still being handled.
  b->SetAction(std::make_unique<CountingAction>([this](TButton*) { manager->PopModal(); }));
  Click(20, 20);
  EXPECT_EQ(manager->GetTopModal(), screen);
  // The button ends up normal here, not in the hover that a click otherwise returns to.
  EXPECT_EQ(b->GetState(), 0);
  EXPECT_FALSE(Noted("dialog:msg 3 quit"));
  EXPECT_TRUE(Messages().empty());
  // With send-to-parent the message goes out anyway.
  ProbeModal* second = Push("second");
  TButton* s = MakeButton("back", {{"sendToParent", true}}, second);
  s->SetAction(std::make_unique<CountingAction>([this](TButton*) { manager->PopModal(); }));
  Click(20, 20);
  // Delivers what is still queued before the list is read.
  manager->ProcessMessages();
  EXPECT_EQ(Messages(), std::vector<std::string>{"3 back"});
  // A command that leaves the screen up: the button message follows it.
  int runs = 0;
  // Placed at x 300 on the base screen, which is on top again after both dialogs were popped.
  TButton* stay = MakeButton("stay", {{"x", 300}});
  stay->SetAction(std::make_unique<CountingAction>([&](TButton*) { ++runs; }));
  Click(320, 20);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(stay->GetState(), 2);
  EXPECT_EQ(Messages().back(), "3 stay");
}

TEST_F(ButtonTest, AMaskLimitsTheClickableAreaToItsBrightPixels) {
  // A mask twice as wide as the button: its left half dark, its right half
  // bright. The button's left edge is half its width in: a point mapped from
  // the wrong origin lands in the other half.
  auto mask = std::make_shared<FakeTexture>(Kind::Surface, 200, 100);
  // A dark pixel has 19 in each colour channel and a bright one has 20 in blue alone. The two sit
  // on either side of the limit and show that one channel is enough.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) mask->Data().pixels[size_t(y * 200 + x)] = x < 100 ? 0xFF131313u : 0xFF000014u;
  TButton* b = MakeButton("masked", {{"x", 50}});
  b->LoadMask(mask);
  // The mask has two pixels for each button pixel. Screen x 60 is 10 in the button and 20 in the
  // mask, in the dark half; screen x 110 is 60 in the button and 120 in the mask, in the bright
  // half.
  Mouse(kEventMouseDown, 60, 20);  // dark: no press
  EXPECT_EQ(b->GetState(), 0);
  Mouse(kEventMouseUp, 60, 20);
  EXPECT_TRUE(Messages().empty());
  Mouse(kEventMouseDown, 110, 20);  // bright (blue 20)
  EXPECT_EQ(b->GetState(), 1);
  Mouse(kEventMouseUp, 110, 20);
  EXPECT_EQ(Messages(), std::vector<std::string>{"3 masked"});
  // IsOutside takes points relative to the button. For a size of 100 x 50, (99, 49) is the last
  // pixel inside and x 100 is already outside.
  EXPECT_FALSE(b->IsOutside(TPoint(99, 49)));
  EXPECT_TRUE(b->IsOutside(TPoint(100, 10)));
  EXPECT_TRUE(b->IsOutside(TPoint(-1, 10)));
}

TEST_F(ButtonTest, SoundsThatMakeNoAssetAreSilentAndSayNothing) {
  TButton* b = MakeButton("quiet", {{"sound", "audio/sfx/click.ogg"}, {"rolloversound", "audio/sfx/over.ogg"}});
  // Index 1 is the click sound and 2 the rollover sound.
  EXPECT_EQ(b->GetSound(1), nullptr);
  EXPECT_EQ(b->GetSound(2), nullptr);
  Click(20, 20);
  EXPECT_FALSE(Logged("click.ogg"));
}

TEST_F(ButtonTest, ClickAndRolloverSoundsPlayAndPlayOn) {
  TempDir data;
  // Makes the temporary folder the place that "user:" names point to, so the files written below
  // are found by the button.
  SetDataFolders(TString(data.Path().c_str()), TString(), TString());
  RegisterOggDataSource();
  sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
  TSoundManager* sounds = CreateSoundManager();
  soundgen::SoundSpec spec;
  std::string error;
  for (const char* line : {"click.ogg : tone 900 0.1", "over.ogg : tone 600 0.1"}) {
    ASSERT_TRUE(soundgen::ParseSound(line, spec, error)) << error;
    ASSERT_TRUE(soundgen::WriteSound(spec, data / spec.file, error)) << error;
  }
  TButton* b = MakeButton("loud", {{"sound", "user:click.ogg"}, {"rolloversound", "user:over.ogg"}});
  auto click = CastToSound(b->GetSound(1));
  ASSERT_NE(click, nullptr);
  EXPECT_TRUE(click->IsInMemory()) << "button sounds are kept in memory";
  Mouse(kEventMouseMove, 20, 20);
  EXPECT_EQ(sounds->GetInstanceCount(), 1u) << "entering the hover plays the rollover sound";
  Mouse(kEventMouseDown, 20, 20);
  Mouse(kEventMouseUp, 20, 20);
  // The click, and the rollover again as the release returns to the hover.
  EXPECT_EQ(sounds->GetInstanceCount(), 3u) << "the instances play on with nobody holding them";
  // The manager goes first, while the capture mode it was created under still holds. Then the mode
  // and the folders are reset, before the temporary folder goes out of scope.
  DestroySoundManager();
  sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
  SetDataFolders(TString(), TString(), TString());
}

TEST_F(ButtonTest, StyleFlagsAndTheLabelWindow) {
  TButton* b = MakeButton("b", {{"default", true}, {"cancel", true}, {"sendToParent", true}, {"beginGroup", true}});
  EXPECT_TRUE(b->HasFlags(TWindow::kDefaultButton | TWindow::kCancelButton | TWindow::kSendToParent |
                          TWindow::kBeginGroup));
  // The button's label is that of its child text window named "label": empty while there is no
  // such child, and SetLabel writes through to the child.
  EXPECT_EQ(b->GetLabel(), "");
  auto* label = Make(b, new TText, TMapWindowStyle{{"name", "label"}, {"w", 50}, {"h", 20}, {"label", "Go"}});
  EXPECT_EQ(b->GetLabel(), "Go");
  b->SetLabel("Stop");
  EXPECT_EQ(label->GetLabel(), "Stop");
}

}  // namespace
