/*
 * Turns the loosely typed values of a window description into C++ types. Each typed getter fetches
 * a TStyleValue through the virtual Find and switches on its type; nil selects the caller's
 * default, while a value of an unsuitable type gives zero, empty or false instead. TMapWindowStyle
 * supplies Find from a map in which a later value for a key replaces the earlier one.
 */
#include "core/windows/windowstyle.h"

#include <cstdlib>

#include "core/base/log.h"

namespace {

// A string as Lua reads it as a number: decimal or hexadecimal, blanks around.
bool StringToNumber(const TString& text, double& out) {
  const char* s = text.CStr();
  char* end = nullptr;
  double value = std::strtod(s, &end);
  if (end == s) return false;
  // Covers a strtod that stops at the x: "0x10" first reads as 0, then is read again from the
  // start as 16. For "5x" the second reading stops at the x too, so the text is refused below.
  if (*end == 'x' || *end == 'X') value = static_cast<double>(std::strtoul(s, &end, 16));
  while (*end == ' ' || (*end >= '\t' && *end <= '\r')) ++end;
  if (*end != 0) return false;
  out = value;
  return true;
}

}  // namespace

double TWindowStyle::GetNumber(const TString& key, double defaultValue) const {
  TStyleValue value = Find(key);
  double number = 0;
  switch (value.type) {
    case TStyleValue::kNil: return defaultValue;
    case TStyleValue::kNumber: return value.number;
    case TStyleValue::kString: return StringToNumber(value.text, number) ? number : 0;
    default: return 0;
  }
}

int TWindowStyle::GetInt(const TString& key, int defaultValue) const {
  double number = GetNumber(key, defaultValue);
  // Out-of-range values (and NaN) would be undefined to convert.
  if (!(number > -2147483649.0 && number < 2147483648.0)) return 0;
  // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(number);
}

TString TWindowStyle::GetString(const TString& key, const TString& defaultValue) const {
  TStyleValue value = Find(key);
  switch (value.type) {
    case TStyleValue::kNil: return defaultValue;
    case TStyleValue::kString: return value.text;
    // Whole numbers come out without a decimal point, so 3.0 reads as "3".
    case TStyleValue::kNumber: return TString::Format("%.14g", value.number);
    default: return TString();
  }
}

bool TWindowStyle::GetBool(const TString& key, bool defaultValue) const {
  TStyleValue value = Find(key);
  switch (value.type) {
    case TStyleValue::kNil: return defaultValue;
    case TStyleValue::kBoolean: return value.boolean;
    case TStyleValue::kNumber: return value.number != 0;
    case TStyleValue::kString:
      WriteLog("PopBool used on lua string %s", value.text);
      return false;
    default:
      WriteLog("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)",
               static_cast<int>(value.type));
      return false;
  }
}

TMapWindowStyle::TMapWindowStyle(std::initializer_list<std::pair<const char*, TStyleValue>> values) {
  for (const auto& [key, value] : values) mValues[key] = value;
}

TMapWindowStyle& TMapWindowStyle::Set(const TString& key, const TStyleValue& value) {
  mValues[std::string(key.View())] = value;
  return *this;
}

TStyleValue TMapWindowStyle::Find(const TString& key) const {
  auto it = mValues.find(std::string(key.View()));
  // A default TStyleValue is kNil, which is what makes the getters fall back to their defaults.
  return it == mValues.end() ? TStyleValue() : it->second;
}
