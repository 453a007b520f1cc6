/*
 * Reads milliseconds from an installed source, or from steady_clock when none is set; both go
 * through one atomic pointer.
 */
#include "system/os/timer.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace sys::os {
namespace {

std::atomic<MillisecondSource> gSource{nullptr};

}  // namespace

uint32_t Milliseconds() {
  if (MillisecondSource source = gSource.load(std::memory_order_acquire)) return source();
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so 4,294,967,296 ms reads as 0.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SetMillisecondSource(MillisecondSource source) { gSource.store(source, std::memory_order_release); }

}  // namespace sys::os
