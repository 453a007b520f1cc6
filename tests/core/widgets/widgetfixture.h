#pragma once
// Widget tests: the window test platform (fake host, recording renderer,
// window manager with a root screen) with a full-screen modal "screen" that
// journals the messages reaching it, a fake window script, a string table,
// and helpers that build widgets from C++-filled styles and inject input.
#include <SDL2/SDL.h>

#include <memory>

#include "core/render/renderfakes.h"
#include "core/strings/stringtable.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/windows/windowstyle.h"
#include "../windows/windowtestkit.h"

class WidgetTest : public WindowTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    WindowTest::SetUp();
    script = new FakeScript;
    manager->SetScript(script);
    host.strings = &strings;
    screen = Push("screen");
    screen->handleMessages = false;
  }
  void TearDown() override {
    host.strings = nullptr;
    WindowTest::TearDown();
    DestroyMiniVecDraw();
    DestroyFontCache();
  }

  // Adds the widget to the parent, then initialises it with the style, as
  // a window description does.
  template <class W>
  W* Make(TWindow* parent, W* widget, const TMapWindowStyle& style) {
    parent->AddChild(widget, true);
    widget->Init(style);
    widget->PostChildrenInit(style);
    return widget;
  }
  // Each event, then the messages it posted (as the next frame would).
  void Mouse(int kind, int x, int y) {
    manager->HandleEvent(Event(kind, x, y));
    manager->ProcessMessages();
  }
  void Click(int x, int y) {
    Mouse(kEventMouseMove, x, y);
    Mouse(kEventMouseDown, x, y);
    Mouse(kEventMouseUp, x, y);
  }
  // Keys and characters arrive with the mouse away from every widget.
  void Key(int code, int modifiers = 0) { manager->HandleEvent(Event(kEventKeyDown, 700, 500, code, modifiers)); }
  void Type(const std::string& text) {
    for (const char* p = text.c_str(); *p; p = NextUtf8(p))
      manager->HandleEvent(Event(kEventChar, 700, 500, int(DecodeUtf8(p))));
  }
  // The messages that reached the screen, "kind text", leaving out the
  // any-key messages of unhandled input.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const std::string& entry : Journal())
      if (entry.rfind("screen:msg ", 0) == 0 && entry.rfind("screen:msg 4 ", 0) != 0) out.push_back(entry.substr(11));
    return out;
  }

  FakeScript* script = nullptr;
  TStringTable strings;
  ProbeModal* screen = nullptr;
};
