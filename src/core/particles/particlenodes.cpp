/*
 * Evaluates the nodes of a particle stream. Typically an Evaluate checks the operands the context
 * points at, works the result out in a local array and hands it to PushResult, which writes it
 * over the operands; a false return ends the stream for that particle. GetResultWidth and
 * CheckOperands serve the compiler, where a width of 0 means unknown. Arithmetic, comparison and
 * cycle nodes share templates that take the varying step as a lambda. The random nodes draw from
 * one shared generator, and the cycle nodes keep a counter between evaluations.
 */
#include "core/particles/particlenodes.h"

#include <cmath>
#include <cstdint>

#include "core/base/hsl.h"
#include "core/base/random.h"
#include "core/base/stringformatter.h"
#include "core/particles/luaparticlesystem.h"

namespace {

// The source the reports of the nodes name.
const char kReportFile[] = "..\\core\\luaparticlesystem";

TRandom& Random() { return TLuaParticleSystem::GetSharedRandom(); }

// Compile-time checks: widths of 0 are unknown (a node without result, or
// one that could not be made) and are not judged.
bool Known(int count, const uint8_t* widths) {
  for (int k = 0; k < count; ++k)
    if (widths[k] == 0) return false;
  return true;
}

TString CountProblem(int count, int expected) {
  return count == expected ? TString() : FormatString("expects %d operands, has %d", expected, count);
}

TString SameWidthProblem(int count, const uint8_t* widths, int expected) {
  // Count first: with fewer than two operands widths[1] must not be read.
  if (count != expected) return CountProblem(count, expected);
  if (Known(2, widths) && widths[0] != widths[1])
    return FormatString("operands of unequal width (%d and %d)", widths[0], widths[1]);
  return TString();
}

TString ScalarProblem(int count, const uint8_t* widths, int from, int to) {
  for (int k = from; k < to && k < count; ++k)
    if (widths[k] > 1) return FormatString("operand %d is not a scalar", k + 1);
  return TString();
}

// The parameter a negative descriptor or index names; null when none.
TParticleFunction* Parameter(TParticleEvalContext& context, int64_t number) {
  if (!context.system || number < 0) return nullptr;
  const auto& parameters = context.system->GetParameters();
  if (number >= static_cast<int64_t>(parameters.size())) return nullptr;
  return parameters[static_cast<size_t>(number)].get();
}

}  // namespace

bool FGetParticleParam::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  int offset = GetOffset(), width = GetWidth();
  if (offset < 0) {
    // -1 names parameter 0, -2 parameter 1. Widened before negating, as the lowest int has no
    // positive counterpart. The parameter pushes its own result in this node's place.
    TParticleFunction* parameter = Parameter(context, -static_cast<int64_t>(offset) - 1);
    return parameter && parameter->Evaluate(state, context);
  }
  if (width < 1 || width > kParticleSlotFloats || offset + width > state.record.FloatCount()) return false;
  return context.PushResult(&state.record.At(offset), width);
}

// ---- Assignment, time, life ----

int FAssign::GetResultWidth(int, const uint8_t*) const { return 0; }
TString FAssign::CheckOperands(int count, const uint8_t*) const { return CountProblem(count, 3); }
bool FAssign::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  // Operand 0 is the value, 1 the float offset; the third is required but not read. Nothing is
  // pushed, so RunStream drops all three, matching the result width of 0.
  if (context.operandCount != 3) return false;
  int32_t offset = 0;
  int width = context.Width(0);
  // The sum is taken in 64 bits, since an offset near the top of int32_t plus the width would
  // overflow. The whole value must fit before the first float is written, so a refused assignment
  // changes nothing.
  if (!TruncToInt(context.Scalar(1), offset) || offset < 0 ||
      static_cast<int64_t>(offset) + width > state.record.FloatCount())
    return false;
  const float* value = context.Operand(0);
  for (int i = 0; i < width; ++i) state.record.At(offset + i) = value[i];
  return true;
}

int FTimeScale::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
bool FTimeScale::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  if (context.operandCount != 1) return false;
  float result[4];
  int width = context.Width(0);
  const float* x = context.Operand(0);
  // Turns a rate per second into this step's share: 30 at 20 ms gives 0.6. In the init stream time
  // is 0, so finite rates give 0.
  for (int i = 0; i < width; ++i) result[i] = x[i] * static_cast<float>(state.time) / 1000.0f;
  return context.PushResult(result, width);
}

int FAge::GetResultWidth(int, const uint8_t*) const { return 1; }
bool FAge::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  if (context.operandCount != 0) return false;
  // The value is the run's state.time in milliseconds, 0 in the init stream; nothing is added up
  // here per particle.
  float age = static_cast<float>(state.time);
  return context.PushResult(&age, 1);
}

int FExpire::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FExpire::CheckOperands(int count, const uint8_t* widths) const {
  TString problem = CountProblem(count, 1);
  return problem.IsNotEmpty() ? problem : ScalarProblem(count, widths, 0, 1);
}
bool FExpire::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  if (context.operandCount != 1 || !context.IsScalar(0)) return false;
  float result = 0.0f;
  if (context.Scalar(0) != 0.0f) {
    // Only marks the particle: the rest of the stream still runs, and StepParticles removes it
    // afterwards. Any nonzero value counts, NaN included, since NaN != 0 holds.
    state.alive = false;
    result = 1.0f;
  }
  return context.PushResult(&result, 1);
}

// ---- Vectors and arithmetic ----

int FVec::GetResultWidth(int count, const uint8_t*) const { return count >= 1 && count <= 4 ? count : 1; }
TString FVec::CheckOperands(int count, const uint8_t* widths) const {
  if (count < 1 || count > 4) return FormatString("takes 1 to 4 operands, has %d", count);
  return ScalarProblem(count, widths, 0, count);
}
bool FVec::Evaluate(TParticleState&, TParticleEvalContext& context) {
  int count = context.operandCount;
  if (count < 1 || count > 4) return false;
  float result[4];
  // Slots lie packed one after another, so scalar operands are consecutive floats from Operand(0)
  // on: three scalars become result[0] to result[2].
  for (int i = 0; i < count; ++i) result[i] = context.Operand(0)[i];
  return context.PushResult(result, count);
}

namespace {

// Applies op pairwise; widths must match, and a scalar is not spread over a vector. op runs once
// per component in order, which matters for FRange, whose op draws a random number. Four floats
// are enough for the result, because PushResult admits no wider slot.
template <typename Op>
bool Componentwise(TParticleEvalContext& context, Op op) {
  if (context.operandCount != 2 || context.Width(0) != context.Width(1)) return false;
  float result[4];
  const float *a = context.Operand(0), *b = context.Operand(1);
  int width = context.Width(0);
  for (int i = 0; i < width; ++i) result[i] = op(a[i], b[i]);
  return context.PushResult(result, width);
}

// The scalar has to be the second operand: (1, 2, 3) by 2 gives (2, 4, 6) in FMul, while 2 by (1,
// 2, 3) stops the stream.
template <typename Op>
bool ByScalar(TParticleEvalContext& context, Op op) {
  if (context.operandCount != 2 || !context.IsScalar(1)) return false;
  float result[4];
  const float* v = context.Operand(0);
  float s = context.Scalar(1);
  int width = context.Width(0);
  for (int i = 0; i < width; ++i) result[i] = op(v[i], s);
  return context.PushResult(result, width);
}

// Truth is 1 and falsehood 0, so the result can feed FExpire or serve as an FSelect index. A NaN
// operand gives 0 with both < and <=.
template <typename Op>
bool Compare(TParticleEvalContext& context, Op op) {
  if (context.operandCount != 2 || !context.IsScalar(0) || !context.IsScalar(1)) return false;
  float result = op(context.Scalar(0), context.Scalar(1)) ? 1.0f : 0.0f;
  return context.PushResult(&result, 1);
}

TString ByScalarProblem(int count, const uint8_t* widths) {
  TString problem = CountProblem(count, 2);
  return problem.IsNotEmpty() ? problem : ScalarProblem(count, widths, 1, 2);
}

TString CompareProblem(int count, const uint8_t* widths) {
  TString problem = CountProblem(count, 2);
  return problem.IsNotEmpty() ? problem : ScalarProblem(count, widths, 0, 2);
}

}  // namespace

int FAdd::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FAdd::CheckOperands(int count, const uint8_t* widths) const { return SameWidthProblem(count, widths, 2); }
bool FAdd::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return Componentwise(context, [](float a, float b) { return a + b; });
}

int FSub::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FSub::CheckOperands(int count, const uint8_t* widths) const { return SameWidthProblem(count, widths, 2); }
bool FSub::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return Componentwise(context, [](float a, float b) { return a - b; });
}

int FMul::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FMul::CheckOperands(int count, const uint8_t* widths) const { return ByScalarProblem(count, widths); }
bool FMul::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return ByScalar(context, [](float v, float s) { return v * s; });
}

int FDiv::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FDiv::CheckOperands(int count, const uint8_t* widths) const { return ByScalarProblem(count, widths); }
bool FDiv::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return ByScalar(context, [](float v, float s) { return v / s; });
}

int FUnm::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FUnm::CheckOperands(int count, const uint8_t*) const {
  return count == 1 || count == 2 ? TString() : FormatString("takes 1 or 2 operands, has %d", count);
}
bool FUnm::Evaluate(TParticleState&, TParticleEvalContext& context) {
  if (context.operandCount != 1 && context.operandCount != 2) return false;
  float result[4];
  const float* x = context.Operand(0);
  int width = context.Width(0);
  for (int i = 0; i < width; ++i) result[i] = -x[i];
  return context.PushResult(result, width);
}

int FLt::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FLt::CheckOperands(int count, const uint8_t* widths) const { return CompareProblem(count, widths); }
bool FLt::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return Compare(context, [](float a, float b) { return a < b; });
}

int FLe::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FLe::CheckOperands(int count, const uint8_t* widths) const { return CompareProblem(count, widths); }
bool FLe::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return Compare(context, [](float a, float b) { return a <= b; });
}

int FDistance::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FDistance::CheckOperands(int count, const uint8_t* widths) const {
  return SameWidthProblem(count, widths, 2);
}
bool FDistance::Evaluate(TParticleState&, TParticleEvalContext& context) {
  if (context.operandCount != 2 || context.Width(0) != context.Width(1)) return false;
  const float *a = context.Operand(0), *b = context.Operand(1);
  float sum = 0.0f;
  // Sum of squared differences over the components: (0, 0) and (3, 4) give 9 + 16 = 25, so the
  // distance is 5. Two scalars give their absolute difference.
  for (int i = 0; i < context.Width(0); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  float result = std::sqrt(sum);
  return context.PushResult(&result, 1);
}

// ---- Random values, choices, fades ----

int FRange::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FRange::CheckOperands(int count, const uint8_t* widths) const { return SameWidthProblem(count, widths, 2); }
bool FRange::Evaluate(TParticleState&, TParticleEvalContext& context) {
  // Draws anew for each component, so a vector's components vary independently. A draw of 0.25
  // between 10 and 20 gives 12.5; b may be the smaller one.
  return Componentwise(context, [](float a, float b) { return a + Random().NextFloat() * (b - a); });
}

int FPick::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FPick::CheckOperands(int count, const uint8_t*) const {
  return count >= 1 ? TString() : TString("has no operands");
}
bool FPick::Evaluate(TParticleState&, TParticleEvalContext& context) {
  int count = context.operandCount;
  if (count < 1) return false;
  // Scales a draw to an operand number: 0.7 of 3 is 2.1, so operand 2. The next line catches a
  // product that reaches count.
  int k = static_cast<int>(Random().NextDouble() * count);
  if (k >= count) k = count - 1;
  float result[4];
  std::memcpy(result, context.Operand(k), sizeof(float) * static_cast<size_t>(context.Width(k)));
  return context.PushResult(result, context.Width(k));
}

int FSelect::GetResultWidth(int, const uint8_t* widths) const { return widths[1]; }
TString FSelect::CheckOperands(int count, const uint8_t* widths) const {
  if (count < 2) return FormatString("needs an index and a value, has %d operands", count);
  return ScalarProblem(count, widths, 0, 1);
}
bool FSelect::Evaluate(TParticleState&, TParticleEvalContext& context) {
  int count = context.operandCount;
  int32_t index = 0;
  // The index counts from 0 after truncation: with 4 operands 0 to 2 are valid, 1.9 picks the
  // second value and -0.5 the first. The count is tested first because operand 0 may not exist.
  if (count < 2 || !TruncToInt(context.Scalar(0), index) || index < 0 || index > count - 2) return false;
  float result[4];
  int width = context.Width(index + 1);
  std::memcpy(result, context.Operand(index + 1), sizeof(float) * static_cast<size_t>(width));
  return context.PushResult(result, width);
}

int FFade::GetResultWidth(int, const uint8_t* widths) const { return widths[1]; }
TString FFade::CheckOperands(int count, const uint8_t* widths) const {
  if (count < 2) return FormatString("needs a time and a value, has %d operands", count);
  // Values after the first sit at odd positions from 3, behind their durations; k = 3 is reported
  // as value 2.
  for (int k = 3; k < count; k += 2)
    if (widths[k] != 0 && widths[1] != 0 && widths[k] != widths[1])
      return FormatString("value %d differs in width from the first", (k - 1) / 2 + 1);
  return TString();
}
bool FFade::Evaluate(TParticleState&, TParticleEvalContext& context) {
  int count = context.operandCount;
  if (count < 2) return false;
  // Operands run time, value, then pairs of duration and next value, and each segment passed takes
  // its duration off t. For time 1.5 followed by 0, 1, 10, 2, 20 the first segment leaves t = 0.5,
  // and 0.5 / 2 of the way from 10 to 20 gives 12.5. Past the last segment the last value holds.
  float t = context.Scalar(0);
  if (t < 0.0f) t = 0.0f;
  int width = context.Width(1);
  const float* current = context.Operand(1);
  for (int k = 2; k + 1 < count; k += 2) {
    if (context.Width(k + 1) != width) return false;
    float duration = context.Operand(k)[0];
    const float* next = context.Operand(k + 1);
    // t is not negative here, so passing the test means duration is positive and the division
    // below has a nonzero divisor. A duration of 0 jumps straight to the next value.
    if (t < duration) {
      float result[4];
      for (int i = 0; i < width; ++i) result[i] = current[i] + (t / duration) * (next[i] - current[i]);
      return context.PushResult(result, width);
    }
    t -= duration;
    current = next;
  }
  float result[4];
  std::memcpy(result, current, sizeof(float) * static_cast<size_t>(width));
  return context.PushResult(result, width);
}

namespace {

TString CycleProblem(int count, const uint8_t* widths) {
  if (count != 3) return CountProblem(count, 3);
  return SameWidthProblem(2, widths, 2);
}

// Steps from a towards b, one step per evaluation rather than per update, so successive particles
// get successive values. It uses first components only and yields a scalar. For 0, 10 and period
// 4, FOpenCycle divides by 4 and gives 0, 2.5, 5, 7.5; FClosedCycle divides by 3 and ends on 10.
// Then both start over.
template <typename Divisor>
bool Cycle(TParticleEvalContext& context, uint32_t& counter, Divisor divisor) {
  if (context.operandCount != 3 || context.Width(0) != context.Width(1)) return false;
  float a = context.Operand(0)[0], b = context.Operand(1)[0], period = context.Operand(2)[0];
  uint32_t n = counter;
  float result = a + (static_cast<float>(n) / divisor(period)) * (b - a);
  // Wraps once n + 1 reaches the period, so a period of 2.5 gives three steps: n = 0, 1, 2.
  counter = period <= static_cast<float>(n + 1) ? 0 : n + 1;
  return context.PushResult(&result, 1);
}

}  // namespace

int FOpenCycle::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FOpenCycle::CheckOperands(int count, const uint8_t* widths) const { return CycleProblem(count, widths); }
bool FOpenCycle::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return Cycle(context, counter, [](float p) { return p; });
}

int FClosedCycle::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FClosedCycle::CheckOperands(int count, const uint8_t* widths) const { return CycleProblem(count, widths); }
bool FClosedCycle::Evaluate(TParticleState&, TParticleEvalContext& context) {
  return Cycle(context, counter, [](float p) { return p - 1.0f; });
}

// ---- Colours and directions ----

int FAlpha::GetResultWidth(int, const uint8_t*) const { return 4; }
TString FAlpha::CheckOperands(int count, const uint8_t* widths) const {
  if (count != 2) return CountProblem(count, 2);
  if (widths[0] != 0 && widths[0] < 3) return TString("the colour has fewer than 3 components");
  return TString();
}
bool FAlpha::Evaluate(TParticleState&, TParticleEvalContext& context) {
  if (context.operandCount != 2 || context.Width(0) < 3) return false;
  const float* colour = context.Operand(0);
  // The colour's own fourth component, if any, is replaced, so three are enough.
  float result[4] = {colour[0], colour[1], colour[2], context.Scalar(1)};
  return context.PushResult(result, 4);
}

int FHSL::GetResultWidth(int, const uint8_t* widths) const { return widths[0]; }
TString FHSL::CheckOperands(int count, const uint8_t* widths) const {
  if (count != 1) return CountProblem(count, 1);
  if (widths[0] != 0 && widths[0] != 4) return TString("the operand is not a colour");
  return TString();
}
bool FHSL::Evaluate(TParticleState&, TParticleEvalContext& context) {
  // Unlike most nodes here, this one reports before it fails, once for each failed evaluation.
  if (context.operandCount != 1) {
    gFailureReporter->Report(
        FormatString("fHsl: Wrong number of parameters. Expecting 1, found %d", int(context.operandCount)), 347,
        kReportFile);
    return false;
  }
  if (context.Width(0) != 4) {
    gFailureReporter->Report("fHsl: Parameter not a Color() value", 353, kReportFile);
    return false;
  }
  const float* hsl = context.Operand(0);
  TColor colour = HslToRgb(hsl[0], hsl[1], hsl[2], hsl[3]);
  float result[4] = {colour.red, colour.green, colour.blue, colour.alpha};
  return context.PushResult(result, 4);
}

int F2dRadius::GetResultWidth(int, const uint8_t*) const { return 2; }
TString F2dRadius::CheckOperands(int count, const uint8_t* widths) const {
  if (count < 1) return TString("has no radius");
  if (widths[0] > 1) return TString("the radius is not a scalar");
  if (count == 2 && widths[1] != 0 && widths[1] != 2) return TString("the centre is not a Vec2");
  return TString();
}
bool F2dRadius::Evaluate(TParticleState&, TParticleEvalContext& context) {
  int count = context.operandCount;
  if (count < 1 || !context.IsScalar(0) || (count == 2 && context.Width(1) != 2)) return false;
  float r = context.Scalar(0);
  float cx = 0.0f, cy = 0.0f;
  if (count == 2) {
    cx = context.Operand(1)[0];
    cy = context.Operand(1)[1];
  }
  constexpr float kPi = 3.14159265358979323846f;
  // Only the angle is drawn, so points lie on the circle and not inside it: radius 2 around (5, 5)
  // at angle 0 gives (7, 5).
  float theta = 2.0f * kPi * Random().NextFloat();
  float result[2] = {cx + r * std::cos(theta), cy + r * std::sin(theta)};
  return context.PushResult(result, 2);
}

int F2dRotation::GetResultWidth(int, const uint8_t*) const { return 2; }
TString F2dRotation::CheckOperands(int count, const uint8_t* widths) const {
  if (count < 1) return TString("has no angle");
  return ScalarProblem(count, widths, 0, 1);
}
bool F2dRotation::Evaluate(TParticleState&, TParticleEvalContext& context) {
  if (context.operandCount < 1 || !context.IsScalar(0)) return false;
  float a = context.Scalar(0);
  // The angle is in radians and the result has length 1; FMul can scale it to a speed. Angle 0
  // gives (1, 0).
  float result[2] = {std::cos(a), std::sin(a)};
  return context.PushResult(result, 2);
}

// ---- Indexing ----

int FVIndex::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FVIndex::CheckOperands(int count, const uint8_t*) const { return CountProblem(count, 2); }
bool FVIndex::Evaluate(TParticleState&, TParticleEvalContext& context) {
  int32_t k = 0;
  if (context.operandCount != 2 || !TruncToInt(context.Scalar(1), k)) return false;
  // Indices count from 1 as in Lua, so 3 reads array element 2. Widened before subtracting, since
  // the lowest int32_t minus 1 would overflow.
  int64_t index = static_cast<int64_t>(k) - 1;
  if (index < 0 || index >= context.Width(0)) return false;
  float result = context.Operand(0)[index];
  return context.PushResult(&result, 1);
}

int FIndex::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FIndex::CheckOperands(int count, const uint8_t* widths) const {
  TString problem = CountProblem(count, 2);
  return problem.IsNotEmpty() ? problem : ScalarProblem(count, widths, 0, 2);
}
bool FIndex::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  int32_t base = 0, k = 0;
  if (context.operandCount != 2 || !context.IsScalar(0) || !context.IsScalar(1) ||
      !TruncToInt(context.Scalar(0), base) || !TruncToInt(context.Scalar(1), k))
    return false;
  int64_t index = static_cast<int64_t>(k) - 1;
  if (base < 0) {
    TParticleFunction* parameter = Parameter(context, -static_cast<int64_t>(base) - 1);
    if (!parameter) return false;
    // The width is asked for with no operands and a null array, so a node used as a parameter must
    // not read widths in GetResultWidth.
    if (index < 0 || index >= parameter->GetResultWidth(0, nullptr)) {
      gFailureReporter->Report(
          FormatString("Out of range parameter index [%d] when indexing %s", k, parameter->GetName()), 626,
          kReportFile);
      return false;
    }
    // The operands go; the parameter's value takes their place, then its
    // one component takes the value's.
    uint8_t slot = context.first;
    context.depth = slot;
    context.TakeOperands(0);
    float component = 0.0f;
    if (parameter->Evaluate(state, context)) {
      // Exactly one slot must have been pushed, and its real width is checked again, as it may
      // differ from the width promised above.
      if (context.first != slot + 1 || index >= context.stack->widths[slot]) return false;
      component = context.stack->values[context.stack->offsets[slot] + index];
    }
    context.first = slot;
    context.depth = slot;
    return context.PushResult(&component, 1);
  }
  // base % 256 keeps the low eight bits of the descriptor, taken as the float offset: 196612
  // (width 3, offset 4) gives 4, so index 2 reads float 5. The bounds that follow are the
  // record's, not the member's.
  int64_t at = static_cast<int64_t>(base % 256) + index;
  if (at < 0 || at >= state.record.FloatCount()) {
    gFailureReporter->Report(FormatString("Out of range parameter index [%d]", k), 652, kReportFile);
    return false;
  }
  float result = state.record.At(static_cast<int32_t>(at));
  return context.PushResult(&result, 1);
}

int FNewIndex::GetResultWidth(int, const uint8_t*) const { return 1; }
TString FNewIndex::CheckOperands(int count, const uint8_t* widths) const {
  TString problem = CountProblem(count, 3);
  return problem.IsNotEmpty() ? problem : ScalarProblem(count, widths, 0, 3);
}
bool FNewIndex::Evaluate(TParticleState& state, TParticleEvalContext& context) {
  int32_t base = 0, k = 0;
  if (context.operandCount != 3 || !context.IsScalar(0) || !context.IsScalar(1) || !context.IsScalar(2) ||
      !TruncToInt(context.Scalar(0), base) || !TruncToInt(context.Scalar(1), k) || base < 0)
    return false;
  // Same place as in FIndex: offset 4 and index 2 give float 5. The additions run in 64 bits from
  // the left, so k - 1 cannot overflow.
  int64_t at = static_cast<int64_t>(base % 256) + k - 1;
  if (at < 0 || at >= state.record.FloatCount()) return false;
  float value = context.Scalar(2);
  state.record.At(static_cast<int32_t>(at)) = value;
  // The stored value is also the result, so this node leaves a slot on the stack where FAssign
  // leaves none.
  return context.PushResult(&value, 1);
}

// ---- Diagnostics ----

int FDebug::GetResultWidth(int, const uint8_t*) const { return 0; }
bool FDebug::Evaluate(TParticleState&, TParticleEvalContext& context) {
  // Prints each operand as (1.000000,2.000000), with one report per evaluation. Nothing is pushed,
  // so the operands vanish from the stack.
  std::string text;
  for (int k = 0; k < context.operandCount; ++k) {
    text += "(";
    for (int i = 0; i < context.Width(k); ++i) {
      if (i) text += ",";
      text += TString::Format("%f", static_cast<double>(context.Operand(k)[i])).CStr();
    }
    text += ") ";
  }
  gFailureReporter->Report(FormatString("Particle Values: %s", TString(text)));
  return true;
}

int FInvalid::GetResultWidth(int, const uint8_t*) const { return 0; }
// At run time the stream stops here, before any later operation writes to the particle. The result
// width of 0 keeps the compile-time width checks of nodes fed by this one quiet.
bool FInvalid::Evaluate(TParticleState&, TParticleEvalContext&) { return false; }
