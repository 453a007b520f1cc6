/*
 * Reads numbers and characters from text, mostly by handing the work to TString.
 */
#include "core/base/stringconversions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

int StringToInt(const TString& text) { return text.ToInt(0); }

int32_t StringToClampedInt(const char* text) {
  if (!text) return 0;
  // Parsed as long long so that the excess is still there to clamp: "3000000000" gives 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

uint32_t StringFirstChar(const TString& text) { return text.CharAt(0); }

float StringToFloat(const TString& text) { return text.ToFloat(0); }

TString& CopyString(TString& result, const TString& text) {
  result = text;
  return result;
}
