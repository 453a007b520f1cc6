#pragma once
// TQelVantuHandler: the portal handler in the game-state store. It hands the
// store's calls to the process-wide portal bridge and keeps the third-mode
// flag ("-dwe").
#include <string>

#include "core/gamestate/gamestatehandler.h"

class TQelVantuHandler : public TGameStateHandler {
 public:
  explicit TQelVantuHandler(bool thirdMode = false) : mThirdMode(thirdMode) {}

  bool SetState(const char* key, const char* value) override;
  const char* GetState(const char* key, const char* current) override;
  bool QueryRestartMode() override;
  bool QueryJumpToMenu() override;
  bool QueryMuteGame() override;
  bool QueryPaused() override;

  bool IsThirdMode() const { return mThirdMode; }
  void SetThirdMode() { mThirdMode = true; }

 private:
  bool mThirdMode;
  std::string mAnswer;
};
