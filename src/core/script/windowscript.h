#pragma once
// TWindowScript: the one script of the window manager, in which every screen
// is a Lua description and every screen's script runs.
//
// A description is a nest of Lua table constructors named after registered
// window types: "Button{ name = 'ok', x = 10, Text{ ... } }". Each type's
// Lua constructor records the type name in the table and answers a function
// that creates the window (DoWindow of the screen library): the type's
// factory, AddChild under the creation-stack top, Init with the table as its
// style, the window pushed as the parent of the nested items, then
// PostChildrenInit and the pop.
//
// The screens' scripts run in the script's coroutine (a chunk or file that
// answers a function starts it) and wait in HandleGetMessage for window
// messages and commands; a message or command that arrives while the script
// is busy waits in the Lua queues "gMessageQueue" and "gCommandQueue".
//
// Adding to it from other libraries, without touching this one:
// - window types: TWindowManager::RegisterWindowType (or DefineWindowType);
// - script functions: RegisterFunction (core/script/luabinding.h) on
//   GetOwnState(), for example from a setup added with AddSetup, which every
//   window script runs when it is made (and at once on the current one).
// - running Lua: DoLuaString (a coroutine that waits gets the call injected:
//   it runs inside the coroutine), or TWindowManager::RunScriptInWindow to
//   build windows into a given parent; DoModal("scripts/x.lua") from Lua.
#include <map>
#include <memory>
#include <vector>

#include "core/base/memorycharge.h"
#include "core/base/tstring.h"
#include "core/platform/flashhost.h"
#include "core/script/script.h"
#include "core/windows/windowscriptinterface.h"

class TAssetLoader;
class TLuaWindowStyle;
class TWindow;

class TWindowScript : public TScript, public TWindowScriptInterface {
 public:
  // Wait states.
  enum { kEnded = 0, kNeverResumed = 1, kRunning = 2, kWaiting = 3 };

  using TSetup = void (*)(TWindowScript& script);

  // The engine passes null: a state of its own. Registers the window layer's
  // functions and the engine's window types, makes the message metatable,
  // runs the setups and loads the screen library.
  explicit TWindowScript(lua_State* state = nullptr);
  ~TWindowScript() override;

  // The window manager's script when it is a TWindowScript; null otherwise.
  static TWindowScript* Instance();
  // A setup every window script runs when it is made; also run at once on
  // the current one. A setup added twice runs once.
  static void AddSetup(TSetup setup);

  // TWindowScriptInterface.
  TTask* GetTask() override { return this; }
  void DefineWindowType(const TString& name, TWindowFactory factory) override;
  void RegisterManagerFunctions() override;
  void PushParent(TWindow* window) override;
  void ResetParents(TWindow* window) override;
  void PopParent() override;
  // Runs code in the script (TScript::DoLuaString with no results); false
  // when it failed (already logged).
  bool DoLuaString(const TString& code) override;
  void QueueMessage(TMessage* message, TLuaFunction* command) override;
  int Resume(int argumentCount) override;
  bool SetLabelLookup(bool on) override;
  bool GetLabelLookup() const { return mLabelLookup; }
  TMessage* GetOfferedMessage(TMessage* message) override;
  void OnWindowDestroyed(TWindow* window) override;

  bool InjectFunction() override;

  // The factory registered under a type name; null when none is.
  TWindowFactory FindWindowType(const TString& name) const;
  // Adds a new window under the creation-stack top, initialises it with the
  // description's style and pushes it (see above); a refused window is
  // replaced by a plain TWindow. For a script function of L: a window that
  // leaves the state past its memory cap goes again, and the run fails with
  // the cap's error.
  void AddWindow(lua_State* L, TWindow* window, const TLuaWindowStyle& style);
  // The creation-stack top (the parent of the next window made); null when
  // the stack is empty.
  TWindow* GetCreationParent() const { return mCreation.empty() ? nullptr : mCreation.back(); }
  const std::vector<TWindow*>& GetCreationStack() const { return mCreation; }

  // Windows that scripts make (modal windows, and the windows of
  // descriptions) nest no deeper than this below the root: the window
  // layer's walks up and down the tree go the whole depth, and more than
  // once per level. CheckWindowDepth raises "windows nested too deep" when a
  // window made under parent would pass it.
  static constexpr int kMaxWindowDepth = 100;
  static void CheckWindowDepth(lua_State* L, const TWindow* parent);
  // Nor do they make more windows once this many exist (TWindow::
  // GetWindowCount): every frame goes over the whole tree, and what a script
  // leaves in it stays after the script has ended. CheckWindowCount raises
  // "too many windows" when one more would pass it, and charges the run of L
  // for the window about to be made.
  static constexpr size_t kMaxWindows = 10000;
  static void CheckWindowCount(lua_State* L);

  // The window of that name (TWindow::FindChild at any depth): below the
  // window; in the top modal window; up the modal chain (the top modal
  // window, then each of its ancestors, the first match deciding); under the
  // creation parent. For the script functions: each window looked at is
  // charged to the run of L.
  static TWindow* FindBelow(lua_State* L, TWindow* window, const TString& name);
  static TWindow* FindInTopModal(lua_State* L, const TString& name);
  static TWindow* FindUpModalChain(lua_State* L, const TString& name);
  TWindow* FindUnderCreationParent(lua_State* L, const TString& name) const;

  int GetWaitState() const { return mWaitState; }
  // Whether calls made while the script was busy wait in its queue for its
  // next wait (a screen asked for then opens only once they run).
  bool HasQueuedCommands() const;
  // The movie player: at most one. StartMovie replaces any earlier one with
  // a host for the movie and opens it; a host that does not open is deleted
  // (on this platform every one: there is no Flash player).
  bool StartMovie(const TString& movie, bool translate, bool allowInput);
  TFlashHost* GetMovie() const { return mMovie.get(); }
  // Closes and deletes the movie player, if any.
  void CloseMovie();

  // The window layer's functions that work on the script's own members
  // (the others live beside them in windowscriptfunctions.cpp).
  int GenericCreate(lua_State* L);
  int HandleGetMessage(lua_State* L);
  int LoaderReset(lua_State* L);
  int Load(lua_State* L);
  int Unload(lua_State* L);

 private:
  void RegisterFunctions();
  // Appends the value on the stack top of L to a queue global; pops it.
  void AppendToQueue(lua_State* L, const char* queue);
  // Pushes a message as a Lua message object (a wrapper gives its own object
  // back and is deleted).
  void PushMessage(lua_State* L, TMessage* message);
  // Whether L is the state of the script's coroutine.
  bool IsCoroutineState(lua_State* L) const;

  std::vector<TWindow*> mCreation;
  std::vector<TAssetLoader*> mStartedLoaders;
  // The loaders by list and group, each counted against the cap of the
  // script that asked for it (core/base/memorycharge.h).
  struct TLoaderEntry {
    std::unique_ptr<TAssetLoader> loader;
    TMemoryCharge charge;
  };
  std::map<TString, TLoaderEntry> mLoaders;
  std::map<TString, TWindowFactory> mWindowTypes;
  int mWaitState = kNeverResumed;
  bool mLabelLookup = false;
  std::unique_ptr<TFlashHost> mMovie;
};
