#pragma once
// What the play-statistics handler knows between blocks: a copy of every state
// key seen outside blocks, the timers, the play time and where its files go.
#include <cstdint>
#include <map>

#include "core/base/tstring.h"

// A running timer holds its reading less the clock; the flag, not the sign,
// says it runs, so a timer restored past the clock's reading still starts.
struct TStatisticsTimer {
  int32_t ms = 0;
  bool running = false;
};

struct TStatisticsState {
  enum TBlockState : int32_t { kIdle = 0, kSession = 1, kStatus = 2, kElapsed = 3, kSkipped = 4 };

  std::map<TString, TString> states;
  std::map<TString, TStatisticsTimer> timers;
  uint32_t sessionStart = 0;    // the platform timer when the handler was made
  uint32_t storedPlayTime = 0;  // ms, from "time.dat"
  TString userDataFolder;
  TString outputFile = "/metrics.txt";
  TString metricsPath;  // empty until the folder is known
  TString timePath;
  TBlockState blockState = kIdle;

  // The timer's reading in ms now; 0 for a timer never set.
  int32_t TimerValue(const TString& name) const;
  // A state key's change: "0" stops its timer, "restart..." runs it from 0,
  // anything else runs it on.
  void ChangeTimer(const TString& name, const TString& value);
  // Stores the timer's value: 0 or more is a stopped timer of that many ms;
  // below 0 a running one that reads the value plus the clock.
  void SetTimer(const TString& name, int32_t ms);
  // Stored play time plus this session's, stopping at the largest count.
  uint32_t TotalPlayTime() const;
};
