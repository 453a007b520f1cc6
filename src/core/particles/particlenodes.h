#pragma once
// The particle expression nodes. Operands are numbered from 0; w is the width
// of operand 0. Each node refuses (returns false) operands it cannot work
// on: wrong count, unequal widths where it combines two values, indexes
// outside a value, the record or the bound parameters, and a full stack.
#include <cstdint>
#include <cstring>

#include "core/base/mathtypes.h"
#include "core/particles/particlefunction.h"

// What every node class shares: its identity (its factory), its class name
// and the kind test.
template <typename Node>
class TParticleNode : public TParticleFunction {
 public:
  static TParticleFunctionPtr Create() { return std::make_shared<Node>(); }
  static TClassId ClassId() { return reinterpret_cast<TClassId>(&Node::Create); }
  TString GetClassName() const override { return Node::kClassName; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); }
};

#define QZ_PARTICLE_NODE(Name, ...)                                                  \
  class Name : public TParticleNode<Name> {                                          \
   public:                                                                           \
    static constexpr const char* kClassName = #Name;                                 \
    int GetResultWidth(int count, const uint8_t* widths) const override;             \
    bool Evaluate(TParticleState& state, TParticleEvalContext& context) override;    \
    __VA_ARGS__                                                                      \
  };

#define QZ_PARTICLE_CHECK TString CheckOperands(int count, const uint8_t* widths) const override;

// A constant of 1 to 4 floats (T is float, TVec2, TVec3 or TVec4).
template <typename T>
class FPush : public TParticleFunction {
 public:
  static constexpr int kWidth = static_cast<int>(sizeof(T) / sizeof(float));
  explicit FPush(const float* values) { std::memcpy(mValues, values, sizeof mValues); }
  int GetResultWidth(int, const uint8_t*) const override { return kWidth; }
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override {
    return context.PushResult(mValues, kWidth);
  }
  const float* GetValues() const { return mValues; }

 private:
  float mValues[kWidth];
};

// A member of the particle (offset >= 0) or a bound parameter (offset -1 for
// the first, -2 for the second, ...). The descriptor: offset in the low 16
// bits (signed), width in the high 16.
class FGetParticleParam : public TParticleFunction {
 public:
  explicit FGetParticleParam(uint32_t descriptor) : mDescriptor(descriptor) {}
  int GetResultWidth(int, const uint8_t*) const override { return GetWidth(); }
  bool Evaluate(TParticleState& state, TParticleEvalContext& context) override;
  int GetOffset() const { return static_cast<int16_t>(mDescriptor & 0xFFFF); }
  int GetWidth() const { return static_cast<int>(mDescriptor >> 16); }

 private:
  uint32_t mDescriptor;
};

QZ_PARTICLE_NODE(FAssign, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FTimeScale)
QZ_PARTICLE_NODE(FAge)
QZ_PARTICLE_NODE(FExpire, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FVec, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FAdd, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FSub, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FMul, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FDiv, QZ_PARTICLE_CHECK)
// LuaJIT hands the unary minus its operand twice: one or two operands, the
// first negated.
QZ_PARTICLE_NODE(FUnm, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FLt, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FLe, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FDistance, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FRange, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FPick, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FSelect, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FFade, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FAlpha, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FHSL, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(F2dRadius, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(F2dRotation, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FVIndex, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FIndex, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FNewIndex, QZ_PARTICLE_CHECK)
QZ_PARTICLE_NODE(FDebug)
// What the compiler puts where a node could not be made (an unknown type,
// too many operands): it always fails, so the operands below it are never
// taken for something else.
QZ_PARTICLE_NODE(FInvalid)

// The cycles count steps in the node itself: one counter shared by every
// particle and both streams that run the node.
QZ_PARTICLE_NODE(FOpenCycle, QZ_PARTICLE_CHECK uint32_t counter = 0;)
QZ_PARTICLE_NODE(FClosedCycle, QZ_PARTICLE_CHECK uint32_t counter = 0;)

#undef QZ_PARTICLE_NODE
#undef QZ_PARTICLE_CHECK
