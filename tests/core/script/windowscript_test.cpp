// The window script with the screen library: screens built from Lua
// descriptions, the message loop, modal screens, splash screens.
#include <gtest/gtest.h>

#include <string>

#include "core/script/luabinding.h"
#include "core/script/luafunction.h"
#include "core/script/luamessage.h"
#include "core/script/luastate.h"
#include "core/widgets/image.h"
#include "scripttestkit.h"

namespace {

TWindow* MakeRefuser() {
  auto* window = new ProbeWindow("refuser");
  window->refuseAttach = true;
  return window;
}
TWindow* MakeProbe() { return new ProbeWindow("probe"); }

std::vector<std::string> ChildNames(TWindow* window) {
  std::vector<std::string> names;
  for (TWindow* child : window->GetChildren()) names.push_back(Text(child->GetName()));
  return names;
}

class WindowScriptTest : public ScriptTest {
 protected:
  TWindow* Find(const char* name) { return root->FindChild(name, -1); }
};

}  // namespace

TEST_F(WindowScriptTest, ADescriptionWithDirectivesBuildsTheTree) {
  data.Write("scripts/tree.lua", R"lua(
    MakeDialog{
      Window{ name = "panel", x = 10, y = 20, w = 300, h = 200,
        SetStyle{ h = 30 },
        Window{ name = "a", w = 50 },
        AppendStyle{ w = 70 },
        Window{ name = "b" },
        PopStyle(),
        Window{ name = "c", w = 5, Window{ name = "c1", w = 1, h = 1 } },
        Group{ Window{ name = "g", w = 2 } },
        ModifyStyle{ h = 7 },
        BeginGroup(),
        Window{ name = "d", w = 3 },
      },
      Window{ name = "after", w = 9 },
    }
    sizes = gDialogWidth .. "x" .. gDialogHeight
  )lua");
  ASSERT_TRUE(Run("gCurrentDefaultStyle = { h = 11 } ReadFile('scripts/tree.lua')"));
  TWindow* panel = Find("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetParent(), root);
  EXPECT_EQ(panel->GetRect(), TRect(10, 20, 310, 220));
  EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"d", "g", "c", "b", "a"}));
  EXPECT_EQ(Find("a")->GetRect(), TRect(0, 0, 50, 30));
  EXPECT_EQ(Find("b")->GetRect(), TRect(0, 0, 70, 30));
  EXPECT_EQ(Find("c")->GetRect(), TRect(0, 0, 5, 30));
  EXPECT_EQ(Find("c1")->GetParent(), Find("c"));
  EXPECT_EQ(Find("g")->GetParent(), panel);
  EXPECT_EQ(Find("g")->GetHeight(), 30);
  EXPECT_EQ(Find("d")->GetHeight(), 7);
  // Directives end with their table; the default style is back.
  EXPECT_EQ(Find("after")->GetHeight(), 11);
  EXPECT_EQ(Eval("sizes"), "9x11");
  EXPECT_EQ(Eval("gBeginGroup"), "0");
  for (const char* name : {"panel", "a", "c1", "after"})
    EXPECT_EQ(Find(name)->GetFlags() & (TWindow::kInitPending | TWindow::kPostInitPending), 0u) << name;
  EXPECT_EQ(script->GetCreationStack(), std::vector<TWindow*>{root});
}

TEST_F(WindowScriptTest, UnknownAndRefusingTypesStillBalanceTheCreationStack) {
  script->DefineWindowType("Refuser", &MakeRefuser);
  ASSERT_TRUE(Run("MakeDialog{ Refuser{ name = 'r', Window{ name = 'kid' } }, Window{ name = 'next' } }"));
  TWindow* stand = Find("r");
  ASSERT_NE(stand, nullptr);
  EXPECT_STREQ(stand->GetClassName(), "TWindow");
  EXPECT_EQ(Find("kid")->GetParent(), stand);
  EXPECT_EQ(Find("next")->GetParent(), root);

  // Nested, with a sibling after it: without its stand-in the name would
  // land on the enclosing window and the closing pop would take that one.
  ASSERT_TRUE(Run("MakeDialog{ Window{ name = 'outer', "
                  "function() DoWindow({ typename = 'Mystery', name = 'm', Window{ name = 'inside' } }) end, "
                  "Window{ name = 'sibling' } } }"));
  EXPECT_TRUE(Logged("GenericCreate: no window type Mystery; a plain window stands in"));
  TWindow* outer = Find("outer");
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(Find("m"), nullptr);
  EXPECT_EQ(Find("m")->GetParent(), outer);
  EXPECT_EQ(Find("inside")->GetParent(), Find("m"));
  EXPECT_EQ(Find("sibling")->GetParent(), outer);
  EXPECT_EQ(script->GetCreationStack(), std::vector<TWindow*>{root});

  // The second definition of a name is the one created; PopWindow never
  // drops the last entry.
  script->DefineWindowType("Thing", &TWindow::Create);
  script->DefineWindowType("Thing", &MakeProbe);
  ASSERT_TRUE(Run("MakeDialog{ Thing{ name = 'thing' } } PopWindow() PopWindow()"));
  EXPECT_TRUE(dynamic_cast<ProbeWindow*>(Find("thing")) != nullptr);
  EXPECT_EQ(script->GetCreationStack(), std::vector<TWindow*>{root});
  Frame();
}

TEST_F(WindowScriptTest, DoModalAnswersTheReturnValue) {
  data.Write("scripts/dialog.lua", "MakeDialog{ Window{ name = 'body', w = 100, h = 50 } }");
  StartCoroutine("result = DoModal('scripts/dialog.lua'); left = tostring(gReturnValue); done = true");
  ASSERT_EQ(TopName(), "scripts/dialog.lua");
  EXPECT_EQ(Top()->GetRect(), TRect(0, 0, 800, 600));
  EXPECT_NE(Top()->FindChild("body", -1), nullptr);
  EXPECT_EQ(script->GetWaitState(), TWindowScript::kWaiting);
  EXPECT_EQ(Eval("GetWindowDepth()"), "2");
  // A call from the engine runs inside the waiting coroutine.
  ASSERT_TRUE(Run("ModalReturn(42) inside = coroutine.running() ~= nil"));
  EXPECT_EQ(Eval("inside"), "true");
  Frame();
  EXPECT_EQ(Eval("done"), "nil");  // still open
  ASSERT_TRUE(Run("CloseWindow()"));
  Frame();
  Frame();
  EXPECT_EQ(Eval("done"), "true");
  EXPECT_EQ(Eval("result"), "42");
  EXPECT_EQ(Eval("left"), "nil");
  EXPECT_EQ(Top(), root);
}

TEST_F(WindowScriptTest, TwoModalsClosedInTheOppositeOrderOfTheirWaits) {
  StartCoroutine("local a = PushModal('one') local b = PushModal('two') "
                 "WaitForCloseMessage(b) order = 'two' WaitForCloseMessage(a) order = order .. ' one'");
  ASSERT_EQ(TopName(), "two");
  TModalWindow* two = Top();
  TWindow* one = two->GetParent();
  std::string oneSerial = Text(one->GetSerialString());
  // The first modal's close arrives while the second is awaited ...
  Post(kModalClosed, oneSerial);
  EXPECT_EQ(Eval("order"), "nil");
  EXPECT_EQ(Eval("gClosedWindows['" + oneSerial + "']"), "true");
  // ... and ends the later wait at once.
  Post(kModalClosed, Text(two->GetSerialString()));
  EXPECT_EQ(Eval("order"), "two one");
  EXPECT_EQ(Eval("next(gClosedWindows)"), "nil");
  EXPECT_EQ(script->GetChild(), nullptr);
}

TEST_F(WindowScriptTest, AWaitEndsAfterACommandThatSawItsScreenClose) {
  // The coroutine waits for "outer"; a call from the engine opens "inner"
  // and waits for it inside the wait. The outer screen closes first, then
  // the inner one: the inner wait notes the outer close, and once the call
  // is done the outer wait ends without a further message.
  StartCoroutine("local outer = PushModal('outer') WaitForCloseMessage(outer) outerDone = true");
  TModalWindow* outer = Top();
  ASSERT_TRUE(Run("innerName = PushModal('inner') WaitForCloseMessage(innerName) innerDone = true"));
  ASSERT_EQ(TopName(), "inner");
  TModalWindow* inner = Top();
  Post(kModalClosed, Text(outer->GetSerialString()));
  EXPECT_EQ(Eval("outerDone"), "nil");
  Post(kModalClosed, Text(inner->GetSerialString()));
  EXPECT_EQ(Eval("innerDone"), "true");
  EXPECT_EQ(Eval("outerDone"), "true");
  EXPECT_EQ(Eval("next(gClosedWindows)"), "nil");
}

TEST_F(WindowScriptTest, PauseKeepsTheMessagesReceivedMeanwhile) {
  StartCoroutine("Pause(1000); first = WaitForMessage().name; queued = #gMessageQueue; "
                 "Pause(1000, true); aborted = GetTimer()");
  Frame(300);
  Post(kGeneric, "early");
  Frame(300);
  Post(kButtonPress, "late");
  Frame(300);
  EXPECT_EQ(Eval("first"), "nil");
  Frame(200);
  EXPECT_EQ(Eval("first"), "late");  // the most recent first
  EXPECT_EQ(Eval("queued"), "1");
  uint32_t pauseStart = TPlatform::GetTimer();
  Frame(100);
  Post(kPressAnyKey, "raw:A");
  EXPECT_EQ(Eval("aborted"), std::to_string(pauseStart + 100));
}

TEST_F(WindowScriptTest, ACommandRunsInsideTheCoroutineAndBusyDeliveriesQueue) {
  // Deliveries while the script is busy: a message, and a command.
  static TLuaFunction* second = nullptr;
  RegisterFunction(L(), "Deliver", +[](int kind, TString text) {
    TWindowManager::Instance()->OnScriptMessage(new TMessage(kind, text), nullptr);
  });
  RegisterFunction(L(), "DeliverCommand", +[]() { TWindowManager::Instance()->OnScriptMessage(nullptr, second); });
  StartCoroutine("while true do local m = WaitForMessage(); if m then seen = (seen or '') .. m.name .. ' ' end end");
  ASSERT_TRUE(Run("command = function() where = coroutine.running(); Deliver(0, 'busy'); DeliverCommand(); "
                  "Pause(5); finished = true end "
                  "later = function() laterRan = coroutine.running() ~= nil end"));
  lua_getglobal(L(), "later");
  TLuaFunction later(L());
  second = &later;
  lua_getglobal(L(), "command");
  TLuaFunction command(L());
  manager->OnScriptMessage(new TMessage(kButtonPress, "ok"), &command);
  EXPECT_EQ(Eval("finished"), "nil");
  EXPECT_EQ(Eval("#gMessageQueue"), "1");
  lua_getglobal(L(), "where");
  EXPECT_EQ(lua_tothread(L(), -1), script->GetChild()->GetOwnState());
  lua_pop(L(), 1);
  // The queued command ran as the command came to wait (in its pause),
  // and the pause waits its time.
  EXPECT_EQ(Eval("laterRan"), "true");
  EXPECT_EQ(Eval("#gCommandQueue"), "0");
  Frame(10);
  EXPECT_EQ(Eval("finished"), "true");
  // The button's own message is not the script's; the queued one is.
  EXPECT_EQ(Eval("seen"), "busy ");
  EXPECT_EQ(Eval("#gCommandQueue"), "0");
}

TEST_F(WindowScriptTest, ACallQueuedByACommandRunsAsTheCommandEnds) {
  static TLuaFunction* queued = nullptr;
  RegisterFunction(L(), "DeliverCommand", +[]() { TWindowManager::Instance()->OnScriptMessage(nullptr, queued); });
  StartCoroutine("while true do WaitForMessage() end");
  // A button's command that asks for something the script cannot do while
  // it runs (a screen to open, say): it runs once the command is over, with
  // no message or frame to wake the script.
  ASSERT_TRUE(Run("command = function() DeliverCommand() end "
                  "later = function() laterRan = coroutine.running() ~= nil end"));
  lua_getglobal(L(), "later");
  TLuaFunction later(L());
  queued = &later;
  lua_getglobal(L(), "command");
  TLuaFunction command(L());
  manager->OnScriptMessage(new TMessage(kButtonPress, "ok"), &command);
  EXPECT_EQ(Eval("laterRan"), "true");
  EXPECT_EQ(Eval("#gCommandQueue"), "0");
  EXPECT_EQ(script->GetWaitState(), TWindowScript::kWaiting);
}

TEST_F(WindowScriptTest, AnInjectedCallLeavesItsResultOnTheCoroutinesStack) {
  StartCoroutine("while true do WaitForMessage() end");
  lua_State* thread = script->GetChild()->GetOwnState();
  ASSERT_EQ(script->TScript::DoLuaString("return 'from inside', coroutine.running()", -1, 1), 0);
  EXPECT_STREQ(lua_tostring(thread, -1), "from inside");
  lua_pop(thread, 1);
  EXPECT_EQ(script->GetWaitState(), TWindowScript::kWaiting);
}

TEST_F(WindowScriptTest, ScriptsWaitInsideScreenFilesAndCppCallbacks) {
  RegisterFunction(L(), "CallBack", +[](lua_State* L) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    return 1;
  });
  data.Write("scripts/slow.lua", "MakeDialog{ Window{ name = 'slow' } } Pause(100) loaded = 'file'");
  StartCoroutine("DoModal('scripts/slow.lua')");
  EXPECT_EQ(Eval("loaded"), "nil");
  Frame(150);
  EXPECT_EQ(Eval("loaded"), "file");
  ASSERT_TRUE(Run("CallBack(function() Pause(100); called = 'back' end)"));
  EXPECT_EQ(Eval("called"), "nil");
  Frame(150);
  EXPECT_EQ(Eval("called"), "back");
}

TEST_F(WindowScriptTest, AFailingScriptIsLoggedAndNothingHangs) {
  StartCoroutine("WaitForMessage(); error('screen failed')");
  Post(kGeneric, "go");
  EXPECT_TRUE(Logged("screen failed"));
  EXPECT_TRUE(Logged("\twhen resuming a script thread"));
  EXPECT_TRUE(Logged("stack traceback:"));
  EXPECT_EQ(script->GetChild(), nullptr);
  EXPECT_EQ(script->GetWaitState(), TWindowScript::kEnded);
  // Later messages wait in the queue; frames go on.
  Post(kGeneric, "later");
  Frame();
  EXPECT_EQ(Eval("#gMessageQueue"), "1");
  // A failing command is logged too.
  StartCoroutine("while true do WaitForMessage() end");
  ASSERT_TRUE(Run("command = function() error('command failed') end"));
  lua_getglobal(L(), "command");
  TLuaFunction command(L());
  manager->OnScriptMessage(nullptr, &command);
  EXPECT_TRUE(Logged("command failed"));
  Frame();
}

TEST_F(WindowScriptTest, DisplaySplashWithoutAnImageReturnsAtOnce) {
  StartCoroutine("DisplaySplash(nil, nil, 1000); done = true");
  EXPECT_EQ(Eval("done"), "true");
  EXPECT_EQ(Eval("inMovie"), "false");
  EXPECT_EQ(Top(), root);
}

TEST_F(WindowScriptTest, DisplaySplashShowsThePictureUntilTimeOrKey) {
  auto picture = TestPicture::Register(*assets, "splash.png", 400, 300, false);
  StartCoroutine("DisplaySplash(nil, 'splash.png', 1000); done = true");
  ASSERT_EQ(TopName(), "DisplaySplash");
  auto* image = dynamic_cast<TImage*>(Top()->FindChild("splashimage", -1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetScale(), 2.0f);  // autoscale to the 800 x 600 display
  EXPECT_EQ(image->GetRect(), TRect(0, 0, 800, 600));
  for (int i = 0; i < 4; ++i) Frame(60);
  EXPECT_EQ(Eval("done"), "nil");
  Post(kPressAnyKey, "raw:A");
  EXPECT_EQ(Eval("done"), "true");
  Frame();
  EXPECT_EQ(Top(), root);

  // With "disableAbort" only the time ends it.
  ASSERT_TRUE(Run("SetDefaultStyle({ disableAbort = true })"));
  StartCoroutine("DisplaySplash('', 'splash.png', 1000); done2 = true");
  for (int i = 0; i < 4; ++i) Frame(60);
  Post(kPressAnyKey, "raw:A");
  EXPECT_EQ(Eval("done2"), "nil");
  for (int i = 0; i < 20 && Eval("done2") == "nil"; ++i) Frame(60);
  EXPECT_EQ(Eval("done2"), "true");
  EXPECT_GE(TPlatform::GetTimer() - 1000, 1000u);
}

TEST_F(WindowScriptTest, ScriptMessagesComeBackAsTheirOwnObjects) {
  ProbeWindow* focus = nullptr;
  TMessage* offered = nullptr;
  StartCoroutine("mine = CreateNamedMessage(kUserMessageBase, 'hi'); PostMessage(mine); got = WaitForMessage()");
  EXPECT_EQ(manager->GetQueuedMessageCount(), 1u);
  Frame();
  EXPECT_EQ(Eval("rawequal(got, mine)"), "true");

  // A modal window's default focus is offered the message the object holds.
  focus = Add(root, new ProbeWindow("focus"), 0, 0, 10, 10);
  focus->onMessage = [&offered](TMessage* m) { offered = m; };
  root->SetDefaultFocus(focus);
  StartCoroutine("again = CreateNamedMessage(3, 'x'); PostMessage(again); WaitForMessage()");
  Frame();
  lua_getglobal(L(), "again");
  EXPECT_EQ(offered, LuaMessage::ToMessage(L(), -1));
  lua_pop(L(), 1);
  // Posting something that is no message does nothing.
  ASSERT_TRUE(Run("PostMessage({})"));
  EXPECT_TRUE(Logged("PostMessage: the argument is not a message"));
}

TEST_F(WindowScriptTest, WindowLayerFunctions) {
  ASSERT_TRUE(Run("label, key = StripKeyFromLabel('&Quit game')"));
  EXPECT_EQ(Eval("label .. '|' .. key"), "Quit game|@Q");
  EXPECT_EQ(Eval("TagHotKey(key, label)"), "<u>Q</u>uit game");
  EXPECT_EQ(Eval("TagHotKey('@z', 'Quit')"), "Quit");
  EXPECT_EQ(Eval("TagHotKey('', 'Quit')"), "Quit");
  EXPECT_EQ(Eval("select(2, StripKeyFromLabel('no key'))"), "");
  EXPECT_EQ(Eval("_GetString('#plain', '', '', '', '', '')"), "plain");
  EXPECT_EQ(Eval("GetString('#other')"), "other");

  ASSERT_TRUE(Run("serial = PushModal('dialog')"));
  EXPECT_EQ(Eval("serial"), Text(Top()->GetSerialString()));
  EXPECT_EQ(Eval("GetWindowDepth()"), "2");
  ASSERT_TRUE(Run("MakeDialog{ Window{ name = 'box', w = 100, h = 40 }, Window{ name = 'other', w = 5, h = 5 } }"));
  ASSERT_TRUE(Run("SetPosition('box', kCenter, kMax)"));
  EXPECT_EQ(Top()->FindChild("box", -1)->GetRect(), TRect(350, 600, 450, 640));
  ASSERT_TRUE(Run("RealSetFocus('other')"));
  EXPECT_EQ(manager->GetFocus(), Top()->FindChild("other", -1));
  ASSERT_TRUE(Run("RealSetFocus('nothing')"));
  EXPECT_EQ(manager->GetFocus(), nullptr);
  EXPECT_EQ(Eval("SetWindowVisible('box', false)"), "true");
  EXPECT_FALSE(Top()->FindChild("box", -1)->HasFlags(TWindow::kVisible));
  EXPECT_EQ(Eval("SetWindowVisible('nothing', false)"), "false");
  ASSERT_TRUE(Run("DestroyWindow('other')"));
  EXPECT_EQ(Top()->FindChild("other", -1), nullptr);
  ASSERT_TRUE(Run("SetTopModalOnly(true)"));
  EXPECT_TRUE(manager->IsTopModalOnly());
  EXPECT_EQ(Eval("GetConfig('nosuchkey', 'fallback')"), "fallback");
  EXPECT_EQ(Eval("IsEnabled('nosuchkey')"), "false");
  EXPECT_EQ(Eval("GetTimer()"), std::to_string(TPlatform::GetTimer()));
  ASSERT_TRUE(Run("ClearModalChildren()"));
  EXPECT_TRUE(Top()->GetChildren().IsEmpty());
  EXPECT_EQ(Top()->GetWidth(), 0);
  ASSERT_TRUE(Run("DoPopModal(serial)"));
  EXPECT_EQ(Top(), root);
  Frame();

  // The creation parent of code run in a window is that window.
  TWindow* holder = Add(root, new TWindow, 0, 0, 50, 50);
  manager->RunScriptInWindow(holder, "MakeDialog{ Window{ name = 'placed' } }");
  EXPECT_EQ(Find("placed")->GetParent(), holder);
  EXPECT_EQ(script->GetCreationStack(), std::vector<TWindow*>{root});
}

TEST_F(WindowScriptTest, AQuitRequestResumesTheScriptOnce) {
  StartCoroutine("WaitForMessage(); resumed = (resumed or 0) + 1; WaitForMessage()");
  manager->HandleEvent(Event(kEventQuitRequest));
  EXPECT_EQ(Eval("resumed"), "1");
}

TEST_F(WindowScriptTest, ADescriptionWhoseLookupsBuildWindowsAgainEndsInAnError) {
  // The overflow must end it, however slow the build (the thread sanitizer's
  // takes more than the usual budget to get that deep).
  SetScriptLimits(std::chrono::minutes(5), kScriptMemoryCap);
  struct Restore {
    ~Restore() { ResetScriptLimits(); }
  } restore;
  // Every missing style key builds another window of the same kind, from
  // inside the window's Init, until Lua's stack is full (some 3300 levels).
#if defined(__SANITIZE_THREAD__)
  // The thread sanitizer keeps the whole C call stack of every allocation, so
  // that depth costs it memory by its square (8 GB). Thirty Lua calls on each
  // level fill Lua's stack at a sixth of the depth, on the same path.
  const std::string lookup =
      "local function pad(n) if n > 0 then pad(n - 1) else Window(setmetatable({}, mt))() end end "
      "mt.__index = function() pad(30) end ";
#else
  const std::string lookup = "mt.__index = function() Window(setmetatable({}, mt))() end ";
#endif
  const std::string build =
      "local mt = {} " + lookup + "PushModal('deep') MakeDialog{ Window(setmetatable({}, mt)) }";
  EXPECT_FALSE(Run(build));
  EXPECT_TRUE(Logged("stack overflow"));
  // The same inside a screen's coroutine, on a C stack of its own.
  StartCoroutine(build);
  EXPECT_EQ(script->GetChild(), nullptr);
  EXPECT_TRUE(Logged("when resuming a script thread"));
  // Ended by the overflow, not by the time budget.
  EXPECT_FALSE(Logged("without giving control back"));
}

TEST_F(WindowScriptTest, AMessagesMetatableIsOutOfTheScriptsReach) {
  ASSERT_TRUE(Run("m = CreateNamedMessage(1, 'x')"));
  EXPECT_EQ(Eval("getmetatable(m)"), "false");
  EXPECT_FALSE(Run("getmetatable(m).__gc = function() error('finalizer') end"));
  EXPECT_EQ(Eval("m.name"), "x");
}

namespace {

// No Flash player exists here: every movie fails to start, leaves no player,
// and the movie functions take the answers of a screen without a movie.
TEST_F(WindowScriptTest, NoMovieStartsAndTheMovieFunctionsAnswerAsWithoutOne) {
  StartCoroutine("started = StartMovie('intro.swf', true, false); playing = IsMoviePlaying(); done = true");
  EXPECT_EQ(Eval("done"), "true");
  EXPECT_EQ(Eval("started"), "false");
  EXPECT_EQ(Eval("playing"), "false");
  for (const char* call : {"_StartMovie('intro.swf', false, true)", "IsMovieReady()", "_IsMoviePlaying()",
                           "SetMovieVariable('score', '3')"})
    EXPECT_EQ(Eval(call), "false") << call;
  EXPECT_EQ(script->GetMovie(), nullptr);
  EXPECT_EQ(Eval("GetMovieVariable('score', 'none')"), "none");
  ASSERT_TRUE(Run("StopMovie() StopMovie()"));
  EXPECT_EQ(script->GetMovie(), nullptr);

  // A splash screen with a movie shows its picture instead, for its time.
  TestPicture::Register(*assets, "splash.png", 400, 300, false);
  StartCoroutine("DisplaySplash('intro.swf', 'splash.png', 1000); splashed = true");
  EXPECT_EQ(Eval("inMovie"), "false");
  ASSERT_EQ(TopName(), "DisplaySplash");
  EXPECT_NE(dynamic_cast<TImage*>(Top()->FindChild("splashimage", -1)), nullptr);
  for (int i = 0; i < 20 && Eval("splashed") == "nil"; ++i) Frame(60);
  EXPECT_EQ(Eval("splashed"), "true");
  EXPECT_EQ(Top(), root);
}

}  // namespace
