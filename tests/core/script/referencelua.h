#pragma once
// The engine's restricted library beside LuaJIT's own: the same Lua text run
// in a state of each, its results (or error) written out the same way, so a
// test can hold the engine's functions to the results of those they replace.
#include <string>

#include "core/script/luaapi.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"

class ReferenceLua {
 public:
  ReferenceLua() {
    mEngine = NewLuaState();
    OpenRestrictedLibraries(mEngine, kLuaScriptLibraries);
    mReference = luaL_newstate();
    for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string}) {
      lua_pushcfunction(mReference, open);
      lua_call(mReference, 0, 0);
    }
    for (lua_State* L : {mEngine, mReference}) Run(L, kHelpers);
  }
  ~ReferenceLua() {
    CloseLuaState(mEngine);
    lua_close(mReference);
  }
  ReferenceLua(const ReferenceLua&) = delete;
  ReferenceLua& operator=(const ReferenceLua&) = delete;

  // What the expression gives in the engine's state and in LuaJIT's: its
  // values, or the error (with the position it names), one text each.
  std::string Engine(const std::string& expression) { return Show(mEngine, expression); }
  std::string Reference(const std::string& expression) { return Show(mReference, expression); }

 private:
  // Show writes values out (strings quoted, tables of results in braces);
  // Pack keeps every result, nils at the end included; Collect runs an
  // iterator to its end; Keys writes a table's keys and values in key order.
  static constexpr const char* kHelpers = R"lua(
    function Pack(...) return {n = select('#', ...), ...} end
    function Show(...)
      local out = {}
      for i = 1, select('#', ...) do
        local v = select(i, ...)
        local t = type(v)
        if t == "string" then out[#out + 1] = string.format("%q", v)
        elseif t == "number" then out[#out + 1] = string.format("%.17g", v)
        elseif t == "table" and v.n then
          local parts = {}
          for j = 1, v.n do parts[#parts + 1] = Show(v[j]) end
          out[#out + 1] = "{" .. table.concat(parts, ", ") .. "}"
        else out[#out + 1] = t == "table" and "table" or tostring(v) end
      end
      return table.concat(out, " ")
    end
    function Collect(f, s, c)
      local all = {n = 0}
      for round = 1, 1000 do
        local r = Pack(f(s, c))
        if r[1] == nil then break end
        c = r[1]
        all.n = all.n + 1
        all[all.n] = r
      end
      return all
    end
    function Keys(t)
      local keys = {}
      for k in pairs(t) do keys[#keys + 1] = k end
      table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
      local out = {n = #keys}
      for i, k in ipairs(keys) do out[i] = Show(k) .. "=" .. Show(t[k]) end
      return out
    end
  )lua";

  static std::string Run(lua_State* L, const std::string& code) {
    std::string result;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=case") != 0 || ProtectedCall(L, 0, 1) != 0) {
      result = std::string("failed: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    } else if (lua_isstring(L, -1)) {
      result = lua_tostring(L, -1);
    }
    lua_settop(L, 0);
    return result;
  }
  static std::string Show(lua_State* L, const std::string& expression) {
    // Not a tail call, so that an error names the case's line.
    return Run(L, "return Show(pcall(function() local r = Pack(" + expression + ") return r end))");
  }

  lua_State* mEngine = nullptr;
  lua_State* mReference = nullptr;
};
