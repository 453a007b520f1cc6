// Compiling effect expressions: Lua values into operations of the pending
// stream, in postfix order (operands first), then into the init or anim
// stream.
#include <cmath>

#include "core/base/log.h"
#include "core/particles/luaparticlesystem.h"
#include "core/particles/particlenodes.h"
#include "core/particles/particlescriptfunctions.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"
#include "core/script/script.h"

namespace {

struct TNodeType {
  const char* name;
  TParticleNodeFactory factory;
};

// Entered in this order; the first eleven are reached through CreateValue
// only, the rest get a constructor function of their name.
const TNodeType kDirectTypes[] = {
    {"assign", FAssign::Create}, {"lt", FLt::Create},       {"le", FLe::Create},         {"add", FAdd::Create},
    {"unm", FUnm::Create},       {"mul", FMul::Create},     {"div", FDiv::Create},       {"sub", FSub::Create},
    {"index", FIndex::Create},   {"vindex", FVIndex::Create}, {"newindex", FNewIndex::Create},
};
// These names can be called from scripts. fLess and fLessEqual make the same nodes as lt and le
// above, so a change to those nodes shows under both names.
const TNodeType kConstructorTypes[] = {
    {"fTimeScale", FTimeScale::Create},     {"fAge", FAge::Create},
    {"fPick", FPick::Create},               {"fSelect", FSelect::Create},
    {"fFade", FFade::Create},               {"fHsl", FHSL::Create},
    {"fOpenCycle", FOpenCycle::Create},     {"fClosedCycle", FClosedCycle::Create},
    {"fAlpha", FAlpha::Create},             {"fDebug", FDebug::Create},
    {"fDistance", FDistance::Create},       {"f2dRadius", F2dRadius::Create},
    {"f2dRotation", F2dRotation::Create},   {"fVec", FVec::Create},
    {"fRange", FRange::Create},             {"fExpire", FExpire::Create},
    {"fLess", FLt::Create},                 {"fLessEqual", FLe::Create},
};

// n has to be 1 to 4, which the callers ensure; anything else would be read as four floats. They
// pass the address of a local, so values is good only during this call.
TParticleFunctionPtr MakePush(const float* values, int n) {
  switch (n) {
    case 1: return std::make_shared<FPush<float>>(values);
    case 2: return std::make_shared<FPush<TVec2>>(values);
    case 3: return std::make_shared<FPush<TVec3>>(values);
    default: return std::make_shared<FPush<TVec4>>(values);
  }
}

}  // namespace

void TLuaParticleSystem::RegisterNodeTypes() {
  for (const TNodeType& type : kDirectTypes) RegisterNodeType(type.name, type.factory, false);
  for (const TNodeType& type : kConstructorTypes) RegisterNodeType(type.name, type.factory, true);
}

void TLuaParticleSystem::RegisterScriptFunctions(lua_State* L) { RegisterBoundFunctions(L, mBinding); }

// Registering a name again replaces its factory. Without a script state the type is still entered,
// but gets no constructor function.
void TLuaParticleSystem::RegisterNodeType(const TString& name, TParticleNodeFactory factory, bool withConstructor) {
  if (name.IsEmpty() || !factory) return;
  mNodeTypes[name] = factory;
  lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
  if (withConstructor && L) RegisterNodeConstructor(L, name);
}

TParticleFunctionPtr TLuaParticleSystem::CreateNode(const TString& name) {
  auto found = mNodeTypes.find(name);
  if (found != mNodeTypes.end()) return found->second();
  if (lua_State* L = mScript ? mScript->GetLuaState() : nullptr) {
    // The name goes to _ALERT as a value, never pasted into Lua text.
    int top = lua_gettop(L);
    lua_getglobal(L, "_ALERT");
    TString message = TString("Type not found: ") + name;
    lua_pushlstring(L, message.CStr(), static_cast<size_t>(message.ByteLength()));
    lua_pcall(L, 1, 0, 0);
    // Putting the top back drops whatever the protected call left, including its error message if
    // _ALERT is missing or fails.
    lua_settop(L, top);
  }
  return nullptr;
}

void TLuaParticleSystem::AppendOperation(TParticleFunctionPtr node, int count, const uint8_t* widths) {
  TParticleOp op;
  op.node = std::move(node);
  op.count = static_cast<uint8_t>(count);
  // Up to three widths are kept in the operation itself. Constants and member reads pass a count
  // of 0 with null widths, which this loop then never reads.
  if (count <= 3) {
    for (int k = 0; k < count; ++k) op.widths[k] = widths[k];
  } else {
    uint8_t* at = mWidthArena.data() + mWidthArenaFill;
    for (int k = 0; k < count; ++k) at[k] = widths[k];
    op.moreWidths = at;
    mWidthArenaFill = static_cast<uint8_t>(mWidthArenaFill + count);
  }
  mPendingStream.push_back(std::move(op));
  Hold(mHeldOperations, kBytesPerOperation);
}

// Appends the operations for one Lua value and returns the width of its result. Operands go in
// before their node: an expression with params {2, 5} becomes push 2, push 5, then the node with
// count 2 and widths 1 and 1. A return of 0 or -1 means there is no usable value.
int TLuaParticleSystem::CompileParam(lua_State* L, int index) {
  CheckScriptStack(L);
  // Made absolute because the pushes below move the top, and a negative index would then point at
  // something else.
  if (index < 0) index = lua_gettop(L) + index + 1;
  // All three streams count towards the limit, and the check comes before anything is appended.
  // luaL_error does not return.
  if (mPendingStream.size() + mInitStream.size() + mAnimStream.size() >= kMaxOperations)
    luaL_error(L, "CompileParam: the effect's expressions pass %d operations", static_cast<int>(kMaxOperations));
  ReserveScriptMemory(L, kBytesPerOperation);

  const int type = lua_type(L, index);
  // A string that reads as a number is taken as one here, so "2.5" is the constant 2.5. Inside an
  // array only real numbers count.
  if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, index))) {
    float value = NumberToFloat(lua_tonumber(L, index));
    AppendOperation(MakePush(&value, 1), 0, nullptr);
    return 1;
  }
  uint32_t descriptor = 0;
  if (ReadParticleMember(L, index, descriptor)) {
    auto node = std::make_shared<FGetParticleParam>(descriptor);
    // Read before the move below, which leaves node empty.
    int width = node->GetWidth();
    AppendOperation(std::move(node), 0, nullptr);
    return width;
  }
  if (type != LUA_TTABLE) return 0;

  int top = lua_gettop(L);
  lua_pushliteral(L, "cmd");
  lua_rawget(L, index);
  const bool hasCmd = !lua_isnil(L, -1);
  TString name;
  // Copied while the string is still on the Lua stack, since the pointer may not outlive it there.
  // A cmd of another type, such as a table, leaves the name empty, and the value is then compiled
  // as fVec.
  if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) name = TString(lua_tostring(L, -1));
  lua_settop(L, top);

  if (!hasCmd) {
    // An array of 1 to 4 numbers is a constant.
    const int n = static_cast<int>(lua_objlen(L, index));
    if (n > 0) ChargeScriptWork(L, static_cast<uint64_t>(n));
    // An empty table never enters the loop, so it counts as numbers and returns -1, as does one of
    // five or more numbers. In both cases nothing is appended. One element that is not a number
    // sends the table on to fVec.
    bool numbers = true;
    for (int i = 1; i <= n && numbers; ++i) {
      lua_rawgeti(L, index, i);
      numbers = lua_type(L, -1) == LUA_TNUMBER;
      lua_pop(L, 1);
    }
    if (numbers) {
      if (n < 1 || n > 4) return -1;
      float values[4];
      for (int i = 0; i < n; ++i) {
        lua_rawgeti(L, index, i + 1);
        values[i] = NumberToFloat(lua_tonumber(L, -1));
        lua_pop(L, 1);
      }
      AppendOperation(MakePush(values, n), 0, nullptr);
      return n;
    }
  }

  // An expression: its operands compiled first, by CompileParameters.
  if (name.IsEmpty()) {
    name = "fVec";
    // The table is its own operand list here, so components may be expressions as well as numbers.
    lua_pushvalue(L, index);
  } else {
    lua_pushliteral(L, "params");
    lua_rawget(L, index);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      // Missing params become an empty table, so CompileParameters is handed a table in either
      // case and count is 0.
      lua_newtable(L);
    }
  }
  const int operands = lua_gettop(L);
  const int count = static_cast<int>(lua_objlen(L, operands));
  lua_getglobal(L, "CompileParameters");
  lua_pushvalue(L, operands);
  lua_call(L, 1, 1);
  // Starts as zeros, so an operand whose width is missing or not a number keeps width 0.
  uint8_t widths[256] = {};
  if (lua_istable(L, -1)) {
    for (int i = 0; i < count && i < 255; ++i) {
      lua_rawgeti(L, -1, i + 1);
      int32_t width = 0;
      if (lua_type(L, -1) == LUA_TNUMBER && TruncToInt(lua_tonumber(L, -1), width))
        widths[i] = static_cast<uint8_t>(width);
      lua_pop(L, 1);
    }
  }
  lua_settop(L, top);

  TParticleFunctionPtr node;
  // An operation stores its operand count in one byte, so 255 is the most it can hold.
  if (count > 255) {
    WriteLog("CompileParam: %s has %d operands; 255 at most", name, count);
  } else {
    node = CreateNode(name);
  }
  // By now the operands' operations are already in the pending stream. FInvalid goes in where the
  // node would have stood, unlike the earlier return of 0 for a value of the wrong type, which
  // appends nothing.
  if (!node) {
    AppendOperation(FInvalid::Create(), 0, nullptr);
    return 0;
  }
  TString problem = node->CheckOperands(count, widths);
  // A problem is only logged; the node is appended all the same, with the widths as they came.
  if (problem.IsNotEmpty()) WriteLog("CompileParam: %s (%s): %s", name, node->GetClassName(), problem);
  int width = node->GetResultWidth(count, widths);
  AppendOperation(std::move(node), count, widths);
  return width;
}

// Appends the pending operations behind those already in target, in order, and empties the pending
// stream for the next expression. The nodes are moved rather than shared. Either stream changing
// sets mColumnsStale, since column programs are planned from a stream's operations.
void TLuaParticleSystem::MoveOperations(std::vector<TParticleOp>& target) {
  target.insert(target.end(), std::make_move_iterator(mPendingStream.begin()),
                std::make_move_iterator(mPendingStream.end()));
  mPendingStream.clear();
  mColumnsStale = true;
}

void TLuaParticleSystem::AccumulateInitStream() { MoveOperations(mInitStream); }
void TLuaParticleSystem::AccumulateAnimStream() { MoveOperations(mAnimStream); }
