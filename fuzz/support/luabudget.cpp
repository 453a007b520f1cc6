// The fuzz targets' own luaL_newstate: it takes the place of LuaJIT's for
// every state the engine makes in these programs.
#include "fuzz/support/luabudget.h"

#include <cstdio>
#include <cstdlib>

#include "core/script/luaapi.h"

namespace {

constexpr size_t kMemoryCap = 256u << 20;
constexpr long kInstructionBudget = 20'000'000;
constexpr int kHookPeriod = 1000;

size_t gBytes = 0;
long gInstructions = 0;

void* Allocate(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) {
    gBytes -= block ? oldSize : 0;
    std::free(block);
    return nullptr;
  }
  size_t held = block ? oldSize : 0;
  if (newSize > held && gBytes + (newSize - held) > kMemoryCap) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) gBytes = gBytes - held + newSize;
  return grown;
}

// Past the budget every instruction fails, so loops that catch the error
// still end at their next step.
void Hook(lua_State* L, lua_Debug*) {
  gInstructions += kHookPeriod;
  if (gInstructions < kInstructionBudget) return;
  lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
  luaL_error(L, "instruction budget spent");
}

int Panic(lua_State* L) {
  std::fprintf(stderr, "Lua panic: %s\n", lua_tostring(L, -1));
  std::abort();
}

}  // namespace

extern "C" lua_State* luaL_newstate() {
  lua_State* L = lua_newstate(Allocate, nullptr);
  if (!L) return nullptr;
  lua_atpanic(L, Panic);
  lua_sethook(L, Hook, LUA_MASKCOUNT, gInstructions < kInstructionBudget ? kHookPeriod : 1);
  return L;
}

void ResetLuaBudget() { gInstructions = 0; }

size_t LuaBytesInUse() { return gBytes; }
