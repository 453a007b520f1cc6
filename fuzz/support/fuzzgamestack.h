#pragma once
// The headless game stack on the build's data folder, started once for a
// fuzz target's whole run, with its profiles below the fuzz folder. A stack
// that does not start stops the run: no input could mean anything.
#include <cstdio>
#include <cstdlib>

#include "support/fuzzfolder.h"
#include "support/gamestack.h"

inline GameStack* StartFuzzGameStack(const char* target, const char* dataFolder) {
  auto* stack = new GameStack;
  GameStackOptions options;
  options.dataFolder = dataFolder;
  options.userFolder = (FuzzFolder::Path() / "user").string();
  // The draw reads what the input made of the screen now and then; each
  // frame drawn would cost most of a run.
  options.drawEvery = 64;
  if (!stack->Start(options)) {
    std::fprintf(stderr, "%s: the game stack did not start: %s\n", target, stack->GetError().c_str());
    std::abort();
  }
  return stack;
}
