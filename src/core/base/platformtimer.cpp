/*
 * Derives the platform's time from the system millisecond counter and two atomic offsets.
 */
#include "core/base/platformtimer.h"

#include <atomic>

#include "system/os/timer.h"

namespace platformtimer {
namespace {
std::atomic<uint32_t> gStart{0};
std::atomic<uint32_t> gHostPauseTotal{0};
}  // namespace

// System time 10000, start 4000 and pauses of 1000 give 5000; unsigned subtraction keeps this
// right when the counter wraps.
uint32_t Now() { return sys::os::Milliseconds() - gStart.load(std::memory_order_relaxed) - gHostPauseTotal.load(std::memory_order_relaxed); }

void SetStart(uint32_t systemMilliseconds) {
  gStart.store(systemMilliseconds);
  // Earlier pauses do not belong to the new start.
  gHostPauseTotal.store(0);
}

void AddHostPause(uint32_t milliseconds) { gHostPauseTotal.fetch_add(milliseconds); }

uint32_t HostPauseTotal() { return gHostPauseTotal.load(); }

}  // namespace platformtimer
