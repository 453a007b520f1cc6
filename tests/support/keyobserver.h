#pragma once
// A game-state handler that notes every key it is told and consumes none.
#include <string>
#include <vector>

#include "core/gamestate/gamestatehandler.h"

class KeyObserver : public TGameStateHandler {
 public:
  explicit KeyObserver(std::vector<std::string>& seen) : mSeen(seen) {}
  bool SetState(const char* key, const char*) override {
    mSeen.push_back(key);
    return false;
  }

 private:
  std::vector<std::string>& mSeen;
};
