#pragma once
// The platform's millisecond timer: time since the platform started, less the
// time a portal host held the game paused. Wraps at 32 bits; compare readings
// by their signed difference.
#include <cstdint>

namespace platformtimer {

uint32_t Now();
// Called by the platform object at construction.
void SetStart(uint32_t systemMilliseconds);
// Adds a finished host pause.
void AddHostPause(uint32_t milliseconds);
// The host pauses added since the start.
uint32_t HostPauseTotal();

}  // namespace platformtimer
