#pragma once
// The two values an effect sprite feeds its particle effect: its screen
// position ("dLocus") and its up direction ("dUp"), as particle-expression
// nodes that push the vector they hold.
#include "core/base/mathtypes.h"
#include "core/particles/particlefunction.h"

template <typename Node>
class TEmitterVector : public TParticleFunction {
 public:
  static TParticleFunctionPtr Create() { return std::make_shared<Node>(); }
  static TClassId ClassId() { return reinterpret_cast<TClassId>(&Node::Create); }
  TString GetClassName() const override { return Node::kClassName; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TParticleFunction::IsKindOf(id); }
  int GetResultWidth(int, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override {
    const float values[2] = {mValue.x, mValue.y};
    return context.PushResult(values, 2);
  }
  void SetValue(const TVec2& value) { mValue = value; }
  const TVec2& GetValue() const { return mValue; }

 protected:
  explicit TEmitterVector(const TVec2& value) : mValue(value) {}

 private:
  TVec2 mValue;
};

class TEmitterLocus : public TEmitterVector<TEmitterLocus> {
 public:
  static constexpr const char* kClassName = "TEmitterLocus";
  TEmitterLocus() : TEmitterVector(TVec2(400, 300)) {}
};

class TEmitterUp : public TEmitterVector<TEmitterUp> {
 public:
  static constexpr const char* kClassName = "TEmitterUp";
  TEmitterUp() : TEmitterVector(TVec2(0, -1)) {}
};
