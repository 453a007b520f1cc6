#pragma once
// TGameStateHandler: an observer of the game-state store. It sees every state
// change, may rewrite every state read, and answers the game's yes/no
// questions. It is also the interface of plug-in modules: a library exporting
// "CreateHandler" (no arguments, a new handler or null) and "DestroyHandler"
// (that handler). Plug-ins are built against this header alone, so the base is
// defined here in full. Texts are NUL-terminated UTF-8.

class TGameStateHandler {
 public:
  TGameStateHandler() = default;
  virtual ~TGameStateHandler() = default;
  TGameStateHandler(const TGameStateHandler&) = delete;
  TGameStateHandler& operator=(const TGameStateHandler&) = delete;

  // true: the change is consumed and later handlers do not see it.
  virtual bool SetState(const char* key, const char* value) = 0;
  // The text a reader of the key gets; current is what the handlers before
  // answered. The store copies the answer at once; null leaves it unchanged.
  virtual const char* GetState(const char* key, const char* current) {
    (void)key;
    return current;
  }
  virtual bool QueryRestartMode() { return false; }
  virtual bool QueryJumpToMenu() { return false; }
  virtual bool QueryMuteGame() { return false; }
  // Whether a host holds the game paused; the store does not ask it.
  virtual bool QueryPaused() { return false; }
  // Called once before destruction; built-in handlers write their last data here.
  virtual void Shutdown() { mFinished = true; }

  bool IsFinished() const { return mFinished; }

 private:
  bool mFinished = false;
};

// The exports of a plug-in module.
using TCreateHandlerFunction = TGameStateHandler* (*)();
using TDestroyHandlerFunction = void (*)(TGameStateHandler*);
