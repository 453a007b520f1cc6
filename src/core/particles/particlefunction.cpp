/*
 * Gives the node base class its defaults, turns slot widths into running float offsets for stacks
 * and records, and sends failure reports to the log through a replaceable reporter.
 */
#include "core/particles/particlefunction.h"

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
    // Builds on offsets[start], which must already be right: widths 3 and 1 from offset 0 give 0,
    // 3, 4.
    offsets[start + k + 1] = offsets[start + k] + widths[start + k];
  }
  count = start + n;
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
