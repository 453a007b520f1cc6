#pragma once
// TModalWindow: a window on the window manager's modal stack (every screen and
// dialog). It owns what belongs to one screen: its task list and clock (so a
// covered screen pauses), the windows that track the mouse, the default focus
// window, the opaque windows that cover it, and hot keys that click buttons.
// It answers Enter and Escape with its default and cancel buttons. A screen
// that has begun to close (its cover fading in before it goes) is marked so
// through the window manager, and takes no more pointer input.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/base/clock.h"
#include "core/base/memorycharge.h"
#include "core/base/tasklist.h"
#include "core/windows/window.h"

class TModalWindow : public TWindow {
 public:
  // Not creatable by type name; its identity is its own address.
  QZ_CLASS_IDENTITY(TModalWindow, TWindow, &TModalWindow::ClassId)

  TModalWindow();
  ~TModalWindow() override;

  // Starts or resumes the clock.
  bool OnAttach() override;
  void PostChildrenInit(const TWindowStyle& style) override;
  // Closes modal windows by name; opens web addresses ("http=").
  bool OnMessage(TMessage* message) override;
  bool OnMouseDown(TPoint point) override;
  // Enter and Escape.
  bool OnChar(const TString& text) override;
  // Hot keys.
  bool OnKeyDown(uint8_t key, int modifiers) override;
  void OnFocus(TWindow* previous) override;
  // Stores a hot key for the button of that name; an empty name removes it.
  virtual void RegisterHotkey(const TString& description, const TString& buttonName);

  // The modal window's own tasks: run by the window manager while it is on
  // top. A task that puts another screen on top ends the pass: the tasks
  // after it wait until this window is on top again.
  void AddTask(TAnimTask* task) { mTasks.Add(task); }
  void RunTasks(int mode);
  void ClearTasks() { mTasks.Clear(); }
  TTaskList& GetTaskList() { return mTasks; }
  const std::shared_ptr<TClock>& GetClock() const { return mClock; }

  TWindow* GetDefaultFocus() const { return mDefaultFocus; }
  void SetDefaultFocus(TWindow* window);

  const TQzLinkList<TWindow*>& GetHoverList() const { return mHoverList; }
  void AddHoverWindow(TWindow* window);
  void RemoveHoverWindow(TWindow* window);
  bool IsHoverWindow(TWindow* window) const { return mHoverList.Contains(window); }
  bool HasHoverChanged() const { return mHoverChanged; }
  void ClearHoverChanged() { mHoverChanged = false; }

  // Set by TWindowManager::BeginClosing; never cleared.
  bool IsClosing() const { return mClosing; }
  void MarkClosing() { mClosing = true; }

  // Enters an opaque descendant that covers the modal window, or takes it
  // out; the opaque flag follows whether any such window is left.
  void SetOpaqueCover(TWindow* window, bool covers);
  bool IsOpaqueCover(TWindow* window) const { return mOpaqueCover.count(window) > 0; }

  // The key under which a hot-key description is stored: modifiers in the
  // order shift, ctrl, alt, and a one-character key in upper case ("ctrl-S",
  // "shift-alt-X", "f1", "@P").
  static TString NormalizeHotkey(const TString& description);
  // Clicks the subtree's first button of that name.
  void ClickButton(const TString& name);
  // The button name of a hot key; empty when none is registered.
  TString FindHotkey(const TString& key) const;

 private:
  TQzLinkList<TWindow*> mHoverList;
  bool mHoverChanged = false;
  bool mClosing = false;
  TTaskList mTasks;
  TWindow* mDefaultFocus = nullptr;
  std::set<TWindow*> mOpaqueCover;
  std::shared_ptr<TClock> mClock;
  // A hot key's button, and what it keeps for the script that registered
  // it (core/base/memorycharge.h).
  struct THotkey {
    TString button;
    TMemoryCharge charge;
  };
  std::map<std::string, THotkey, std::less<>> mHotkeys;
};
