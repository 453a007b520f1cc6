#include "core/particles/particlefunction.h"

#include <cmath>
#include <cstring>

#include "core/base/log.h"

namespace {

TParticleFunctionPtr MakeNothing() { return nullptr; }

}  // namespace

TClassId TParticleFunction::ClassId() { return reinterpret_cast<TClassId>(&MakeNothing); }

TString TParticleFunction::CheckOperands(int, const uint8_t*) const { return TString(); }

bool TParticleStack::SetWidths(int start, const uint8_t* newWidths, int n) {
  if (start < 0 || n < 0 || start + n > capacity || start + n > 255) return false;
  for (int k = 0; k < n; ++k) {
    if (widths != newWidths) widths[start + k] = newWidths[k];
    offsets[start + k + 1] = offsets[start + k] + widths[start + k];
  }
  count = start + n;
  return true;
}

bool TParticleEvalContext::PushResult(const float* floats, int n) {
  if (n < 1 || n > kParticleSlotFloats || first >= capacity || first >= kParticleStackSlots) return false;
  stack->widths[first] = static_cast<uint8_t>(n);
  stack->offsets[first + 1] = stack->offsets[first] + n;
  std::memmove(stack->values + stack->offsets[first], floats, sizeof(float) * static_cast<size_t>(n));
  first = static_cast<uint8_t>(first + 1);
  depth = first;
  return true;
}

bool TruncToInt(double value, int32_t& out) {
  if (!std::isfinite(value)) return false;
  double whole = std::trunc(value);
  if (whole < -2147483648.0 || whole > 2147483647.0) return false;
  out = static_cast<int32_t>(whole);
  return true;
}

void TFailure::Report(const TString& message, int line, const TString& file) {
  WriteLog("%s(%d): %s", file, line, message);
}

void TFailure::Report(const TString& message) { WriteLog(message); }

namespace {
TFailure gDefaultFailure;
}  // namespace

TFailure* gFailureReporter = &gDefaultFailure;
