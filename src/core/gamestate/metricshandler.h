#pragma once
// TMetricsGameStateHandler: the play-statistics handler's logic. The game
// declares blocks through the game state ("begin-session", "begin-status",
// "begin-elapsed(15)", "add-state", "add-timer", "add-value", "end-..."); a
// session block is written at shutdown, a status block at its end key, an
// elapsed block once the total play time passes its minutes. Every other key
// runs its own timer and is remembered for "add-state". Files lie only in the
// user-data folder given at construction. How a block is written is left to
// the class below (TVardomineHandler).
#include <cstdint>
#include <map>
#include <memory>

#include "core/base/memorycharge.h"
#include "core/base/tstring.h"
#include "core/gamestate/gamestatehandler.h"
#include "core/gamestate/statisticsstate.h"
#include "core/gamestate/statusblock.h"

class TMetricsGameStateHandler : public TGameStateHandler {
 public:
  explicit TMetricsGameStateHandler(const TString& userDataFolder);
  ~TMetricsGameStateHandler() override;

  // true for every key that opens, fills, closes or falls inside a block.
  bool SetState(const char* key, const char* value) override;
  // "elapsed-time" + one character + a timer's name: the timer's ms as "%12d".
  const char* GetState(const char* key, const char* current) override;
  bool QueryRestartMode() override;
  bool QueryJumpToMenu() override;
  bool QueryMuteGame() override;
  bool QueryPaused() override;
  // Writes every session block, in name order.
  void Shutdown() override;

  virtual void WriteBlock(const TStatusBlock& block, const TStatisticsState& state) = 0;

 protected:
  // Writes the elapsed blocks whose minutes the total play time has reached.
  void WriteDueElapsedBlocks();
  void WriteErrorLine(const TString& message);
  bool IsWritingEnabled() const { return mEnabled; }
  const TStatisticsState& GetStatisticsState() const { return mState; }

 private:
  bool ProcessBlock(const TString& key, const TString& value);
  bool BeginBlock(const TString& key, const TString& value);
  void BeginElapsedBlock(const TString& key, const TString& value);
  void SetUserDataFolder(const TString& folder);
  void SetOutputFile(const TString& name);
  void UsePaths();

  TStatisticsState mState;
  // What the copy of each key's value and its timer keep for the script
  // that set the key (core/base/memorycharge.h).
  std::map<TString, TMemoryCharge> mKeyCharges;
  const TString mAllowedFolder;
  bool mEnabled = false;
  TStatusBlock* mCurrentBlock = nullptr;
  std::unique_ptr<TStatusBlock> mStatusBlock;
  std::map<TString, TStatusBlock> mSessionBlocks;
  std::map<int32_t, TStatusBlock> mElapsedBlocks;
  TString mAnswer;
};
