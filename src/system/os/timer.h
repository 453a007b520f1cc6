#pragma once
// Millisecond timer: an unsigned 32-bit count that wraps after about 49.7 days.
// Compare two readings by their signed 32-bit difference, never with < or >.
#include <cstdint>

namespace sys::os {

uint32_t Milliseconds();
void SleepMs(uint32_t ms);

// Tests replace the time source to step time by hand; null restores the
// monotonic clock.
using MillisecondSource = uint32_t (*)();
void SetMillisecondSource(MillisecondSource source);

}  // namespace sys::os
