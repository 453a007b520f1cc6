#pragma once
// A hand-stepped millisecond timer for tests: while one exists, the platform
// timer reads the value it holds.
#include <atomic>
#include <cstdint>

#include "system/os/timer.h"

class SteppedTime {
 public:
  explicit SteppedTime(uint32_t start = 100000) {
    Value().store(start);
    sys::os::SetMillisecondSource([] { return Value().load(); });
  }
  ~SteppedTime() { sys::os::SetMillisecondSource(nullptr); }
  void Advance(uint32_t ms) { Value().fetch_add(ms); }
  void Set(uint32_t ms) { Value().store(ms); }
  uint32_t Now() const { return Value().load(); }

 private:
  static std::atomic<uint32_t>& Value() {
    static std::atomic<uint32_t> value{0};
    return value;
  }
};
