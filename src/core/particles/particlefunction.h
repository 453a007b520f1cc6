#pragma once
// The particle expression machine: TParticleFunction, the base of every node
// an effect's expressions compile to; TParticleOp, one operation of a
// compiled stream; TParticleStack, a value stack that is also the layout of a
// particle record; the state and context a node evaluates with; and
// TFailure, where nodes report what went wrong (they never throw).
//
// A node takes its operands from the top of the working stack and replaces
// them with its result (one to four floats), or writes into the particle.
// Every node checks its operands and the bounds of the record and the stack
// before it reads or writes; a node that cannot run returns false, which
// skips the rest of the stream for that particle.
#include <cassert>
#include <cstdint>
#include <memory>

#include "core/assets/asset.h"
#include "core/base/tstring.h"

class TLuaParticleSystem;
struct TParticleState;
struct TParticleEvalContext;

// Slots of the working stack, and floats in one slot at most.
constexpr int kParticleStackSlots = 255;
constexpr int kParticleSlotFloats = 4;

class TParticleFunction {
 public:
  // The base's identity: a factory that makes nothing.
  static TClassId ClassId();

  TParticleFunction() = default;
  virtual ~TParticleFunction() = default;
  TParticleFunction(const TParticleFunction&) = delete;
  TParticleFunction& operator=(const TParticleFunction&) = delete;

  virtual TString GetClassName() const { return "TParticleFunction"; }
  virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
  virtual bool CheckKindOf(TClassId id) const { return IsKindOf(id); }
  // Called by nobody; kept for nodes that want a hook.
  virtual void Prepare() {}
  // The result's width in floats for these operand widths (0: no result);
  // compile time only.
  virtual int GetResultWidth(int count, const uint8_t* widths) const = 0;
  // Problems the compiler can see in the operand widths; empty when none.
  // The node still checks at run time.
  virtual TString CheckOperands(int count, const uint8_t* widths) const;
  // false stops the stream for this particle.
  virtual bool Evaluate(TParticleState& state, TParticleEvalContext& context) = 0;

  const TString& GetName() const { return mName; }
  void SetName(const TString& name) { mName = name; }

 private:
  TString mName;
};

using TParticleFunctionPtr = std::shared_ptr<TParticleFunction>;
using TParticleNodeFactory = TParticleFunctionPtr (*)();

// One operation of a stream.
struct TParticleOp {
  TParticleFunctionPtr node;
  // The operand widths the compiler saw: up to three here, longer lists in
  // the system's width arena (overwritten as it wraps; only the compiler
  // reads them, right after the operation is made).
  uint8_t widths[3] = {0, 0, 0};
  const uint8_t* moreWidths = nullptr;
  uint8_t count = 0;
};

// A value stack of slots of one to four floats, or the layout of a particle
// record (slots are its members).
struct TParticleStack {
  float* values = nullptr;
  uint8_t* widths = nullptr;
  int32_t offsets[256] = {};
  int32_t count = 0;
  int32_t capacity = 0;

  // Slots start .. start + n - 1 get the widths; count becomes start + n.
  // false (nothing changed) when that passes the capacity or the offsets.
  bool SetWidths(int start, const uint8_t* newWidths, int n);
  // Floats in the slots in use.
  int32_t FloatCount() const { return offsets[count]; }
  // A float of the stack or record; the index is checked in debug builds.
  float& At(int32_t index) {
    assert(index >= 0 && index < FloatCount());
    return values[index];
  }
};

struct TParticleState {
  TParticleStack record;
  uint32_t time = 0;  // the update's milliseconds; 0 in the init stream
  bool alive = true;
};

struct TParticleEvalContext {
  TLuaParticleSystem* system = nullptr;
  TParticleStack* stack = nullptr;
  uint8_t first = 0;
  uint8_t depth = 0;
  int32_t capacity = kParticleStackSlots;
  uint8_t operandCount = 0;

  // The top n slots become the operands; false when fewer are in use.
  bool TakeOperands(int n) {
    if (n > depth) return false;
    first = static_cast<uint8_t>(depth - n);
    operandCount = static_cast<uint8_t>(n);
    return true;
  }
  // Replaces the operands with the result (1 to 4 floats); false when the
  // stack is full or n is out of range.
  bool PushResult(const float* floats, int n) {
    if (n < 1 || n > kParticleSlotFloats || first >= capacity || first >= kParticleStackSlots) return false;
    stack->widths[first] = static_cast<uint8_t>(n);
    const int32_t start = stack->offsets[first];
    stack->offsets[first + 1] = start + n;
    // Forward: the result slot never lies after its source.
    float* out = stack->values + start;
    for (int i = 0; i < n; ++i) out[i] = floats[i];
    first = static_cast<uint8_t>(first + 1);
    depth = first;
    return true;
  }

  // Operand k (0 .. operandCount - 1) of the current node.
  const float* Operand(int k) const { return stack->values + stack->offsets[first + k]; }
  int Width(int k) const { return stack->widths[first + k]; }
  bool IsScalar(int k) const { return Width(k) == 1; }
  float Scalar(int k) const { return Operand(k)[0]; }
};

// Truncation toward zero that refuses values with no integer (NaN, infinite
// or beyond 32 bits), so no float-to-int conversion is ever undefined.
inline bool TruncToInt(double value, int32_t& out) {
  // Written so that NaN fails both comparisons.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// The failure reporter: one log line per report.
class TFailure {
 public:
  virtual ~TFailure() = default;
  // "%s(%d): %s" with file, line and message.
  virtual void Report(const TString& message, int line, const TString& file);
  virtual void Report(const TString& message);
};

// The reporter in use; a default one from program start.
extern TFailure* gFailureReporter;
