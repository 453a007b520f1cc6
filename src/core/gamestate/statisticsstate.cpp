/*
 * Keeps timers that need no work while running: a reading is worked out from the platform clock
 * when asked for, and key changes merely start, stop or restart them.
 */
#include "core/gamestate/statisticsstate.h"

#include <algorithm>

#include "core/platform/platform.h"

namespace {

// The clock wraps, so readings are kept in wrapping arithmetic.
int32_t Plus(int32_t ms, uint32_t now) { return static_cast<int32_t>(static_cast<uint32_t>(ms) + now); }
// A timer at 500 ms started at clock 2000 stores -1500, so at clock 2600 it reads 1100.
int32_t Minus(int32_t ms, uint32_t now) { return static_cast<int32_t>(static_cast<uint32_t>(ms) - now); }

}  // namespace

int32_t TStatisticsState::TimerValue(const TString& name) const {
  auto found = timers.find(name);
  if (found == timers.end()) return 0;
  const TStatisticsTimer& timer = found->second;
  return timer.running ? Plus(timer.ms, TPlatform::GetTimer()) : timer.ms;
}

void TStatisticsState::ChangeTimer(const TString& name, const TString& value) {
  TStatisticsTimer& timer = timers[name];
  const uint32_t now = TPlatform::GetTimer();
  if (value.View() == "0") {
    // A timer already stopped keeps its reading, and a new key gets a stopped timer at 0.
    if (timer.running) timer = {Plus(timer.ms, now), false};
  } else if (value.View().starts_with("restart")) {
    timer = {Minus(0, now), true};
  } else if (!timer.running) {
    timer = {Minus(timer.ms, now), true};
  }
}

void TStatisticsState::SetTimer(const TString& name, int32_t ms) {
  // A running timer's stored value is already its reading less the clock.
  timers[name] = {ms, ms < 0};
}

uint32_t TStatisticsState::TotalPlayTime() const {
  // Adding in 64 bits lets the sum pass the 32-bit limit and be capped instead of wrapping to a
  // small count.
  const uint64_t total = uint64_t{storedPlayTime} + (TPlatform::GetTimer() - sessionStart);
  return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}
