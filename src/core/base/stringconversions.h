#pragma once
// How an engine string passed to a printf-style conversion gives its value:
// a character conversion takes the first code point, an integer conversion
// the integer its text starts with, a floating one the number its text
// starts with, and every other conversion a copy of the text. Empty strings
// give 0 (and an empty copy).
#include <cstdint>

#include "core/base/tstring.h"

// The integer the text starts with, by the C atoi rules ("12abc" is 12, "abc" 0).
int StringToInt(const TString& text);
// The integer the text starts with, held to the 32-bit range instead of
// wrapping; 0 for null or no number.
int32_t StringToClampedInt(const char* text);
// The first code point, or 0.
uint32_t StringFirstChar(const TString& text);
// The number the text starts with, by the C atof rules, as a float.
float StringToFloat(const TString& text);
// A copy into result (sharing the text, as every copy does); answers result.
TString& CopyString(TString& result, const TString& text);
