#include "fuzz/support/luabudget.h"

#include "core/script/luastate.h"

namespace {

constexpr std::chrono::milliseconds kFuzzTimeBudget{100};
constexpr size_t kFuzzMemoryCap = size_t{64} << 20;

}  // namespace

void SetFuzzScriptLimits() { SetScriptLimits(kFuzzTimeBudget, kFuzzMemoryCap); }
