#pragma once
// Shared pieces of the window tests: a fake platform object, a renderer back
// end that records what reaches the device, a fake window script, windows
// that record what happens to them, and a fixture with a root screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/render/renderer.h"
#include "core/windows/buttonactions.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "support/printers.h"
#include "support/readfile.h"
#include "support/steppedtime.h"
#include "support/testbackend.h"
#include "support/tempdir.h"

// What happened, in order: "name:what".
inline std::vector<std::string>& Journal() {
  // Being a static inside an inline function, this is one list for the whole program, even when
  // several source files include the header.
  static std::vector<std::string> journal;
  return journal;
}

inline std::string Text(const TString& s) { return std::string(s.View()); }

class FakeHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager; }
  bool HasWindow() override { return hasWindow; }
  bool IsDeviceReady() override { return deviceReady; }
  int GetMouseMode() override { return mouseMode; }
  bool IsWindowActive() override { return windowActive; }
  // Only records the code and returns, so the test carries on and can check how often and with
  // what code quitting was requested.
  void Quit(int exitCode) override { quits.push_back(exitCode); }
  TStringTable* GetStringTable() override { return strings; }
  // Null width or height is skipped. The last three outputs are never written, so a caller keeps
  // whatever it had in them.
  void GetDisplayMode(int* width, int* height, bool*, bool*, int*) override {
    if (width) *width = displayWidth;
    if (height) *height = displayHeight;
  }

  TWindowManager* manager = nullptr;
  TStringTable* strings = nullptr;
  int displayWidth = 800;
  int displayHeight = 600;
  bool hasWindow = true;
  bool deviceReady = true;
  bool windowActive = true;
  int mouseMode = 0;
  std::vector<int> quits;
};

struct FillCall {
  TRect rect;
  float red;
  // The scissor rectangle in force when the fill arrived, copied so that later changes do not
  // alter the record.
  TRect scissor;
};

class FakeBackend : public TTestBackend {
 public:
  bool BeginDraw() override {
    // Counts attempts, including those answered with false, so begins can exceed ends.
    ++begins;
    return beginSucceeds;
  }
  void EndDraw() override { ++ends; }
  void ClearZBuffer(float z) override { clears.push_back(z); }
  void SetViewport(const TRect& rect) override { viewport = rect; }
  TRect GetViewport() override { return viewport; }
  void SetScissorRect(const TRect& rect) override { scissor = rect; }
  void FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>&) override {
    // Of the colour only red is kept. A probe draws with red = shade, so giving windows different
    // shades, say 0.25 and 0.5, shows which one made each fill.
    fills.push_back({rect, color.red, scissor});
  }
  void SetOption(const TString& key, const TString& value) override { options.push_back(Text(key) + "=" + Text(value)); }

  bool beginSucceeds = true;
  int begins = 0;
  int ends = 0;
  std::vector<float> clears;
  TRect viewport;
  TRect scissor;
  std::vector<FillCall> fills;
  std::vector<std::string> options;
};

// The fake script is a task, as the real one: the platform's list owns it.
class FakeScript : public TWindowScriptInterface, public TTask {
 public:
  // Messages still in the list are deleted here. A test that deletes one itself must also take it
  // out of the list.
  ~FakeScript() override {
    for (TMessage* m : messages) delete m;
  }
  TTask* GetTask() override { return this; }
  bool Run() override {
    ++runs;
    return true;
  }
  void DefineWindowType(const TString& name, TWindowFactory factory) override {
    calls.push_back("define " + Text(name));
    types.push_back(factory);
  }
  void RegisterManagerFunctions() override { calls.push_back("functions"); }
  void PushParent(TWindow* window) override { parents.push_back(window); }
  void ResetParents(TWindow* window) override {
    parents.clear();
    parents.push_back(window);
  }
  void PopParent() override {
    // The last entry stays, so the parent set by ResetParents cannot be popped. On an empty list
    // nothing happens.
    if (parents.size() > 1) parents.pop_back();
  }
  bool DoLuaString(const TString& code) override {
    // Code "go()" run under a window named "menu" gives "lua go() in menu". An empty list or a
    // null parent gives "in null".
    calls.push_back("lua " + Text(code) + " in " + (parents.empty() || !parents.back() ? "null" : Text(parents.back()->GetName())));
    return true;
  }
  void QueueMessage(TMessage* message, TLuaFunction*) override { messages.push_back(message); }
  int Resume(int count) override {
    calls.push_back("resume " + std::to_string(count));
    return 1;
  }
  bool SetLabelLookup(bool on) override {
    // The previous setting is returned so that a caller can put it back afterwards.
    bool old = labels;
    labels = on;
    return old;
  }

  int runs = 0;
  bool labels = false;
  std::vector<std::string> calls;
  std::vector<TWindowFactory> types;
  std::vector<TWindow*> parents;
  std::vector<TMessage*> messages;
};

// A window of class Base that records its calls in the journal. Input
// operations answer true for the event kinds in handles (or what the base
// class answers); Draw fills the window's client area with red = shade.
template <class Base>
class Probe : public Base {
 public:
  template <class... Args>
  explicit Probe(const char* name, Args&&... args) : Base(std::forward<Args>(args)...) {
    this->SetName(name);
  }
  // The Base part still exists at this point, so the name can be read for the entry.
  ~Probe() override { Note("deleted"); }

  bool OnAttach() override {
    Note("attach");
    // Base attaches first even when refuseAttach is set, so a refusal changes the answer but does
    // not undo what Base did.
    return Base::OnAttach() && !refuseAttach;
  }

  // The Base call is an argument, so it finishes before Input writes its entry; anything Base
  // causes to be journalled comes first.
  bool OnMouseDown(TPoint p) override { return Input(Base::OnMouseDown(p), kEventMouseDown, "down", p); }
  bool OnMouseButton(TPoint p, int code) override {
    return Input(Base::OnMouseButton(p, code), kEventMouseButton, "button" + std::to_string(code), p);
  }
  bool OnMouseUp(TPoint p) override { return Input(Base::OnMouseUp(p), kEventMouseUp, "up", p); }
  bool OnMouseMove(TPoint p) override { return Input(Base::OnMouseMove(p), kEventMouseMove, "move", p); }
  bool OnMouseHover(TPoint p) override { return Input(Base::OnMouseHover(p), kEventMouseHover, "hover", p); }
  bool OnMouseLeave() override {
    Note("leave");
    return Base::OnMouseLeave();
  }
  bool OnKeyDown(uint8_t key, int mods) override {
    bool r = Base::OnKeyDown(key, mods);
    Note("keydown " + std::to_string(key));
    return r || handles.count(kEventKeyDown);
  }
  bool OnKeyUp(uint8_t key) override {
    // Noted before Base runs, unlike a key press, which is noted after it. This matters when a
    // test compares the order of entries.
    Note("keyup " + std::to_string(key));
    return Base::OnKeyUp(key) || handles.count(kEventKeyUp);
  }
  bool OnChar(const TString& text) override {
    bool r = Base::OnChar(text);
    Note("char " + Text(text));
    return r || handles.count(kEventChar);
  }
  bool OnMessage(TMessage* m) override {
    bool r = Base::OnMessage(m);
    Note("msg " + std::to_string(m->GetKind()) + " " + Text(m->GetText()));
    // Runs before handleMessages is read, so the callback can still change the answer for this
    // very message.
    if (onMessage) onMessage(m);
    return r || handleMessages;
  }
  void OnFocus(TWindow* previous) override {
    Note("focus");
    Base::OnFocus(previous);
  }
  void OnModalPopped() override { Note("popped"); }
  bool OnAnimate() override {
    ++animations;
    // The callback may set keepAnimating and so decide the result of the same call. Base is not
    // called, and only the counter records the step.
    if (onAnimate) onAnimate();
    return keepAnimating;
  }
  void Draw() override {
    Note("draw");
    // Base's own drawing is left out, so this fill is the only one unless onDraw adds more.
    GetRenderer()->FillRect(this->GetClientRect(), TColor(shade, 0, 0, 1));
    if (onDraw) onDraw();
  }
  void PostDraw() override { Note("postdraw"); }
  void OnFrameMove() override {
    Note("move");
    if (onFrameMove) onFrameMove();
  }

  void Note(const std::string& what) { Journal().push_back(Text(this->GetName()) + ":" + what); }

  // Consulted for key, character and mouse events except leave. Messages use handleMessages
  // instead.
  std::set<int> handles;
  bool handleMessages = false;
  bool refuseAttach = false;
  bool keepAnimating = true;
  int animations = 0;
  float shade = 0;
  std::function<void()> onDraw;
  std::function<void()> onFrameMove;
  std::function<void()> onAnimate;
  std::function<void(TMessage*)> onMessage;

 private:
  bool Input(bool base, int kind, const std::string& what, TPoint p) {
    Note(what + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    // Base's true always wins: leaving a kind out of handles cannot make a probe refuse what Base
    // accepted.
    return base || handles.count(kind) > 0;
  }
};

using ProbeWindow = Probe<TWindow>;
using ProbeModal = Probe<TModalWindow>;

class ProbeButton : public ProbeWindow, public TButtonActions {
 public:
  explicit ProbeButton(const char* name, uint32_t flags = 0, bool commandSucceeds = true)
      : ProbeWindow(name), commandSucceeds(commandSucceeds) {
    if (flags) AddFlags(flags);
  }
  bool Click() override {
    // Does not call RunCommand, so a "command" entry shows that the code under test ran the
    // command itself.
    Note("click");
    return true;
  }
  bool RunCommand() override {
    Note("command");
    return commandSucceeds;
  }
  bool commandSucceeds;
};

inline void Place(TWindow* w, int left, int top, int width, int height) {
  w->SetPosition(left, top);
  w->SetSize(width, height);
}

// A code can only be given after both coordinates, as in Event(kind, 0, 0, 65).
inline TPlatformEvent Event(int kind, int x = 0, int y = 0, int code = 0, int modifiers = 0) {
  TPlatformEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.code = code;
  e.modifiers = modifiers;
  return e;
}

// A platform with a fake host, a renderer on the recording back end (800 x
// 600 viewport and clip), a window manager and its root screen, and a log in
// a temporary folder.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts the start 1000 before the stepped clock's current time, so the time since start is not
    // zero when a test begins.
    platformtimer::SetStart(time.Now() - 1000);
    InitLog((logDir.Path() / "log").c_str());
    Journal().clear();
    SetRendererBackendFactory([this] {
      auto made = std::make_unique<FakeBackend>();
      // The renderer receives ownership; this plain pointer is good only until DestroyRenderer.
      backend = made.get();
      return made;
    });
    // Drops any renderer left from before, so that the next GetRenderer builds one on the factory
    // just set.
    DestroyRenderer();
    TRenderer* renderer = GetRenderer();
    renderer->SetOption("width", "800");
    renderer->SetOption("height", "600");
    renderer->SetViewport(TRect(0, 0, 800, 600));
    renderer->PushClipRect(TRect(0, 0, 800, 600));
    manager = new TWindowManager;
    host.manager = manager;
    root = new TScreen;
    manager->SetRootWindow(root);
  }

  void TearDown() override {
    // Windows are taken down while the manager, renderer and log still exist, since their
    // destructors and callbacks may use them.
    manager->Teardown();
    delete manager;
    host.manager = nullptr;
    DestroyRenderer();
    // The factory captures this fixture, so it must not stay installed after the test.
    SetRendererBackendFactory(nullptr);
    InitLog(nullptr);
  }

  std::string Log() { return ReadWholeFile(GetLogPath().CStr()); }
  bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }
  bool Noted(const std::string& entry) {
    // Matches a whole entry such as "menu:draw", without regard to order or count. Logged, by
    // contrast, accepts part of a line.
    return std::find(Journal().begin(), Journal().end(), entry) != Journal().end();
  }
  // Pushes a full-screen modal window.
  ProbeModal* Push(const char* name) {
    auto* modal = new ProbeModal(name);
    manager->PushModal(modal);
    return modal;
  }
  template <class W>
  W* Add(TWindow* parent, W* child, int left, int top, int width, int height) {
    // Added before it is placed, so anything AddChild calls on the child sees its earlier position
    // and size.
    parent->AddChild(child, true);
    Place(child, left, top, width, height);
    return child;
  }

  SteppedTime time;
  TempDir logDir;
  // Must be declared before platform, which takes its address and is destroyed first.
  FakeHost host;
  TPlatform platform{&host};
  FakeBackend* backend = nullptr;
  TWindowManager* manager = nullptr;
  TScreen* root = nullptr;
};
