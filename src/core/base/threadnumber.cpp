/*
 * Hands out thread numbers from one atomic counter, keeping each in thread-local storage.
 */
#include "core/base/threadnumber.h"

#include <atomic>

namespace {
std::atomic<int> gNextThreadNumber{0};
thread_local int tThreadNumber = 0;
}  // namespace

void RegisterThreadNumber() { tThreadNumber = gNextThreadNumber.fetch_add(1); }

int GetThreadNumber() { return tThreadNumber; }
