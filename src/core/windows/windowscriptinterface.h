#pragma once
// What the window manager needs of the window script, the Lua script object
// that turns window descriptions into windows and receives the messages that
// no window handled. The window script implements it; tests fake it.
#include "core/base/tstring.h"

class TLuaFunction;
class TMessage;
class TTask;
class TWindow;

// Makes a new window of a registered type; its address is also the type's
// class identity. null for a class that cannot be made by name.
using TWindowFactory = TWindow* (*)();

class TWindowScriptInterface {
 public:
  virtual ~TWindowScriptInterface() = default;

  // The script as a task; once installed the platform's task list owns it and
  // runs it every frame.
  virtual TTask* GetTask() = 0;
  // Defines the Lua constructor of a window type; a second definition of a
  // name replaces the first.
  virtual void DefineWindowType(const TString& name, TWindowFactory factory) = 0;
  // Defines the Lua functions that the window manager provides
  // ("SetTopModalOnly", one boolean, calling TWindowManager::SetTopModalOnly).
  virtual void RegisterManagerFunctions() = 0;
  // The creation stack: its top is the parent of the next window created.
  virtual void PushParent(TWindow* window) = 0;
  // Empties the creation stack and pushes the window (or null).
  virtual void ResetParents(TWindow* window) = 0;
  // Drops the top, except that the last entry is never dropped.
  virtual void PopParent() = 0;
  // Runs Lua code; false when it failed (already logged).
  virtual bool DoLuaString(const TString& code) = 0;
  // Takes a message that no window handled (the script owns it from here) and
  // an optional command to run (which stays its giver's).
  virtual void QueueMessage(TMessage* message, TLuaFunction* command) = 0;
  // Resumes the script's coroutine with that many values on its stack.
  virtual int Resume(int argumentCount) = 0;
  // Switches the label lookup of text windows; answers the previous value.
  virtual bool SetLabelLookup(bool on) = 0;
  // The message a default focus window is offered for this one: a message
  // that carries a script's own message object offers that object's message.
  virtual TMessage* GetOfferedMessage(TMessage* message) { return message; }
  // Called by the window manager for every window that is destroyed, so the
  // creation stack never names a window that is gone.
  virtual void OnWindowDestroyed(TWindow* window) { (void)window; }
};
