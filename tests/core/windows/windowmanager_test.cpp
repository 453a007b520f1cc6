#include <algorithm>
#include <deque>

#include "core/assets/assetmanager.h"
#include "core/base/task.h"
#include "windowtestkit.h"

namespace {

std::vector<float> Shades(const FakeBackend& backend) {
  std::vector<float> shades;
  for (const FillCall& fill : backend.fills) shades.push_back(fill.red);
  return shades;
}

// Root screen fills with 0; each pushed modal window's backdrop with its shade.
class WindowManagerTest : public WindowTest {
 protected:
  ProbeModal* PushShaded(const char* name, float shade) {
    ProbeModal* modal = Push(name);
    modal->shade = shade;
    return modal;
  }
};

TEST_F(WindowManagerTest, DrawsTheTreeBackToFrontInsideOneFrame) {
  auto* a = Add(root, new ProbeWindow("a"), 0, 0, 100, 100);
  auto* b = Add(root, new ProbeWindow("b"), 50, 50, 100, 100);
  a->shade = 0.25f;
  b->shade = 0.5f;
  b->ChangeZOrder(TWindow::kToBottom);
  manager->Draw();
  EXPECT_EQ(backend->begins, 1);
  EXPECT_EQ(backend->ends, 1);
  EXPECT_EQ(backend->clears, std::vector<float>{1.0f});
  EXPECT_EQ(Shades(*backend), (std::vector<float>{0.0f, 0.5f, 0.25f}));
  EXPECT_EQ(backend->fills[0].rect, TRect(0, 0, 800, 600));
  EXPECT_FALSE(manager->IsChanged());
  EXPECT_EQ(GetRenderer()->GetMutex().GetLockCount(), 0);
}

TEST_F(WindowManagerTest, DrawsFromTheTopmostOpaqueCoveringModal) {
  PushShaded("low", 0.1f);
  auto* cover = PushShaded("cover", 0.2f);
  PushShaded("top", 0.3f);
  auto* picture = new TWindow;
  picture->AddFlags(TWindow::kOpaque);
  Add(cover, picture, 0, 0, 800, 600);
  manager->Draw();
  EXPECT_EQ(Shades(*backend), (std::vector<float>{0.2f, 0.3f}));

  backend->fills.clear();
  manager->SetTopModalOnly(true);
  manager->Draw();
  EXPECT_EQ(Shades(*backend), (std::vector<float>{0.3f}));

  // Without any opaque cover the whole stack is drawn from the root up.
  manager->SetTopModalOnly(false);
  picture->RemoveFlags(TWindow::kOpaque);
  backend->fills.clear();
  manager->Draw();
  EXPECT_EQ(Shades(*backend), (std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f}));
}

TEST_F(WindowManagerTest, PopDuringDrawEndsTheModalStackButNotTheTopWindows) {
  auto* low = PushShaded("low", 0.1f);
  PushShaded("top", 0.3f);
  low->onDraw = [this] { manager->PopModal(); };
  auto* cursor = new ProbeWindow("cursor");
  cursor->shade = 0.9f;
  manager->AddTopWindow(cursor);
  Place(cursor, 0, 0, 10, 10);
  manager->Draw();
  EXPECT_EQ(Shades(*backend), (std::vector<float>{0.0f, 0.1f, 0.9f}));
  EXPECT_TRUE(Noted("cursor:attach"));
}

// The update's last step moves what the draw shows, in the draw's order:
// nothing under an opaque covering modal, no hidden window; a window that
// pops a modal ends the stack's walk but not the top windows'. The draw
// moves nothing, and a held frame move moves nothing either.
TEST_F(WindowManagerTest, TheFrameMoveStepsWhatTheDrawShowsInItsOrder) {
  const auto moves = [] {
    std::vector<std::string> seen;
    for (const std::string& entry : Journal())
      if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, ":move") == 0) seen.push_back(entry);
    return seen;
  };
  PushShaded("low", 0.1f);
  auto* cover = PushShaded("cover", 0.2f);
  auto* top = PushShaded("top", 0.3f);
  auto* picture = new TWindow;
  picture->AddFlags(TWindow::kOpaque);
  Add(cover, picture, 0, 0, 800, 600);
  Add(top, new ProbeWindow("child"), 10, 10, 50, 50);
  Add(top, new ProbeWindow("hidden"), 10, 10, 50, 50)->RemoveFlags(TWindow::kVisible);
  Add(top, new ProbeWindow("outside"), 900, 10, 50, 50);
  auto* cursor = new ProbeWindow("cursor");
  manager->AddTopWindow(cursor);
  Place(cursor, 0, 0, 10, 10);
  Journal().clear();
  manager->Update(0.016f);
  EXPECT_EQ(moves(), (std::vector<std::string>{"cover:move", "top:move", "child:move", "cursor:move"}));

  Journal().clear();
  manager->Draw();
  EXPECT_EQ(moves(), std::vector<std::string>{});
  EXPECT_TRUE(Noted("child:draw"));

  cover->onFrameMove = [this] { manager->PopModal(); };
  Journal().clear();
  manager->Update(0.016f);
  EXPECT_EQ(moves(), (std::vector<std::string>{"cover:move", "cursor:move"}));

  manager->SetFrameMoveHeld(true);
  Journal().clear();
  manager->Update(0.016f);
  EXPECT_EQ(moves(), std::vector<std::string>{});
}

TEST_F(WindowManagerTest, NothingIsDrawnWhenTheFrameCannotBegin) {
  PushShaded("m", 0.5f);
  backend->beginSucceeds = false;
  manager->Draw();
  EXPECT_TRUE(backend->fills.empty());
  EXPECT_EQ(backend->ends, 0);
  EXPECT_EQ(GetRenderer()->GetMutex().GetLockCount(), 0);
}

// The draw only shows the state: it runs no task, not even one that would
// run in every pass; the update runs it.
TEST_F(WindowManagerTest, TheDrawRunsNoTask) {
  PushShaded("m", 0.5f);
  struct EveryPassTask : TTask {
    bool IsReady(int) override { return true; }
    bool Run() override {
      ++(*runs);
      return true;
    }
    int* runs;
  };
  int runs = 0;
  auto* task = new EveryPassTask;
  task->runs = &runs;
  platform.AddTask(task);
  manager->Draw();
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(backend->fills.empty());
  manager->Update(0.016f);
  EXPECT_EQ(runs, 1);
}

TEST_F(WindowManagerTest, MouseInputGoesToTheWindowUnderTheCursorInTheTopModal) {
  auto* below = Push("below");
  auto* hidden = Add(below, new ProbeWindow("covered"), 0, 0, 800, 600);
  auto* top = Push("top");
  Place(top, 100, 100, 400, 400);
  auto* target = Add(top, new ProbeWindow("target"), 10, 20, 50, 50);
  target->handles = {kEventMouseDown, kEventMouseUp, kEventMouseMove, kEventMouseHover, kEventMouseButton};
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseDown, 115, 125));
  manager->HandleEvent(Event(kEventMouseButton, 115, 125, kWheelForward));
  manager->HandleEvent(Event(kEventMouseMove, 116, 126));
  manager->HandleEvent(Event(kEventMouseHover, 116, 126));
  manager->HandleEvent(Event(kEventMouseUp, 116, 126));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"target:down 5,5", "target:button6 5,5", "target:move 6,6",
                                                 "target:hover 6,6", "target:up 6,6"}));
  EXPECT_EQ(manager->GetQueuedMessageCount(), 0u);
  (void)hidden;
}

TEST_F(WindowManagerTest, EveryEventLetsTheLoaderHandItsFinishedAssetsBack) {
  TAssetManager assets;
  std::weak_ptr<TAsset> watched;
  {
    auto asset = std::make_shared<TAsset>();
    watched = asset;
    assets.DeferRelease(asset);
  }
  EXPECT_FALSE(watched.expired());
  manager->HandleEvent(Event(kEventMouseMove, 1, 1));
  EXPECT_TRUE(watched.expired()) << "released on the thread that handles events";
}

TEST_F(WindowManagerTest, UnhandledReleasePostsMouseUpOnce) {
  auto* m = Push("m");
  m->handleMessages = true;
  manager->HandleEvent(Event(kEventMouseDown, 5, 5));
  EXPECT_FALSE(Noted("m:msg 4 mouse:up"));
  manager->HandleEvent(Event(kEventMouseUp, 5, 5));
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "m:msg 4 mouse:up"), 1);
}

TEST_F(WindowManagerTest, TopLevelWindowsHearTheMouseBeforeTheModalStack) {
  auto* m = Push("m");
  m->handles = {kEventMouseMove};
  auto* cursor = new ProbeWindow("cursor");
  manager->AddTopWindow(cursor);
  Place(cursor, 300, 300, 10, 10);
  EXPECT_TRUE(Noted("cursor:attach"));
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseMove, 5, 5));
  // The cursor window gets the move in its own coordinates even away from it.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"cursor:move -295,-295", "m:move 5,5"}));
  cursor->handles = {kEventMouseMove};
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseMove, 6, 6));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"cursor:move -294,-294"}));
  cursor->RemoveFlags(TWindow::kVisible);
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseMove, 7, 7));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"m:move 7,7"}));
}

TEST_F(WindowManagerTest, HoverWindowsTrackTheMouseAndHearItLeave) {
  auto* m = Push("m");
  auto* slider = Add(m, new ProbeWindow("slider"), 100, 100, 50, 20);
  Add(m, new ProbeWindow("other"), 0, 0, 800, 600);
  slider->SetHoverTracking(true);
  slider->handles = {kEventMouseMove};
  Journal().clear();
  // Inside: the hover window hears it first, in its own coordinates.
  manager->HandleEvent(Event(kEventMouseMove, 110, 105));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slider:move 10,5"}));
  // Outside: it hears it leave, stays tracked, and still gets the move.
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseMove, 300, 300));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slider:leave", "slider:move 200,200"}));
  // A window that stops tracking when it hears the leave is passed over.
  struct Quitter : ProbeWindow {
    Quitter() : ProbeWindow("quitter") {}
    bool OnMouseLeave() override {
      ProbeWindow::OnMouseLeave();
      SetHoverTracking(false);
      return true;
    }
  };
  slider->SetHoverTracking(false);
  auto* quitter = Add(m, new Quitter, 0, 0, 10, 10);
  quitter->SetHoverTracking(true);
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseMove, 300, 300));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"quitter:leave", "other:move 300,300", "m:move 300,300"}));
  // The mouse leaving the game window: every hover window hears it.
  quitter->SetHoverTracking(true);
  slider->SetHoverTracking(true);
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseLeave));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"quitter:leave", "slider:leave"}));
}

// The input the windows named had, in order: pointer events (which carry a
// point) and keys.
std::vector<std::string> Lines(std::initializer_list<const char*> windows) {
  std::vector<std::string> seen;
  for (const std::string& line : Journal())
    for (const char* window : windows) {
      const std::string prefix = std::string(window) + ":";
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string what = line.substr(prefix.size());
      if (what.find(',') != std::string::npos || what.rfind("key", 0) == 0 || what.rfind("char", 0) == 0)
        seen.push_back(line);
    }
  return seen;
}

// A screen that has begun to close takes no pointer input: its hover
// windows let the pointer go, and what the pointer does meanwhile waits
// (hovers apart) for the screen under it, which has it in order once the
// closing one is gone, with the keys pressed after it behind it. A key
// pressed before any held event still goes to the closing screen.
TEST_F(WindowManagerTest, AClosingScreenTakesNoPointerInputAndTheScreenUnderItHasItOnceItIsGone) {
  auto* below = Push("below");
  auto* under = Add(below, new ProbeWindow("under"), 0, 0, 800, 600);
  under->handles = {kEventMouseDown, kEventMouseUp, kEventMouseMove, kEventMouseHover};
  auto* top = Push("top");
  auto* exit = Add(top, new ProbeWindow("exit"), 0, 0, 800, 600);
  exit->handles = {kEventMouseDown, kEventMouseUp, kEventMouseMove};
  exit->SetHoverTracking(true);
  Journal().clear();
  manager->BeginClosing(top);
  EXPECT_TRUE(top->IsClosing());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit:leave"}));
  Journal().clear();
  manager->HandleEvent(Event(kEventKeyDown, 0, 0, 'Q'));
  manager->HandleEvent(Event(kEventMouseMove, 40, 50));
  manager->HandleEvent(Event(kEventMouseHover, 40, 50));
  manager->HandleEvent(Event(kEventMouseDown, 40, 50));
  manager->HandleEvent(Event(kEventMouseUp, 41, 50));
  manager->HandleEvent(Event(kEventKeyDown, 0, 0, 'A'));
  manager->HandleEvent(Event(kEventChar, 0, 0, 'a'));
  EXPECT_EQ(Lines({"top", "exit", "under", "below"}), std::vector<std::string>{"top:keydown 81"});
  EXPECT_EQ(manager->GetHeldEventCount(), 5u);
  manager->Update(0.016f);
  EXPECT_EQ(manager->GetHeldEventCount(), 5u) << "held while the closing screen stays";
  manager->PopModal();
  Journal().clear();
  manager->Update(0.016f);
  EXPECT_EQ(manager->GetHeldEventCount(), 0u);
  EXPECT_EQ(Lines({"top", "exit", "under", "below"}),
            (std::vector<std::string>{"under:move 40,50", "under:down 40,50", "under:up 41,50", "below:keydown 65",
                                      "below:char a"}));
}

// The screen goes with the messages the next event brings in: the events
// held during its fade reach the screen under it before that event, never
// after, and those that come after it follow, with no update between.
TEST_F(WindowManagerTest, EventsHeldForAClosingScreenGoFirstWhenTheNextEventPopsIt) {
  auto* below = Push("below");
  auto* under = Add(below, new ProbeWindow("under"), 0, 0, 800, 600);
  under->handles = {kEventMouseDown, kEventMouseUp, kEventMouseMove};
  auto* top = Push("top");
  top->onMessage = [this](TMessage* message) {
    if (message->GetText() == TString("close")) manager->PopModal();
  };
  manager->BeginClosing(top);
  manager->HandleEvent(Event(kEventMouseDown, 40, 50));
  manager->PostMessage(new TMessage(kGeneric, "close", top));
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseUp, 41, 50));
  manager->HandleEvent(Event(kEventKeyDown, 0, 0, 'A'));
  EXPECT_EQ(Lines({"under", "below"}),
            (std::vector<std::string>{"under:down 40,50", "under:up 41,50", "below:keydown 65"}));
  Journal().clear();
  manager->Update(0.016f);
  EXPECT_EQ(Lines({"under", "below"}), std::vector<std::string>{});
  EXPECT_EQ(manager->GetHeldEventCount(), 0u);
}

// The bound of what waits for a closing screen: moves make room, the oldest
// first; a press that finds none goes with its release, wherever the
// release comes; the release of a kept press is always kept.
TEST_F(WindowManagerTest, HeldEventsStayBoundedAndNeverKeepAPressWithoutItsRelease) {
  auto* below = Push("below");
  auto* under = Add(below, new ProbeWindow("under"), 0, 0, 800, 600);
  under->handles = {kEventMouseDown, kEventMouseUp, kEventMouseMove, kEventMouseButton};
  auto* top = Push("top");
  manager->BeginClosing(top);
  const size_t bound = THeldInput::kMostHeld;
  // A kept right press; then the queue fills with clicks of the left button.
  manager->HandleEvent(Event(kEventMouseButton, 1, 1, kRightButtonDown));
  manager->HandleEvent(Event(kEventMouseMove, 2, 2));
  int x = 10;
  while (manager->GetHeldEventCount() + 2 <= bound) {
    manager->HandleEvent(Event(kEventMouseDown, x, 0));
    manager->HandleEvent(Event(kEventMouseUp, x, 0));
    ++x;
  }
  const int lastKept = x - 1;
  ASSERT_EQ(manager->GetHeldEventCount(), bound) << "the right press, the move and the clicks";
  manager->HandleEvent(Event(kEventMouseDown, 500, 0));  // the move makes room
  manager->HandleEvent(Event(kEventMouseUp, 501, 0));    // its release is kept beyond the bound
  manager->HandleEvent(Event(kEventMouseDown, 600, 0));  // no room: dropped
  manager->HandleEvent(Event(kEventMouseMove, 3, 3));    // no room and no move to give it
  manager->HandleEvent(Event(kEventMouseUp, 601, 0));    // goes with its press
  manager->HandleEvent(Event(kEventMouseDown, 700, 0));  // no room: dropped
  manager->HandleEvent(Event(kEventMouseButton, 4, 4, kRightButtonUp));  // the right press's release
  EXPECT_EQ(manager->GetHeldEventCount(), bound + 2);
  manager->PopModal();
  Journal().clear();
  manager->Update(0.016f);
  // The release of the press dropped last comes once the screen under is there.
  manager->HandleEvent(Event(kEventMouseUp, 701, 0));
  manager->HandleEvent(Event(kEventMouseDown, 300, 0));
  manager->HandleEvent(Event(kEventMouseUp, 301, 0));
  std::vector<std::string> seen = Lines({"under"});
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front(), "under:button1 1,1");
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& line) { return line.find("move") != std::string::npos; }), 0)
      << "the first move made room, the second found none";
  int downs = 0, ups = 0;
  for (const std::string& line : seen) {
    downs += line.rfind("under:down", 0) == 0;
    ups += line.rfind("under:up", 0) == 0;
    EXPECT_EQ(downs - ups, line.rfind("under:down", 0) == 0 ? 1 : 0) << "every press has its release next: " << line;
  }
  EXPECT_EQ(downs, lastKept - 10 + 1 + 2) << "the clicks, the one with room and the one after the fade";
  const std::vector<std::string> tail(seen.end() - 5, seen.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"under:down 500,0", "under:up 501,0", "under:button0 4,4",
                                            "under:down 300,0", "under:up 301,0"}));
}

TEST_F(WindowManagerTest, RelativeMovesOnlyReachHoverWindows) {
  auto* m = Push("m");
  auto* slider = Add(m, new ProbeWindow("slider"), 100, 100, 50, 20);
  slider->SetHoverTracking(true);
  host.mouseMode = 1;
  Journal().clear();
  // No leave in relative mode and the movement unconverted; unhandled, it
  // falls to the slider's parent, and no hit test follows.
  manager->HandleEvent(Event(kEventMouseMove, 3, -2));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slider:move 3,-2", "m:move 103,98"}));
  // Other mouse events take the usual road after the hover windows.
  Journal().clear();
  manager->HandleEvent(Event(kEventMouseDown, 300, 300));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slider:down 200,200", "m:down 300,300", "m:down 300,300"}));
}

TEST_F(WindowManagerTest, KeysGoToTheFocusOrTheTopModal) {
  auto* m = Push("m");
  m->handleMessages = true;
  manager->SetFocus(nullptr);
  Journal().clear();
  manager->HandleEvent(Event(kEventKeyDown, 0, 0, 'Q'));
  manager->HandleEvent(Event(kEventChar, 0, 0, 'q'));
  // Without a focus window no "raw:" message is made.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"m:keydown 81", "m:char q"}));

  auto* field = Add(m, new ProbeWindow("field"), 0, 0, 10, 10);
  manager->SetFocus(field);
  Journal().clear();
  manager->HandleEvent(Event(kEventKeyDown, 0, 0, 'A'));
  manager->HandleEvent(Event(kEventKeyUp, 0, 0, kKeyF1));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"field:keydown 65", "m:keydown 65", "field:msg 4 raw:A",
                                                 "m:msg 4 raw:A", "field:keyup 156", "m:keyup 156"}));
}

TEST_F(WindowManagerTest, UnhandledMessagesClimbToTheModalItsDefaultFocusAndTheScript) {
  auto* script = new FakeScript;
  manager->SetScript(script);
  auto* m = Push("m");
  auto* helper = Add(m, new ProbeWindow("helper"), 0, 0, 10, 10);
  auto* panel = Add(m, new ProbeWindow("panel"), 0, 0, 100, 100);
  auto* field = Add(panel, new ProbeWindow("field"), 0, 0, 10, 10);
  m->SetDefaultFocus(helper);
  EXPECT_EQ(manager->GetFocus(), helper);  // the modal window had the focus
  manager->SetFocus(field);
  Journal().clear();
  manager->PostMessage(new TMessage(kGeneric, "hello"));
  manager->ProcessMessages();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"field:msg 0 hello", "panel:msg 0 hello", "m:msg 0 hello",
                                                 "helper:msg 0 hello"}));
  ASSERT_EQ(script->messages.size(), 1u);
  EXPECT_EQ(script->messages[0]->GetText(), TString("hello"));

  // The default focus window may take it.
  helper->handleMessages = true;
  manager->PostMessage(new TMessage(kGeneric, "second"));
  manager->ProcessMessages();
  EXPECT_EQ(script->messages.size(), 1u);
  // Addressed messages start at their target; top-level windows drop them.
  auto* cursor = new ProbeWindow("cursor");
  manager->AddTopWindow(cursor);
  Journal().clear();
  manager->PostMessage(new TMessage(kGeneric, "third", cursor));
  manager->ProcessMessages();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"cursor:msg 0 third"}));
  EXPECT_EQ(script->messages.size(), 1u);
}

TEST_F(WindowManagerTest, WithoutAScriptUnhandledMessagesAreLoggedAndDropped) {
  Push("m");
  manager->PostMessage(new TMessage(kGeneric, "lost"));
  manager->ProcessMessages();
  EXPECT_TRUE(Logged("TWindowManager::OnScriptMessage dumps message["));
  EXPECT_TRUE(Logged("without processing [no script]"));
}

TEST_F(WindowManagerTest, QuitNowQuitsEvenWithATarget) {
  auto* m = Push("m");
  Journal().clear();
  manager->PostMessage(new TMessage(kQuitNow, "", m));
  manager->ProcessMessages();
  EXPECT_EQ(host.quits, std::vector<int>{0});
  EXPECT_TRUE(Journal().empty());
}

TEST_F(WindowManagerTest, MessagesPostedWhileDeliveringArriveInTheSameCall) {
  auto* m = Push("m");
  m->handleMessages = true;
  m->onMessage = [this](TMessage* message) {
    if (message->GetText() == TString("first")) manager->PostMessage(new TMessage(kGeneric, "follow-up"));
  };
  Journal().clear();
  manager->PostMessage(new TMessage(kGeneric, "first"));
  manager->ProcessMessages();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"m:msg 0 first", "m:msg 0 follow-up"}));
  EXPECT_EQ(manager->GetQueuedMessageCount(), 0u);
}

TEST_F(WindowManagerTest, MessageForADoomedWindowGoesToTheFocus) {
  auto* m = Push("m");
  m->handleMessages = true;
  auto* panel = Add(m, new ProbeWindow("panel"), 0, 0, 10, 10);
  auto* target = Add(panel, new ProbeWindow("target"), 0, 0, 10, 10);
  auto* focus = Add(m, new ProbeWindow("focus"), 0, 0, 10, 10);
  manager->SetFocus(focus);
  manager->PostMessage(new TMessage(kGeneric, "late", target));
  m->RemoveChild(panel);
  manager->SafeDestroyWindow(panel);
  Journal().clear();
  manager->ProcessMessages();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"focus:msg 0 late", "m:msg 0 late"}));
}

TEST_F(WindowManagerTest, PushAndPopMoveTheClocksTasksAndFocus) {
  auto* script = new FakeScript;
  manager->SetScript(script);
  auto* a = Push("a");
  auto* aWindow = Add(a, new ProbeWindow("aw"), 0, 0, 10, 10);
  aWindow->SetAnimTiming(10, TAnimTask::kFixedRate);
  time.Advance(100);
  EXPECT_EQ(a->GetClock()->GetTime(), 100u);

  auto* b = Push("b");
  EXPECT_EQ(b->GetParent(), a);
  EXPECT_EQ(manager->GetTopModal(), b);
  EXPECT_EQ(manager->GetFocus(), b);
  EXPECT_EQ(script->parents, std::vector<TWindow*>{b});
  auto* bChild = Add(b, new ProbeWindow("bchild"), 0, 0, 10, 10);
  auto* bGrandchild = Add(bChild, new ProbeWindow("bgrandchild"), 0, 0, 10, 10);
  bChild->SetAnimTiming(10, TAnimTask::kFixedRate);
  time.Advance(50);
  manager->Update(0);
  // Only the top modal window's tasks run, and a covered screen's clock stands.
  EXPECT_EQ(aWindow->animations, 0);
  EXPECT_EQ(bChild->animations, 1);
  EXPECT_EQ(a->GetClock()->GetTime(), 100u);

  Journal().clear();
  manager->PopModal();
  EXPECT_EQ(manager->GetTopModal(), a);
  EXPECT_EQ(manager->GetFocus(), a);
  EXPECT_EQ(script->parents, std::vector<TWindow*>{a});
  EXPECT_FALSE(a->HasChild(b));
  EXPECT_TRUE(manager->IsQueuedForDestruction(b));
  EXPECT_EQ(b->GetTaskList().GetCount(), 0u);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a:focus", "bgrandchild:popped", "bchild:popped"}));
  EXPECT_TRUE(a->GetClock()->IsPaused());  // PopModal leaves it to DoPopModal

  manager->DoPopModal("nobody");
  EXPECT_EQ(manager->GetTopModal(), a);
  EXPECT_FALSE(a->GetClock()->IsPaused());
  time.Advance(10);
  manager->Update(0);
  EXPECT_EQ(aWindow->animations, 1);
  EXPECT_TRUE(Noted("b:deleted"));
  // The closed modal window announced itself by its serial string.
  manager->ProcessMessages();
  ASSERT_EQ(script->messages.size(), 1u);
  EXPECT_EQ(script->messages[0]->GetKind(), kModalClosed);
  EXPECT_EQ(script->messages[0]->GetText().Length(), 8);
  (void)bGrandchild;
}

TEST_F(WindowManagerTest, ATaskThatOpensAScreenEndsItsScreensPass) {
  auto* a = Push("a");
  auto* opener = Add(a, new ProbeWindow("opener"), 0, 0, 10, 10);
  auto* waiter = Add(a, new ProbeWindow("waiter"), 0, 0, 10, 10);
  opener->SetAnimTiming(10, TAnimTask::kFromRun);
  waiter->SetAnimTiming(10, TAnimTask::kFromRun);
  TModalWindow* dialog = nullptr;
  opener->onAnimate = [&] {
    if (!dialog) dialog = Push("dialog");
  };
  time.Advance(20);
  manager->Update(0);
  // The screen below is covered now: the rest of its tasks wait for it.
  EXPECT_EQ(opener->animations, 1);
  EXPECT_EQ(waiter->animations, 0);
  EXPECT_EQ(manager->GetTopModal(), dialog);

  manager->DoPopModal(dialog->GetSerialString());
  time.Advance(20);
  manager->Update(0);
  EXPECT_EQ(waiter->animations, 1);
  EXPECT_EQ(opener->animations, 2);
}

TEST_F(WindowManagerTest, DoPopModalClosesDownToTheNamedWindow) {
  auto* a = Push("a");
  auto* b = Push("b");
  Push("c");
  Push("d");
  manager->DoPopModal(b->GetSerialString());
  EXPECT_EQ(manager->GetTopModal(), a);
  EXPECT_FALSE(a->GetClock()->IsPaused());
  Push("e");
  manager->DoPopModal("a");
  EXPECT_EQ(manager->GetTopModal(), root);
  EXPECT_EQ(manager->GetModalStack().size(), 1u);
}

TEST_F(WindowManagerTest, TheRootScreenIsNeverPopped) {
  manager->PopModal();
  EXPECT_EQ(manager->GetTopModal(), root);
  EXPECT_TRUE(Logged("Warning: PopModal will not pop the root screen"));
  Push("a");
  manager->DoPopModal("_screen_");
  EXPECT_EQ(manager->GetTopModal(), root);
  EXPECT_FALSE(manager->IsQueuedForDestruction(root));
  EXPECT_FALSE(root->GetClock()->IsPaused());
}

TEST_F(WindowManagerTest, NestedQueuedWindowsAreDeletedOnce) {
  for (bool innerFirst : {true, false}) {
    Journal().clear();
    auto* outer = Add(root, new ProbeWindow("outer"), 0, 0, 100, 100);
    auto* inner = Add(outer, new ProbeWindow("inner"), 0, 0, 10, 10);
    auto* deepest = Add(inner, new ProbeWindow("deepest"), 0, 0, 10, 10);
    root->RemoveChild(outer);
    if (innerFirst) manager->SafeDestroyWindow(inner);  // still inside outer
    manager->SafeDestroyWindow(deepest);
    manager->SafeDestroyWindow(outer);
    if (!innerFirst) manager->SafeDestroyWindow(inner);
    manager->FlushDestroyed();
    for (const char* name : {"outer", "inner", "deepest"})
      EXPECT_EQ(std::count(Journal().begin(), Journal().end(), std::string(name) + ":deleted"), 1)
          << name << (innerFirst ? " inner first" : " outer first");
  }
}

TEST_F(WindowManagerTest, QueuingTwiceWarnsAndDeletesOnce) {
  auto* w = Add(root, new ProbeWindow("w"), 0, 0, 10, 10);
  w->SetName("w");
  root->RemoveChild(w);
  manager->SafeDestroyWindow(w);
  manager->SafeDestroyWindow(w);
  EXPECT_TRUE(Logged("Warning:: Calling SafeDestroyWindow twice on the same window["));
  manager->FlushDestroyed();
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "w:deleted"), 1);
}

TEST_F(WindowManagerTest, DestroyedWindowsLeaveFocusDefaultFocusAndHoverLists) {
  auto* m = Push("m");
  auto* w = Add(m, new ProbeWindow("w"), 0, 0, 10, 10);
  w->SetHoverTracking(true);
  m->SetDefaultFocus(w);
  EXPECT_EQ(manager->GetFocus(), w);
  m->RemoveChild(w);
  manager->SafeDestroyWindow(w);
  EXPECT_FALSE(m->IsHoverWindow(w));
  manager->FlushDestroyed();
  EXPECT_EQ(manager->GetFocus(), nullptr);
  EXPECT_EQ(m->GetDefaultFocus(), nullptr);
}

// A window that notes, as it goes, whether the stack still holds its modal
// window: the manager goes over the stack for every window that goes.
class StackWitness : public TWindow {
 public:
  StackWitness(const TModalWindow* modal, bool& onStack) : mModal(modal), mOnStack(onStack) {}
  ~StackWitness() override {
    const auto& stack = TWindowManager::Instance()->GetModalStack();
    mOnStack = std::find(stack.begin(), stack.end(), mModal) != stack.end();
  }

 private:
  const TModalWindow* mModal;
  bool& mOnStack;
};

TEST_F(WindowManagerTest, AModalDeletedOnTheStackLeavesItBeforeItsWindowsGo) {
  auto* m = Push("m");
  bool onStack = true;
  auto* w = Add(m, new StackWitness(m, onStack), 0, 0, 10, 10);
  w->SetHoverTracking(true);
  m->SetDefaultFocus(w);
  manager->SafeDestroyWindow(m);
  manager->FlushDestroyed();
  EXPECT_FALSE(onStack);
  EXPECT_EQ(manager->GetModalStack(), std::deque<TModalWindow*>{root});
  EXPECT_EQ(manager->GetFocus(), nullptr);
}

TEST_F(WindowManagerTest, TheWindowScriptIsReachedThroughItsInterface) {
  auto* script = new FakeScript;
  manager->SetScript(script);
  EXPECT_EQ(script->calls, std::vector<std::string>{"functions"});
  EXPECT_EQ(script->parents, std::vector<TWindow*>{root});
  EXPECT_TRUE(platform.GetTaskList().Contains(script));

  manager->RegisterWindowType("Window", &TWindow::Create);
  auto* panel = Add(root, new TWindow, 0, 0, 10, 10);
  panel->SetName("panel");
  manager->RunScriptInWindow(panel, "DoModal('scripts/pause.lua')");
  EXPECT_EQ(script->parents, std::vector<TWindow*>{root});
  EXPECT_FALSE(manager->SetScriptFlag(true));
  EXPECT_TRUE(manager->SetScriptFlag(false));
  manager->HandleEvent(Event(kEventQuitRequest));
  manager->Update(0);
  EXPECT_EQ(script->calls, (std::vector<std::string>{"functions", "define Window",
                                                    "lua DoModal('scripts/pause.lua') in panel", "resume 0"}));
  EXPECT_EQ(script->types, std::vector<TWindowFactory>{&TWindow::Create});
  EXPECT_EQ(script->runs, 1);
}

}  // namespace
