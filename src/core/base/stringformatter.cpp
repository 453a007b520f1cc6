/*
 * Renders printf-style formats one conversion at a time. Run loops over NextConversion, which has
 * ParseConversion find and classify the next conversion, then appends the literal text before it
 * and moves the scan position past it. FormatArg picks a rendering from that class and the
 * argument's type; numbers and text then pass through ParseSafe, which decides what part of the
 * conversion reaches the C library. Position, argument counter and output stay in the formatter
 * between calls, so each format needs a new one.
 */
#include "core/base/stringformatter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/base/stringconversions.h"

namespace {

// Must hold the same letters as the check at the end of ParseSafe: a letter added only here would
// be found as a conversion but then printed as literal text.
const TString& Terminators() {
  static const TString terminators("cdieEfgGosuxXpn");
  return terminators;
}

// Casting a NaN or an out-of-range double to int is undefined, so those cases are settled before
// the cast: NaN gives 0, 3e9 gives 2147483647, and -2.9 truncates to -2.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The parts of one conversion that may safely reach the C library: flags,
// width, precision and the terminator. Length modifiers are chosen from the
// argument actually passed, never taken from the format, and anything else
// ("*", "$", "%n", a width or precision above 1,024) makes the conversion
// print as literal text.
struct SafeConversion {
  std::string head;       // "%", flags, width, precision
  std::string modifiers;  // as written
  char terminator = 0;
  bool valid = false;
};

// Widths and precisions above this come only from broken or hostile formats;
// the C library would allocate (or overflow) for them.
constexpr int kMaxFieldSize = 1024;

// Copies a run of digits; false when its value is above kMaxFieldSize.
bool CopyFieldSize(const char*& p, std::string& out) {
  // Checked after every digit, so value never passes 10249 and cannot overflow however long the
  // run is. No digits at all counts as success, since width and precision are optional.
  int value = 0;
  for (; *p >= '0' && *p <= '9'; out += *p++) {
    value = value * 10 + (*p - '0');
    if (value > kMaxFieldSize) return false;
  }
  return true;
}

// Reads the parts in their printf order and returns with valid still false at the first one that
// does not fit. "%-08.3lld" gives head "%-08.3", modifiers "ll" and terminator 'd'; "%*d" stops at
// the star and is rejected.
SafeConversion ParseSafe(const TString& conversion) {
  SafeConversion out;
  const char* p = conversion.CStr();
  if (*p != '%') return out;
  out.head = *p++;
  while (*p && std::strchr("-+ #0'", *p)) out.head += *p++;
  if (!CopyFieldSize(p, out.head)) return out;
  if (*p == '.') {
    out.head += *p++;
    if (!CopyFieldSize(p, out.head)) return out;
  }
  while (*p && std::strchr("hlLqjztw", *p)) out.modifiers += *p++;
  // Exactly one character, a terminator, must be left. The null test comes first because strchr
  // also matches the string's closing null.
  if (!*p || p[1] != 0 || !std::strchr("cdieEfgGosuxXpn", *p)) return out;
  out.terminator = *p;
  out.valid = out.terminator != 'n';  // "%n" writes through a pointer
  return out;
}

}  // namespace

// ---- parsing the format ----------------------------------------------------

bool TStringFormatter::ParseConversion(const TString& format) {
  // Works on a local position: skipped "%%" pairs stay in the literal text that NextConversion
  // copies and unescapes.
  int32_t at = mScanPosition;
  for (;;) {
    int32_t percent = format.FindChar('%', 0, at);
    if (percent < 0) return false;
    uint32_t next = format.CharAt(percent + 1);
    if (next == '%') {  // an escaped percent sign
      at = percent + 2;
      continue;
    }
    // A positional mark such as "%2%" acts as "%s" and leaves the automatic counter alone, so in
    // "%2% %s" the "%s" still takes the first argument.
    if (next >= '0' && next <= '9' && format.CharAt(percent + 2) == '%') {
      mArgumentIndex = static_cast<int32_t>(next - '0');
      mConversion = "%s";
      mClass = kText;
      mConversionStart = percent;
      mConversionEnd = percent + 2;
      return true;
    }
    // Runs to the nearest terminator letter, whatever lies between. "%5y d" is therefore one
    // conversion, which uses up an argument number and is later printed as written.
    int32_t end = format.FindFirstOf(Terminators(), percent);
    if (end < 0) return false;
    mConversion = format.Substr(percent, end - percent + 1);
    switch (format.CharAt(end)) {
      case 's': mClass = kText; break;
      case 'c': mClass = kCharacter; break;
      case 'e': case 'E': case 'f': case 'g': case 'G':
        mClass = (end > percent + 1 && format.CharAt(end - 1) == 'L') ? kLongFloating : kFloating;
        break;
      default: mClass = kInteger; break;
    }
    mArgumentIndex = mNextAutomaticIndex++;
    mConversionStart = percent;
    mConversionEnd = end;
    return true;
  }
}

bool TStringFormatter::NextConversion(const TString& format) {
  int32_t from = mScanPosition;
  if (ParseConversion(format)) {
    // Only literal text is unescaped, so a "%%" inside an argument's value is kept.
    mOutput += UnescapePercentSigns(format.Substr(from, mConversionStart - from));
    mScanPosition = mConversionEnd + 1;
    return true;
  }
  // mConversionEnd starts at -1, so a format without conversions is copied whole from position 0.
  // Another call after false would append this tail again.
  mOutput += UnescapePercentSigns(format.Substr(mConversionEnd + 1));
  return false;
}

// The arguments may hold pointers to the caller's strings, which must stay alive until this
// returns.
TString TStringFormatter::Run(const TString& format, std::initializer_list<TFormatArg> args) {
  while (NextConversion(format)) {
    if (args.size() == 0) {
      // Copied from the format rather than from mConversion, which holds "%s" for a positional
      // mark.
      mOutput += format.Substr(mConversionStart, mConversionEnd - mConversionStart + 1);
      continue;
    }
    // Argument numbers count from 1. One outside the list falls back to the first argument: with
    // two arguments, "%5%" renders args.begin()[0].
    size_t index = (mArgumentIndex >= 1 && static_cast<size_t>(mArgumentIndex) <= args.size())
                       ? static_cast<size_t>(mArgumentIndex) - 1
                       : 0;
    mOutput += FormatArg(args.begin()[index]);
  }
  return mOutput;
}

// ---- rendering one argument --------------------------------------------------

TString TStringFormatter::FormatInteger(int64_t value, bool wide) const {
  SafeConversion c = ParseSafe(mConversion);
  if (!c.valid) return mConversion;
  if (c.terminator == 'p') {
    return TString::Format((c.head + 'p').c_str(), reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
  }
  // The length modifier has to match the type passed here, so "ll" replaces whatever the format
  // had.
  if (wide) return TString::Format((c.head + "ll" + c.terminator).c_str(), static_cast<long long>(value));
  // "h" and "hh" survive because they still take an int and only narrow it: "%hhu" prints 300 as
  // 44. Others would expect a wider argument, so "%ld" becomes "%d".
  std::string modifiers = (c.modifiers == "h" || c.modifiers == "hh") ? c.modifiers : "";
  return TString::Format((c.head + modifiers + c.terminator).c_str(), static_cast<int>(value));
}

TString TStringFormatter::FormatFloating(double value) const {
  SafeConversion c = ParseSafe(mConversion);
  if (!c.valid) return mConversion;
  // 'L' and the long double cast belong together; one without the other would make the C library
  // misread the argument.
  if (mClass == kLongFloating)
    return TString::Format((c.head + 'L' + c.terminator).c_str(), static_cast<long double>(value));
  return TString::Format((c.head + c.terminator).c_str(), value);
}

TString TStringFormatter::FormatText(const TString& value) const {
  SafeConversion c = ParseSafe(mConversion);
  if (!c.valid) return mConversion;
  if (c.head == "%") return value;  // nothing to pad or cut
  // Written modifiers are dropped, since "%ls" would expect wide characters. Width and precision
  // still apply: "%.3s" cuts "engine" to "eng".
  return TString::Format((c.head + 's').c_str(), value.CStr());
}

// Values outside 1 to 0x10FFFF give an empty result. The conversion's flags and width are not
// consulted.
TString TStringFormatter::FormatCharacter(int64_t codePoint) const {
  if (codePoint <= 0 || codePoint > 0x10FFFF) return {};
  return TString(static_cast<int>(codePoint));
}

TString TStringFormatter::FormatArg(const TString& value) const {
  switch (mClass) {
    case kCharacter: return FormatCharacter(StringFirstChar(value));
    case kInteger: return FormatInteger(StringToInt(value), false);
    case kFloating:
    case kLongFloating: return FormatFloating(StringToFloat(value));
    default: {
      TString copy;
      return FormatText(CopyString(copy, value));
    }
  }
}

// Unlike a TString, a C string under an integer or floating conversion gives its address, not the
// number in its text. Null prints as empty text.
TString TStringFormatter::FormatArg(const char* value) const {
  auto address = static_cast<int64_t>(reinterpret_cast<uintptr_t>(value));
  switch (mClass) {
    case kCharacter: return FormatCharacter(value ? DecodeUtf8(value) : 0);
    case kInteger: return FormatInteger(address, true);
    case kFloating:
    case kLongFloating: return FormatFloating(static_cast<double>(reinterpret_cast<uintptr_t>(value)));
    default: return FormatText(TString(value ? value : ""));
  }
}

TString TStringFormatter::FormatArg(int value) const {
  switch (mClass) {
    case kCharacter: return FormatCharacter(value);
    case kInteger: return FormatInteger(value, false);
    case kFloating:
    case kLongFloating: return FormatFloating(value);
    // Made into decimal text first, so the conversion's width and precision apply to that text:
    // "%5s" pads 42 with three spaces.
    default: return FormatText(TString::Format("%d", value));
  }
}

TString TStringFormatter::FormatArg(unsigned int value) const {
  switch (mClass) {
    case kCharacter: return FormatCharacter(value);
    case kInteger: return FormatInteger(value, false);
    case kFloating:
    case kLongFloating: return FormatFloating(value);
    default: return FormatText(TString::Format("%u", value));
  }
}

TString TStringFormatter::FormatArg(unsigned long value) const {
  switch (mClass) {
    case kCharacter: return FormatCharacter(static_cast<int64_t>(value));
    case kInteger: return FormatInteger(static_cast<int64_t>(value), true);
    case kFloating:
    // Converted from the unsigned value, as going through int64_t would turn large ones negative.
    case kLongFloating: return FormatFloating(static_cast<double>(value));
    default: return FormatText(TString::Format("%lu", value));
  }
}

TString TStringFormatter::FormatArg(float value) const {
  switch (mClass) {
    case kCharacter: return FormatCharacter(TruncateToInt(value));
    // Drops the fraction, so "%d" prints 2.9 as 2.
    case kInteger: return FormatInteger(TruncateToInt(value), false);
    case kFloating:
    case kLongFloating: return FormatFloating(value);
    default: return FormatText(FloatToString(value));
  }
}

TString TStringFormatter::FormatArg(const void* value) const {
  auto address = static_cast<int64_t>(reinterpret_cast<uintptr_t>(value));
  switch (mClass) {
    case kCharacter: return TString('#');
    case kInteger: return FormatInteger(address, true);
    case kFloating:
    case kLongFloating: return FormatFloating(static_cast<double>(reinterpret_cast<uintptr_t>(value)));
    default: return FormatText(GetPointerId(value));
  }
}

TString TStringFormatter::FormatArg(const TFormatArg& value) const {
  switch (value.GetKind()) {
    case TFormatArg::Kind::String: return FormatArg(value.AsString());
    case TFormatArg::Kind::CString: return FormatArg(value.AsCString());
    case TFormatArg::Kind::Int: return FormatArg(static_cast<int>(value.AsInt()));
    case TFormatArg::Kind::UInt: return FormatArg(static_cast<unsigned int>(value.AsUInt()));
    case TFormatArg::Kind::ULong: return FormatArg(static_cast<unsigned long>(value.AsUInt()));
    case TFormatArg::Kind::Float: {
      // Keeps a double's full precision: "%.10f" prints 0.1 as 0.1000000000, where the float
      // overload would give 0.1000000015.
      if (mClass == kFloating || mClass == kLongFloating) return FormatFloating(value.AsFloat());
      return FormatArg(static_cast<float>(value.AsFloat()));
    }
    case TFormatArg::Kind::Pointer: return FormatArg(value.AsPointer());
    // Handled in place because an int64_t matches no FormatArg overload exactly and the call would
    // be ambiguous.
    case TFormatArg::Kind::Long: {
      int64_t v = value.AsInt();
      switch (mClass) {
        case kCharacter: return FormatCharacter(v);
        case kInteger: return FormatInteger(v, true);
        case kFloating:
        case kLongFloating: return FormatFloating(static_cast<double>(v));
        default: return FormatText(TString::Format("%lld", static_cast<long long>(v)));
      }
    }
  }
  return {};
}

// ---- free functions ----------------------------------------------------------

TString FormatStringList(const TString& format, std::initializer_list<TFormatArg> args) {
  TStringFormatter formatter;
  return formatter.Run(format, args);
}

TString UnescapePercentSigns(const TString& text) {
  TString result(text);
  result.Replace("%%", "%", kFindAll);
  return result;
}

TString FloatToString(float value) { return TString::Format("%f", static_cast<double>(value)); }

TString GetPointerId(const void* pointer) {
  if (!pointer) return "[null]";
  return TString::Format("[%lx]", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer)));
}
