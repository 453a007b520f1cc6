#pragma once
// Typed printf-style formatting: FormatString("%s has %d", name, count).
// Each conversion takes one argument, in order or by a positional mark "%1%"
// (one digit between percent signs). The argument is rendered by the class of
// the conversion and its own type, so "%s" prints a number and "%d" a string's
// integer value.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "core/base/tstring.h"

// One argument of a formatting run.
class TFormatArg {
 public:
  enum class Kind { String, CString, Int, UInt, ULong, Long, Float, Pointer };

  TFormatArg(const TString& v) : mKind(Kind::String), mString(&v) {}
  TFormatArg(const char* v) : mKind(Kind::CString), mCString(v) {}
  TFormatArg(char* v) : mKind(Kind::CString), mCString(v) {}
  TFormatArg(const std::string& v) : mKind(Kind::CString), mCString(v.c_str()) {}
  TFormatArg(int v) : mKind(Kind::Int), mInt(v) {}
  TFormatArg(unsigned int v) : mKind(Kind::UInt), mUInt(v) {}
  TFormatArg(unsigned long v) : mKind(Kind::ULong), mUInt(v) {}
  TFormatArg(unsigned long long v) : mKind(Kind::ULong), mUInt(v) {}
  TFormatArg(long v) : mKind(Kind::Long), mInt(v) {}
  TFormatArg(long long v) : mKind(Kind::Long), mInt(v) {}
  TFormatArg(float v) : mKind(Kind::Float), mFloat(v) {}
  TFormatArg(double v) : mKind(Kind::Float), mFloat(v) {}
  TFormatArg(const void* v) : mKind(Kind::Pointer), mPointer(v) {}
  template <typename T>
    requires std::is_enum_v<T>
  TFormatArg(T v) : TFormatArg(static_cast<int>(v)) {}
  template <typename T>
    requires(std::is_class_v<T> || std::is_void_v<T>)
  TFormatArg(T* v) : mKind(Kind::Pointer), mPointer(v) {}

  Kind GetKind() const { return mKind; }
  const TString& AsString() const { return *mString; }
  const char* AsCString() const { return mCString; }
  int64_t AsInt() const { return mInt; }
  uint64_t AsUInt() const { return mUInt; }
  double AsFloat() const { return mFloat; }
  const void* AsPointer() const { return mPointer; }

 private:
  Kind mKind;
  union {
    const TString* mString;
    const char* mCString;
    int64_t mInt;
    uint64_t mUInt;
    double mFloat;
    const void* mPointer;
  };
};

class TStringFormatter {
 public:
  enum Class { kText = 0, kCharacter = 1, kInteger = 2, kFloating = 3, kLongFloating = 4 };

  bool ParseConversion(const TString& format);
  bool NextConversion(const TString& format);

  TString FormatArg(const TString& value) const;
  TString FormatArg(const char* value) const;
  TString FormatArg(int value) const;
  TString FormatArg(unsigned int value) const;
  TString FormatArg(unsigned long value) const;
  TString FormatArg(float value) const;
  TString FormatArg(const void* value) const;
  TString FormatArg(const TFormatArg& value) const;

  TString Run(const TString& format, std::initializer_list<TFormatArg> args);

  int32_t GetArgumentIndex() const { return mArgumentIndex; }
  const TString& GetOutput() const { return mOutput; }

 private:
  TString FormatInteger(int64_t value, bool wide) const;
  TString FormatFloating(double value) const;
  TString FormatText(const TString& value) const;
  TString FormatCharacter(int64_t codePoint) const;

  int32_t mScanPosition = 0;
  int32_t mConversionEnd = -1;
  int32_t mArgumentIndex = 0;
  int32_t mNextAutomaticIndex = 1;
  TString mConversion;
  TString mOutput;
  int32_t mClass = kText;
  int32_t mConversionStart = 0;
};

// Formats with a list of typed arguments.
TString FormatStringList(const TString& format, std::initializer_list<TFormatArg> args);

template <typename... Args>
TString FormatString(const TString& format, const Args&... args) {
  return FormatStringList(format, {TFormatArg(args)...});
}

template <typename... Args>
void TString::SetFormatted(const TString& format, const Args&... args) {
  *this = FormatString(format, args...);
}

// A copy with every "%%" turned into "%".
TString UnescapePercentSigns(const TString& text);

// A float as "%f" prints it.
TString FloatToString(float value);

// "[%x]" of a pointer, or "[null]"; names objects in log lines.
TString GetPointerId(const void* pointer);
