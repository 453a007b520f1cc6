#pragma once
// TWindowManager: the single owner of the window tree at run time. It keeps
// the stack of modal windows (the top one receives input) with the root
// screen at its bottom, the top-level windows drawn above them, the keyboard
// focus, the message queue, the windows whose destruction waits for the end of
// the frame, and the window script. The game drives it every frame: events
// (HandleEvent), then Update, then Draw.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/base/qzlist.h"
#include "core/base/tstring.h"
#include "core/platform/platformevent.h"
#include "core/windows/heldinput.h"
#include "core/windows/windowscriptinterface.h"

class TLuaFunction;
class TMessage;
class TModalWindow;
class TScreen;
class TWindow;

class TWindowManager {
 public:
  TWindowManager() = default;
  // Tears down.
  virtual ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // The manager of the platform object; null without one.
  static TWindowManager* Instance();

  // Modal stack.
  TModalWindow* GetTopModal() const { return mModals.empty() ? nullptr : mModals.front(); }
  const std::deque<TModalWindow*>& GetModalStack() const { return mModals; }
  // How many modal windows were ever pushed: a caller tells by it whether a
  // script it ran opened a screen, also one that has closed again since.
  uint64_t GetPushCount() const { return mPushCount; }
  TScreen* GetRoot() const { return mRoot; }
  // The modal window has begun to close: its windows that track the mouse
  // let it go, and from now on the pointer's events wait for the screen
  // under it, with the keys pressed after them, which has them, in order, as
  // soon as the closing one is gone and before any later event. So a press
  // made while a screen fades out lands on the screen under it, never on the
  // one that goes.
  void BeginClosing(TModalWindow* modal);
  // Events waiting for a closing screen to go.
  size_t GetHeldEventCount() const { return mHeld.GetCount(); }
  // Installs the root screen: pushes it, sizes it to the current viewport and
  // attaches it.
  void SetRootWindow(TScreen* root);
  void PushModal(TModalWindow* modal);
  // Pops the top modal window and queues it for destruction. The root screen
  // is never popped (except by Teardown).
  void PopModal();
  // Pops modal windows down to and including the one with that name or serial
  // string; then starts or resumes the clock of the top.
  void DoPopModal(const TString& name);
  void SetTopModalOnly(bool on) { mTopModalOnly = on; }
  bool IsTopModalOnly() const { return mTopModalOnly; }

  // Top-level windows, drawn above all modal windows and owned by the manager.
  void AddTopWindow(TWindow* window);
  const TQzLinkList<TWindow*>& GetTopWindows() const { return mTopWindows; }

  TWindow* GetFocus() const { return mFocus; }
  // Gives the focus and tells the new focus window (not the old one).
  void SetFocus(TWindow* window);

  void Invalidate() { mChanged = true; }
  bool IsChanged() const { return mChanged; }

  // Deferred destruction: the window (taken out of its parent by the caller)
  // is deleted with its subtree at the end of the frame.
  void SafeDestroyWindow(TWindow* window);
  void FlushDestroyed();
  bool IsQueuedForDestruction(TWindow* window) const { return mDestroyed.Contains(window); }
  // Called by every window's destructor.
  void OnWindowDestroyed(TWindow* window);
  // Called by a modal window's destructor, before its windows go: it leaves
  // the stack then, so that their going never reaches its part, gone already.
  void OnModalDestroyed(TModalWindow* modal);

  // Messages (windowmessages.cpp). PostMessage takes ownership.
  void PostMessage(TMessage* message);
  void ProcessMessages();
  // Hands a message no window handled, and an optional command, to the
  // window script; takes ownership of the message.
  void OnScriptMessage(TMessage* message, TLuaFunction* command);
  size_t GetQueuedMessageCount() const { return mMessages.size(); }

  // The window script; not owned (the platform's task list owns it).
  TWindowScriptInterface* GetScript() const { return mScript; }
  void SetScript(TWindowScriptInterface* script);
  void RegisterWindowType(const TString& name, TWindowFactory factory);
  // Runs Lua code with parent as the creation parent of the windows it makes.
  void RunScriptInWindow(TWindow* parent, const TString& code);
  // Switches the window script's label lookup; answers the old value.
  bool SetScriptFlag(bool on);

  // The next character event is swallowed: a hot key handled its key press.
  // Any other event in between cancels it, so a key that gives no character
  // does not eat a later one.
  void SetSwallowNextChar() { mSwallowNextChar = true; }
  // True (once) when a character event is to be swallowed.
  bool TakeSwallowNextChar();

  // Per frame (windowevents.cpp for HandleEvent).
  void HandleEvent(const TPlatformEvent& event);
  bool Update(float seconds);
  void Draw();
  // Draws the modal stack from the topmost opaque covering modal window up.
  void DrawModals(int mode);
  // The update's last step: OnFrameMove for every window the draw would
  // show, in its order.
  void MoveFrame();
  // While held, Update leaves the frame move out: a game whose window is
  // inactive, and not drawn, holds what it shows still.
  void SetFrameMoveHeld(bool held) { mFrameMoveHeld = held; }
  uint32_t GetFrameTime() const { return mFrameTime; }

  // At shutdown: pops every modal window, deletes the queued and top-level
  // windows and the queued messages.
  void Teardown();

 private:
  void DeliverMessage(TMessage* message);
  // The index in the stack (front first) of the topmost modal window that
  // covers the whole screen, or of the bottom one.
  size_t FirstShownModal() const;
  void PopTop();
  // HandleEvent's work, also for an event handed on from the held ones.
  void HandleInput(const TPlatformEvent& event, bool wasHeld);
  void HandleMouse(const TPlatformEvent& event);
  // Hands the held events on once the top modal window is not closing.
  void ReleaseHeldInput();

  TScreen* mRoot = nullptr;
  bool mDrawAborted = false;
  uint32_t mFrameTime = 0;
  std::deque<TModalWindow*> mModals;
  uint64_t mPushCount = 0;
  uint64_t mStackChanges = 0;  // pushes, pops and removals of modal windows
  TQzLinkList<TWindow*> mDestroyed;
  TQzLinkList<TWindow*> mTopWindows;
  bool mTopModalOnly = false;
  bool mFrameMoveHeld = false;
  bool mChanged = true;
  TWindow* mFocus = nullptr;
  TWindowScriptInterface* mScript = nullptr;
  std::deque<TMessage*> mMessages;
  THeldInput mHeld;
  bool mSwallowNextChar = false;
  bool mTearingDown = false;
};
