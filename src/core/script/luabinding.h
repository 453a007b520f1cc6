#pragma once
// Offering engine operations to Lua, and moving values between C++ and Lua.
//
//   RegisterFunction(L, "GetTimer", &GetTimerFunction);          // plain function
//   RegisterFunction(L, "SetLabel", this, &TMyWindow::SetLabel); // object and member
//   RegisterFunction(L, "Raw", this, &TMyWindow::Raw);           // int Raw(lua_State*)
//
// Each call makes a Lua global: a C closure whose one upvalue is a userdata
// record of the function (and object) to call. Arguments convert by position
// (missing ones as nil) and the result is pushed:
//   TString      a string or a number's text; anything else the empty string
//   bool         nil and false are false, anything else true
//   int, unsigned, int64_t  the number truncated toward zero (clamped to the
//                type; a non-number gives 0)
//   float, double           the number; a non-number gives 0
//   TLuaTable*   a holder of the value (TLuaTable::FromArgument), valid until
//                the owning script's next flush; never delete it
//   TMessage*    argument: the message of a Lua message object (null for
//                anything else); result: a new Lua message object owning it
//   lua_State*   a member or function int f(lua_State*) works on the stack
//                itself: it reads its own arguments and answers its result count;
//                as the first of several parameters, the calling state (to
//                charge work to its run), the arguments following from 1
// Every call is charged to the script run (ChargeScriptWork) for the bytes of
// the strings it is given and of those it answers, as the library functions
// are; a function that goes over more than its arguments (windows, files)
// charges that itself. It runs with the calling state's memory account
// current, so that what engine stores keep of it counts against that state's
// cap (core/base/memorycharge.h); and since any function may keep the texts
// it is given, a call is refused with the cap's error when there is no room
// for a copy of them (ReserveScriptMemory).
// The object must outlive the global: unregister (UnregisterFunction) before
// it goes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/base/memorycharge.h"
#include "core/base/tstring.h"
#include "core/script/luaapi.h"
#include "core/script/luamessage.h"
#include "core/script/luastate.h"
#include "core/script/luatable.h"

class TMessage;

// Reading a Lua value as T and pushing a T; specialised per type below.
template <typename T>
struct TLuaValue;

template <>
struct TLuaValue<TString> {
  static TString Read(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return TString();
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return TString(text, static_cast<int>(length));
  }
  static void Push(lua_State* L, const TString& value) {
    lua_pushlstring(L, value.CStr(), static_cast<size_t>(value.ByteLength()));
  }
};

template <>
struct TLuaValue<bool> {
  static bool Read(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
};

// Numbers: floating types as they are, integers truncated toward zero and
// clamped to the type (NaN gives 0).
template <typename T>
  requires std::is_arithmetic_v<T>
struct TLuaValue<T> {
  static T Read(lua_State* L, int index) {
    double number = lua_tonumber(L, index);
    if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(number);
    } else {
      if (std::isnan(number)) return 0;
      number = std::trunc(number);
      if (number <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
      if (number >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
      return static_cast<T>(number);
    }
  }
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

template <>
struct TLuaValue<TLuaTable*> {
  static TLuaTable* Read(lua_State* L, int index) { return TLuaTable::FromArgument(L, index); }
};

template <>
struct TLuaValue<TMessage*> {
  static TMessage* Read(lua_State* L, int index) { return LuaMessage::ToMessage(L, index); }
  static void Push(lua_State* L, TMessage* value) {
    if (value)
      LuaMessage::Push(L, value);
    else
      lua_pushnil(L);
  }
};

// Pushes an engine value (a type of TLuaValue).
template <typename T>
void LuaPush(lua_State* L, const T& value) {
  TLuaValue<std::decay_t<T>>::Push(L, value);
}
// Reads the value at a stack index as T.
template <typename T>
T LuaRead(lua_State* L, int index) {
  return TLuaValue<T>::Read(L, index);
}

// Sets the global to nil.
void UnregisterFunction(lua_State* L, const char* name);

namespace luabinding {

// While a bound call with table arguments runs, holders queued since it
// began are not flushed (a nested script run must not delete them).
class TCallScope {
 public:
  explicit TCallScope(lua_State* L);
  ~TCallScope();
  TCallScope(const TCallScope&) = delete;
  TCallScope& operator=(const TCallScope&) = delete;

 private:
  void* mScript;
  uint64_t mMark;
};

template <typename... A>
constexpr bool kTakesTable = (std::is_same_v<std::decay_t<A>, TLuaTable*> || ...);

template <typename R, typename... A>
constexpr bool kIsRaw = std::is_same_v<R, int> && std::is_same_v<std::tuple<A...>, std::tuple<lua_State*>>;

template <typename... A>
struct TTakesCaller : std::false_type {};
template <typename... Rest>
struct TTakesCaller<lua_State*, Rest...> : std::true_type {};

// The parameter at position I: the calling state itself, or the argument it
// stands for.
template <typename T, size_t I, bool kCaller>
decltype(auto) ArgumentAt(lua_State* L) {
  if constexpr (kCaller && I == 0)
    return L;
  else
    return TLuaValue<std::decay_t<T>>::Read(L, static_cast<int>(kCaller ? I : I + 1));
}

// Calls a callable with the converted arguments and pushes its result.
template <typename R, typename... A, typename Invoke, size_t... I>
int CallWith(lua_State* L, Invoke&& invoke, std::index_sequence<I...>) {
  constexpr bool kCaller = TTakesCaller<std::decay_t<A>...>::value;
  if constexpr (kIsRaw<R, A...>) {
    return invoke(L);
  } else if constexpr (std::is_void_v<R>) {
    invoke(ArgumentAt<A, I, kCaller>(L)...);
    return 0;
  } else {
    R result = invoke(ArgumentAt<A, I, kCaller>(L)...);
    TLuaValue<std::decay_t<R>>::Push(L, result);
    return 1;
  }
}

// The bytes of the strings among the arguments, and among the count results
// on the top (answered), charged to the script run; room for a copy of the
// arguments' is reserved under the cap.
void ChargeArguments(lua_State* L);
int ChargeResults(lua_State* L, int count);

template <typename R, typename... A, typename Invoke>
int CallCharged(lua_State* L, Invoke&& invoke) {
  ChargeArguments(L);
  TMemoryAccountScope account(GetScriptMemoryAccount(L));
  int count = 0;
  if constexpr (kTakesTable<A...>) {
    TCallScope scope(L);
    count = CallWith<R, A...>(L, invoke, std::index_sequence_for<A...>{});
  } else {
    count = CallWith<R, A...>(L, invoke, std::index_sequence_for<A...>{});
  }
  return ChargeResults(L, count);
}

template <typename R, typename... A>
int CallFunction(lua_State* L) {
  using Function = R (*)(A...);
  Function function;
  std::memcpy(&function, lua_touserdata(L, lua_upvalueindex(1)), sizeof function);
  return CallCharged<R, A...>(L, function);
}

template <typename C, typename Method, typename R, typename... A>
int CallMethod(lua_State* L) {
  struct Record {
    C* object;
    Method method;
  };
  Record record;
  std::memcpy(&record, lua_touserdata(L, lua_upvalueindex(1)), sizeof record);
  auto invoke = [&record](auto&&... arguments) -> R {
    return (record.object->*record.method)(std::forward<decltype(arguments)>(arguments)...);
  };
  return CallCharged<R, A...>(L, invoke);
}

// Stores the record in a new userdata, wraps it in a closure and sets the global.
void SetBoundGlobal(lua_State* L, const char* name, const void* record, size_t size, lua_CFunction call);

}  // namespace luabinding

template <typename R, typename... A>
void RegisterFunction(lua_State* L, const char* name, R (*function)(A...)) {
  luabinding::SetBoundGlobal(L, name, &function, sizeof function, &luabinding::CallFunction<R, A...>);
}

template <typename C, typename R, typename... A>
void RegisterFunction(lua_State* L, const char* name, C* object, R (C::*method)(A...)) {
  using Method = R (C::*)(A...);
  struct Record {
    C* object;
    Method method;
  } record{object, method};
  luabinding::SetBoundGlobal(L, name, &record, sizeof record, &luabinding::CallMethod<C, Method, R, A...>);
}

template <typename C, typename R, typename... A>
void RegisterFunction(lua_State* L, const char* name, const C* object, R (C::*method)(A...) const) {
  using Method = R (C::*)(A...) const;
  struct Record {
    const C* object;
    Method method;
  } record{object, method};
  luabinding::SetBoundGlobal(L, name, &record, sizeof record, &luabinding::CallMethod<const C, Method, R, A...>);
}
