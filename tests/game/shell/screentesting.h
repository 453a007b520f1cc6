/*
 * Builds a flat set of named controls under one parent window, which is made anew for each test. A
 * derived test adds the controls its screen uses, opens the screen beside them under the same
 * parent, and then reads back by name what each control shows.
 */
#pragma once
// A window tree holding the named controls of a screen script, on the window
// test kit's headless platform.
#include <initializer_list>
#include <string>

#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/windowstyle.h"
#include "core/windows/windowtestkit.h"

class ScreenControlsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    controls = new TWindow;
    root->AddChild(controls, true);
  }
  template <class W>
  void AddControls(std::initializer_list<std::string> names, TWindow* (*create)()) {
    for (const std::string& name : names) {
      TWindow* window = create();
      controls->AddChild(window, true);
      window->Init(TMapWindowStyle{{"name", name.c_str()}, {"w", 100}, {"h", 20}});
    }
  }
  void AddTexts(std::initializer_list<std::string> names) { AddControls<TText>(names, &TText::Create); }
  void AddImages(std::initializer_list<std::string> names) { AddControls<TImage>(names, &TImage::Create); }
  void AddButtons(std::initializer_list<std::string> names) { AddControls<TButton>(names, &TButton::Create); }
  TWindow* Get(const char* name) const { return controls->FindChild(name, -1); }
  // A control that was not added also counts as not shown, so a false result alone does not prove
  // that it is hidden.
  bool Shown(const char* name) const { return Get(name) && Get(name)->HasFlags(TWindow::kVisible); }
  // For text controls only. A name that was not added gives a marker, so the comparison fails with
  // a readable value.
  std::string Label(const char* name) const {
    auto* text = static_cast<TText*>(Get(name));
    return text ? std::string(text->GetLabel().View()) : "<missing>";
  }
  // Only for buttons that were already added.
  bool Toggled(const char* name) const { return static_cast<TButton*>(Get(name))->GetToggleState(); }
  // The names of the controls from the top one down.
  std::string Order() const {
    std::string order;
    // The space after each name lets a caller match a whole name.
    for (TWindow* child : controls->GetChildren()) order += std::string(child->GetName().View()) + " ";
    return order;
  }

  TWindow* controls = nullptr;
};
