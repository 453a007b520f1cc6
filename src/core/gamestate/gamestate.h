#pragma once
// TGameState: the process-wide blackboard through which the game, its scripts
// and the engine publish named facts ("mute", "userdatadir", statistics and
// portal events). It keeps the last text of every key and passes every change
// and every read through the ordered list of handlers, which it owns. Keys are
// lower-case words with hyphens. Main thread only.
#include <map>

#include "core/base/memorycharge.h"
#include "core/base/tstring.h"

class TGameStateHandler;

class TGameState {
 public:
  TGameState();
  // Shuts down and destroys every handler in list order.
  virtual ~TGameState();
  TGameState(const TGameState&) = delete;
  TGameState& operator=(const TGameState&) = delete;

  // Appends a handler; the store owns it from here. Handlers may be added
  // before the instance exists; they are asked in the order added.
  static void AddHandler(TGameStateHandler* handler);

  // Stores the value and tells the handlers until one consumes the change. A
  // key "++name" stores GetState("name") + 1 under "name" instead. A value a
  // script stores counts against its memory cap until it is replaced
  // (core/base/memorycharge.h).
  void SetState(const TString& key, const TString& value);
  void SetIntState(const TString& key, int value);
  // The stored text (empty for a key never set) as rewritten by every handler.
  TString GetState(const TString& key);

  bool QueryMuteGame();
  bool QueryRestartMode();
  bool QueryJumpToMenu();

 private:
  struct TValue {
    TString text;
    TMemoryCharge charge;
  };
  std::map<TString, TValue> mValues;
  float mSavedMasterVolume = 0.0f;
};

// The instance, made on first use once the platform facade exists; null before.
TGameState* GetGameState();
// Destroys the instance and its handlers (engine shutdown).
void DeleteGameState();
