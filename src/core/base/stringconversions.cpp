#include "core/base/stringconversions.h"

int StringToInt(const TString& text) { return text.ToInt(0); }

uint32_t StringFirstChar(const TString& text) { return text.CharAt(0); }

float StringToFloat(const TString& text) { return text.ToFloat(0); }

TString& CopyString(TString& result, const TString& text) {
  result = text;
  return result;
}
