/*
 * Checks single windows and small trees of them: flags, child lists, lookup, hit tests, event
 * bubbling, clipping, animation tasks and drawing. Many tests hang probe windows under the root
 * screen or a pushed modal window and compare the journal, where probes note the calls they get,
 * with an exact list. Attaching writes to that journal too, so it is cleared just before the step
 * under test. Tests advance the time by hand and then call the manager's Update, which runs
 * animation tasks and frame moves. A parent owns its children; one taken out with RemoveChild
 * belongs to the caller.
 */
#include <chrono>

#include "core/base/task.h"
#include "core/windows/layeredwindow.h"
#include "core/windows/windowanim.h"
#include "support/cpuwatchdog.h"
#include "windowtestkit.h"

namespace {

TEST_F(WindowTest, NewWindowFlagsAndSerialNumber) {
  // Serial numbers are process-wide; make windows until one has serial 299.
  std::vector<std::unique_ptr<TWindow>> made;
  made.push_back(std::make_unique<TWindow>());
  // The counter only grows, so once it is past 299 no new window can get the serial that the exact
  // values below need.
  if (made.back()->GetSerial() > 299) GTEST_SKIP() << "serial counter already past 299";
  while (made.back()->GetSerial() < 299) made.push_back(std::make_unique<TWindow>());
  TWindow& w = *made.back();
  // Serial 299 is 0x12B. The top byte of the flags holds its low eight bits, 0x2B; the remaining
  // 0x000300 is what a new window starts with.
  EXPECT_EQ(w.GetFlags(), 0x2B000300u);
  // The whole serial in lower-case hex, padded on the left to eight characters, so it keeps the
  // leading 1 that the flag byte drops.
  EXPECT_EQ(w.GetSerialString(), TString("     12b"));
  EXPECT_EQ(made.front()->GetSerial() + static_cast<int>(made.size()) - 1, 299);
}

TEST_F(WindowTest, SetFlagsChangesOnlyTheChangeableBits) {
  TWindow w;
  // The serial byte depends on how many windows the process has made, so it is read here, not
  // written into the expected values.
  uint32_t serialByte = w.GetFlags() & TWindow::kSerialMask;
  w.SetFlags(0);
  EXPECT_EQ(w.GetFlags(), serialByte);
  EXPECT_FALSE(Logged("unchangeable"));

  // kModal is bit 00000001 and cannot be changed this way: it is dropped and logged, while kOpaque
  // from the same mask still takes effect.
  w.AddFlags(TWindow::kModal | TWindow::kOpaque);
  EXPECT_EQ(w.GetFlags(), serialByte | TWindow::kOpaque);
  EXPECT_TRUE(Logged("will ignore your attempt to change these unchangeable flags: 00000001"));
}

TEST_F(WindowTest, RefusedChildIsTheOneTakenOutAndQueued) {
  auto* parent = Add(root, new ProbeWindow("parent"), 0, 0, 100, 100);
  auto* refused = new ProbeWindow("refused");
  parent->AddChild(refused, false);  // listed first, without attach
  // A new child goes to the front of the list, so refused is no longer first when its attach
  // fails. Undoing that by taking out the first child would remove the wrong window.
  auto* front = Add(parent, new ProbeWindow("front"), 0, 0, 10, 10);
  refused->refuseAttach = true;

  // On a refused attach AddChild returns false, unlinks the child and queues it with the manager,
  // so the caller must not delete it. It stays readable until the flush.
  EXPECT_FALSE(parent->AddChild(refused, true));
  EXPECT_FALSE(parent->HasChild(refused));
  EXPECT_TRUE(parent->HasChild(front));
  EXPECT_EQ(refused->GetParent(), nullptr);
  EXPECT_TRUE(manager->IsQueuedForDestruction(refused));
  manager->FlushDestroyed();
  EXPECT_TRUE(Noted("refused:deleted"));
  EXPECT_FALSE(Noted("front:deleted"));
}

TEST_F(WindowTest, DeletedWindowLeavesItsParentAndLayers) {
  auto* layered = new TLayeredWindow(2);
  Add(root, layered, 0, 0, 100, 100);
  auto* child = Add(layered, new ProbeWindow("child"), 0, 0, 10, 10);
  auto* other = Add(layered, new ProbeWindow("other"), 0, 0, 10, 10);
  // Deleted while still a child: its destructor has to unlink it from the parent's list and from
  // its layer, or the walk below would use a freed pointer.
  delete child;
  EXPECT_EQ(layered->GetChildren().Size(), 1u);
  EXPECT_TRUE(layered->HasChild(other));
  EXPECT_FALSE(layered->GetLayer(0).Contains(child));
  layered->SelectLayer(1);  // walks the children and the layers: nothing dangles
  EXPECT_FALSE(other->HasFlags(TWindow::kVisible));
}

TEST_F(WindowTest, ChangeZOrderModes) {
  // Each case starts from abcd. Forward and backward move one place and do nothing at the end of
  // the list. kBeforeSibling puts the window just in front of its sibling: d before b gives adbc.
  struct Case {
    int mode;
    const char* moved;
    const char* sibling;
    const char* expected;  // front to back
  } cases[] = {
      {TWindow::kToBottom, "b", nullptr, "acdb"}, {TWindow::kToTop, "c", nullptr, "cabd"},
      {TWindow::kForward, "c", nullptr, "acbd"},  {TWindow::kForward, "a", nullptr, "abcd"},
      {TWindow::kBackward, "b", nullptr, "acbd"}, {TWindow::kBackward, "d", nullptr, "abcd"},
      {TWindow::kBeforeSibling, "d", "b", "adbc"}, {TWindow::kBeforeSibling, "a", "zz", "bcda"},
  };
  for (const Case& c : cases) {
    TWindow parent;
    // Added in reverse, since each new child goes in front.
    for (const char* name : {"d", "c", "b", "a"}) {
      auto* w = new TWindow;
      w->SetName(name);
      parent.AddChild(w, false);
    }
    TWindow* sibling = c.sibling ? parent.FindChild(c.sibling, 1) : nullptr;
    // Stands for a sibling from outside this parent. Modes that need no sibling get it too and
    // must ignore it; kBeforeSibling then moves the window to the back, so a gives bcda.
    TWindow stranger;
    parent.FindChild(c.moved, 1)->ChangeZOrder(c.mode, sibling ? sibling : &stranger);
    std::string order;
    for (TWindow* w : parent.GetChildren()) order += Text(w->GetName());
    EXPECT_EQ(order, c.expected) << "mode " << c.mode << " moving " << c.moved;
  }
}

// A window of very many children: adding them (to layers too), stepping them
// every frame, reordering and taking them out cost their number, not its
// square (each child was once looked for in its parent's list, at every
// step of every frame).
TEST_F(WindowTest, VeryManyChildrenAreAddedSteppedAndTakenOutInTimeInProportion) {
  struct Stepped : TWindow {
    void OnFrameMove() override { ++steps; }
    int steps = 0;
  };
  constexpr int kChildren = 100000;
  // Searching a list of 50000 for each of its children costs about 1.25 billion comparisons a
  // frame, which this limit is there to catch.
  CpuWatchdog watchdog(std::chrono::seconds(10), "a window of very many children");
  ProbeModal* modal = Push("many");
  auto* layered = new TLayeredWindow(2);
  modal->AddChild(layered, true);
  Place(layered, 0, 0, 800, 600);
  // With all layers selected, an added child goes into both layers, so each holds 50000 below.
  layered->SelectLayer(TLayeredWindow::kAllLayers);
  std::vector<Stepped*> children;
  // Even children go to the layered window, odd ones to the modal window. The layered window is
  // itself the modal window's child, so one update steps both groups.
  for (int i = 0; i < kChildren; ++i) {
    auto* child = new Stepped;
    (i % 2 ? static_cast<TWindow*>(modal) : layered)->AddChild(child, true);
    Place(child, 0, 0, 10, 10);
    children.push_back(child);
  }
  // Added again: still once in the list and in each layer.
  layered->AddChild(children[0], true);
  EXPECT_EQ(layered->GetChildren().Size(), size_t{kChildren / 2});
  EXPECT_EQ(layered->GetLayer(0).Size(), size_t{kChildren / 2});
  EXPECT_EQ(layered->GetLayer(1).Size(), size_t{kChildren / 2});
  for (int frame = 0; frame < 10; ++frame) manager->Update(0);
  EXPECT_EQ(std::count_if(children.begin(), children.end(), [](Stepped* c) { return c->steps != 10; }), 0);
  children[1]->ChangeZOrder(TWindow::kToBottom);
  // Child 99999 is odd and was added last, so it stood at the front of the modal window's list;
  // child 3 now takes that place and leaves it second.
  children[3]->ChangeZOrder(TWindow::kBeforeSibling, children[kChildren - 1]);
  EXPECT_EQ(modal->GetChildren().Items().back(), children[1]);
  EXPECT_EQ(modal->GetChildren().Items().front(), children[3]);
  EXPECT_EQ(*std::next(modal->GetChildren().Items().begin()), children[kChildren - 1]);
  // The modal window's own taken out and destroyed, all but one; the layered
  // window's go with it.
  for (int i = 1; i < kChildren - 1; i += 2) {
    modal->RemoveChild(children[i]);
    delete children[i];
  }
  // Left are the layered window and child 99999. The other odd entries of the vector are freed, so
  // they must not be read any more.
  EXPECT_EQ(modal->GetChildren().Size(), 2u);
  manager->Update(0);
  EXPECT_EQ(children[kChildren - 1]->steps, 11);
  EXPECT_EQ(children[0]->steps, 11);
}

// The depth counts levels below the start: 0 looks only at the window itself, 1 adds its children,
// -1 sets no limit. Names match by case.
TEST_F(WindowTest, FindChildDepths) {
  TWindow top;
  top.SetName("x");
  auto* a = new TWindow;
  a->SetName("a");
  auto* b = new TWindow;
  b->SetName("b");
  auto* deep = new TWindow;
  deep->SetName("b");
  top.AddChild(a, false);
  a->AddChild(deep, false);
  top.AddChild(b, false);  // front, so searched first
  EXPECT_EQ(top.FindChild("x", 0), &top);
  EXPECT_EQ(top.FindChild("a", 0), nullptr);
  EXPECT_EQ(top.FindChild("a", 1), a);
  EXPECT_EQ(top.FindChild("b", -1), b);
  EXPECT_EQ(a->FindChild("b", 1), deep);
  EXPECT_EQ(top.FindChild("B", -1), nullptr);
}

TEST_F(WindowTest, FitToChildrenGrowsButNeverShrinks) {
  auto* w = Add(root, new TWindow, 0, 0, 500, 50);
  Add(w, new TWindow, 100, 10, 200, 20);    // ends at 300, 30
  Add(w, new TWindow, 0, 70, 10, 30);       // ends at 10, 100
  // The children reach 300 across and 100 down: width 500 is enough and stays, height 50 is raised
  // to 100.
  w->FitToChildren();
  EXPECT_EQ(w->GetWidth(), 500);
  EXPECT_EQ(w->GetHeight(), 100);
}

TEST_F(WindowTest, HitTestsFindTheDeepestEnabledVisibleWindow) {
  auto* panel = Add(root, new TWindow, 100, 100, 200, 200);
  auto* under = Add(panel, new TWindow, 0, 0, 200, 200);
  auto* inner = Add(panel, new TWindow, 50, 50, 20, 20);
  TPoint local;
  // Each level subtracts the child's position: 155,160 is 55,60 in the panel and 5,10 in inner,
  // which was added later and so lies in front of under.
  EXPECT_EQ(root->FindWindowAt(TPoint(155, 160), &local), inner);
  EXPECT_EQ(local, TPoint(5, 10));
  EXPECT_EQ(root->FindWindowAt(TPoint(170, 170), &local), under);  // right edge is exclusive
  EXPECT_EQ(root->FindWindowAt(TPoint(10, 10)), root);

  inner->RemoveFlags(TWindow::kEnabled);
  EXPECT_EQ(root->FindWindowAt(TPoint(155, 160)), under);
  // Hiding the panel cuts off its whole subtree, though under is still flagged visible itself.
  panel->RemoveFlags(TWindow::kVisible);
  EXPECT_EQ(root->FindWindowAt(TPoint(155, 160)), root);
}

TEST_F(WindowTest, HitTestReportsWindowsUsedBeforeInit) {
  auto* w = Add(root, new TWindow, 0, 0, 100, 100);
  w->SetName("early");
  // Sets by hand the state of a window whose base Init and PostChildrenInit never ran. The hit
  // test still returns it, but reports both and clears the flags.
  w->AddFlags(TWindow::kInitPending | TWindow::kPostInitPending);
  EXPECT_EQ(root->FindWindowAt(TPoint(5, 5)), w);
  EXPECT_TRUE(Logged("ERROR: TWindow[early]"));
  EXPECT_TRUE(Logged("being used before TWindow::Init() was called in the base class."));
  EXPECT_TRUE(Logged("being used before TWindow::PostChildrenInit() was called in the base class."));
  EXPECT_FALSE(w->HasFlags(TWindow::kInitPending));
  EXPECT_FALSE(w->HasFlags(TWindow::kPostInitPending));
}

TEST_F(WindowTest, UnhandledClickFallsToTheWindowBelowThenTheParent) {
  auto* modal = Push("modal");
  auto* parent = Add(modal, new ProbeWindow("parent"), 0, 0, 400, 400);
  auto* button = Add(parent, new ProbeWindow("button"), 10, 10, 100, 100);
  auto* over = Add(parent, new ProbeWindow("over"), 0, 0, 200, 200);
  button->handles = {kEventMouseDown};
  Journal().clear();
  // Points are in the receiver's coordinates: 20,30 in over is 10,20 in the button, which sits at
  // 10,10. The button handles it, so the parent hears nothing.
  EXPECT_TRUE(over->DispatchEvent(Event(kEventMouseDown, 20, 30)));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"over:down 20,30", "button:down 10,20"}));

  Journal().clear();
  EXPECT_FALSE(over->DispatchEvent(Event(kEventMouseDown, 150, 150)));
  // Nothing below: on to the parent and the modal window, which ends it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"over:down 150,150", "parent:down 150,150", "modal:down 150,150"}));
}

TEST_F(WindowTest, LeftPressFocusesTheFocusableAncestor) {
  class Field : public ProbeWindow {
   public:
    Field() : ProbeWindow("field") { InitFlags(kFocusable); }
  };
  auto* modal = Push("modal");
  auto* field = Add(modal, new Field, 0, 0, 200, 50);
  auto* label = Add(field, new ProbeWindow("label"), 0, 0, 50, 50);
  // The label is not focusable, so the search climbs to the field; giving that the focus counts as
  // handling the press.
  EXPECT_TRUE(label->DispatchEvent(Event(kEventMouseDown, 5, 5)));
  EXPECT_EQ(manager->GetFocus(), field);
  EXPECT_FALSE(Noted("modal:down 5,5"));  // handled, so no bubbling

  field->RemoveFlags(TWindow::kEnabled);
  manager->SetFocus(nullptr);
  EXPECT_FALSE(label->DispatchEvent(Event(kEventMouseDown, 5, 5)));
  EXPECT_EQ(manager->GetFocus(), nullptr);
  // A suppressed focus step leaves the focus alone.
  field->AddFlags(TWindow::kEnabled);
  EXPECT_FALSE(label->DispatchEvent(Event(kEventMouseDown, 5, 5), true));
  EXPECT_EQ(manager->GetFocus(), nullptr);
}

TEST_F(WindowTest, ActiveNeedsEnabledVisibleUpToTheModalWindow) {
  TWindow loose;
  EXPECT_FALSE(loose.IsActive());
  auto* modal = Push("modal");
  auto* panel = Add(modal, new TWindow, 0, 0, 10, 10);
  auto* w = Add(panel, new TWindow, 0, 0, 10, 10);
  EXPECT_TRUE(w->IsActive());
  // The panel's children keep their own flags; w goes inactive because the walk up to its modal
  // window meets a hidden one.
  panel->RemoveFlags(TWindow::kVisible);
  EXPECT_FALSE(w->IsActive());
  panel->AddFlags(TWindow::kVisible);
  root->RemoveFlags(TWindow::kEnabled);  // below the first modal window: no matter
  EXPECT_TRUE(w->IsActive());
}

TEST_F(WindowTest, VisibleRectIsClippedByAncestorsAndTheScreen) {
  auto* panel = Add(root, new TWindow, 700, 500, 200, 200);
  auto* w = Add(panel, new TWindow, 50, -520, 100, 600);
  EXPECT_EQ(w->GetScreenRect(), TRect(750, -20, 850, 580));
  // Rectangles are left, top, right, bottom. The panel cuts the top from -20 to 500, and the
  // screen cuts the right edge from 850 to 800.
  EXPECT_EQ(w->GetVisibleRect(), TRect(750, 500, 800, 580));
  auto* modal = Push("m");
  Place(modal, -50, 0, 100, 100);
  EXPECT_EQ(modal->GetVisibleRect(), TRect(0, 0, 50, 100));
  EXPECT_EQ(root->GetVisibleRect(), TRect(0, 0, 800, 600));
}

TEST_F(WindowTest, AnimationTaskRunsOnItsModalWindowsClock) {
  auto* modal = Push("modal");
  auto* w = Add(modal, new ProbeWindow("w"), 0, 0, 10, 10);
  // Made at the first request and returned again after that. It sits in the modal window's task
  // list, so it waits while another screen covers that one.
  TAnimTask* task = w->GetAnimTask();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(w->GetAnimTask(), task);
  EXPECT_TRUE(modal->GetTaskList().Contains(task));
  EXPECT_EQ(task->GetClock(), modal->GetClock());

  w->SetAnimTiming(100, TAnimTask::kFixedRate);
  time.Advance(100);
  manager->Update(0);
  EXPECT_EQ(w->animations, 1);
  // OnAnimate answering false ends the task; the next request makes a new one.
  w->keepAnimating = false;
  time.Advance(100);
  manager->Update(0);
  EXPECT_EQ(w->animations, 2);
  EXPECT_EQ(modal->GetTaskList().GetCount(), 0u);
  EXPECT_NE(w->GetAnimTask(), nullptr);
}

TEST_F(WindowTest, WindowOutsideEveryModalHasNoAnimationTask) {
  TWindow loose;
  loose.SetName("loose");
  EXPECT_EQ(loose.GetAnimTask(), nullptr);
  loose.SetAnimTiming(10, TAnimTask::kFixedRate);  // no task to time: nothing happens
  EXPECT_TRUE(Logged("ERROR: TWindow[loose]"));
  EXPECT_TRUE(Logged("has no modal window to run its animation task"));
  // A modal window animates on its own list.
  auto* modal = Push("modal");
  TAnimTask* own = modal->GetAnimTask();
  EXPECT_TRUE(modal->GetTaskList().Contains(own));
}

TEST_F(WindowTest, DeletedWindowDetachesItsAnimationTask) {
  auto* modal = Push("modal");
  auto* w = Add(modal, new ProbeWindow("w"), 0, 0, 10, 10);
  auto* task = static_cast<TWindowAnim*>(w->GetAnimTask());
  modal->RemoveChild(w);
  delete w;
  // The task outlives the window, as the modal window's list holds it. Its pointer must be null by
  // now, or the next step would reach a deleted window.
  EXPECT_EQ(task->GetWindow(), nullptr);
  manager->Update(0);  // the task's next step ends it
  EXPECT_EQ(modal->GetTaskList().GetCount(), 0u);
}

TEST_F(WindowTest, HidingAWindowSendsLeaveToItsHoverWindows) {
  auto* modal = Push("modal");
  auto* panel = Add(modal, new ProbeWindow("panel"), 0, 0, 100, 100);
  auto* tracked = Add(panel, new ProbeWindow("tracked"), 0, 0, 10, 10);
  auto* quiet = Add(panel, new ProbeWindow("quiet"), 20, 0, 10, 10);
  tracked->SetHoverTracking(true);
  panel->SetHoverTracking(true);
  Journal().clear();
  // Every tracking window in the hidden subtree is told, the panel included; quiet does not track
  // and hears nothing.
  panel->RemoveFlags(TWindow::kVisible);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"tracked:leave", "panel:leave"}));
  (void)quiet;
}

// A modal window carries kOpaque while an opaque descendant covers it fully, so adding, resizing
// and removing must re-evaluate it. The manager's draw starts at the topmost modal window that has
// the flag; a stale one would leave out screens that show.
TEST_F(WindowTest, OpaqueCoverFollowsCoveringDescendants) {
  // The root screen starts opaque; the first re-evaluation under it clears it.
  EXPECT_TRUE(root->HasFlags(TWindow::kOpaque));
  auto* modal = Push("modal");
  EXPECT_FALSE(root->HasFlags(TWindow::kOpaque));

  auto* panel = Add(modal, new TWindow, 0, 0, 800, 600);
  auto* picture = new TWindow;
  picture->AddFlags(TWindow::kOpaque);
  Add(panel, picture, 0, 0, 800, 600);
  EXPECT_TRUE(modal->HasFlags(TWindow::kOpaque));
  EXPECT_TRUE(root->HasFlags(TWindow::kOpaque));  // the modal window covers the root in turn

  // One row short leaves the bottom of the modal window uncovered.
  picture->SetSize(800, 599);
  EXPECT_FALSE(modal->HasFlags(TWindow::kOpaque));
  picture->SetSize(800, 600);
  EXPECT_TRUE(modal->HasFlags(TWindow::kOpaque));
  // Taking out the picture's container uncovers the modal window.
  modal->RemoveChild(panel);
  EXPECT_FALSE(modal->HasFlags(TWindow::kOpaque));
  delete panel;
}

TEST_F(WindowTest, DrawTreeClipsAndSkipsModalChildren) {
  auto* panel = Add(root, new ProbeWindow("panel"), 100, 100, 200, 100);
  panel->shade = 0.5f;
  auto* child = Add(panel, new ProbeWindow("child"), 150, 50, 100, 100);
  auto* nested = new ProbeModal("nested");
  Add(panel, nested, 0, 0, 10, 10);
  auto* hidden = Add(panel, new ProbeWindow("hidden"), 0, 0, 10, 10);
  hidden->RemoveFlags(TWindow::kVisible);
  // Starts at screen x 400, while the panel ends at 300, so it gets no draw call.
  auto* outside = Add(panel, new ProbeWindow("outside"), 300, 0, 10, 10);
  Journal().clear();
  EXPECT_TRUE(panel->DrawTree(0));
  // Draw runs before the children and post-draw after them. The nested modal window is left out,
  // as modal windows are drawn from the manager's stack.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"panel:draw", "child:draw", "child:postdraw", "panel:postdraw"}));
  ASSERT_EQ(backend->fills.size(), 2u);
  EXPECT_EQ(backend->fills[0].rect, TRect(100, 100, 300, 200));
  EXPECT_EQ(backend->fills[0].scissor, TRect(100, 100, 300, 200));
  // The child's fill lands in its own viewport, clipped by the panel.
  EXPECT_EQ(backend->fills[1].rect, TRect(250, 150, 350, 250));
  EXPECT_EQ(backend->fills[1].scissor, TRect(250, 150, 300, 200));
  // Clip and viewport must be back as they were, or whatever is drawn next would be cut to the
  // last window.
  EXPECT_EQ(GetRenderer()->GetClipRect(), TRect(0, 0, 800, 600));
  EXPECT_EQ(backend->viewport, TRect(0, 0, 800, 600));
  EXPECT_FALSE(hidden->DrawTree(0));
  (void)child;
  (void)outside;
}

TEST_F(WindowTest, WindowWithRightEdgeAtZeroDrawsInItsParentsViewport) {
  auto* panel = Add(root, new TWindow, 100, 100, 200, 200);
  auto* slim = Add(panel, new ProbeWindow("slim"), -110, 0, 10, 10);  // screen right edge 0
  std::vector<TRect> viewports;
  slim->onDraw = [&] { viewports.push_back(GetRenderer()->GetViewport()); };
  // slim spans -10 to 0, outside the screen's own clip, and would be skipped before onDraw runs.
  GetRenderer()->PushClipRect(TRect(-100, 0, 800, 600));  // a clip that reaches left of 0
  slim->DrawTree(0);
  ASSERT_EQ(viewports.size(), 1u);
  // slim sets no viewport of its own, so the one in force when DrawTree was called, the whole
  // screen, still applies.
  EXPECT_EQ(viewports[0], TRect(0, 0, 800, 600));
}

}  // namespace
