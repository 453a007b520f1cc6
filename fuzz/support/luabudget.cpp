#include "fuzz/support/luabudget.h"

#include <cstdio>
#include <cstdlib>

#include "core/script/luastate.h"

namespace {

constexpr std::chrono::milliseconds kFuzzTimeBudget{100};
constexpr size_t kFuzzMemoryCap = size_t{64} << 20;
// The windows scripts may make (TWindowScript::kMaxWindows), a few hundred
// bytes each, with room to spare.
constexpr int64_t kWindowsBytes = int64_t{32} << 20;

}  // namespace

void SetFuzzScriptLimits() { SetScriptLimits(kFuzzTimeBudget, kFuzzMemoryCap); }

size_t FuzzScriptMemoryCap() { return kFuzzMemoryCap; }

void CheckScriptHoard(const HeapPeak& heap) {
  if (!heap.Measuring() || heap.Held() <= int64_t{kFuzzMemoryCap} + kWindowsBytes) return;
  std::fprintf(stderr, "the scripts left %lld bytes on the heap, past their memory cap\n",
               static_cast<long long>(heap.Held()));
  std::abort();
}
