// Engine strings from data: construction, character walks, search, edits and
// formatting with a format string taken from the input.
#include <cstddef>
#include <cstdint>

#include "core/base/stringformatter.h"
#include "core/base/tstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first bytes choose indices; the rest is split into text, pattern and format.
  const int a = static_cast<int8_t>(data[0]);
  const int b = static_cast<int8_t>(data[1]);
  const size_t cut1 = 4 + (size - 4) * data[2] / 256;
  const size_t cut2 = cut1 + (size - cut1) * data[3] / 256;
  const char* bytes = reinterpret_cast<const char*>(data);
  TString text(bytes + 4, static_cast<int>(cut1 - 4));
  TString pattern(bytes + cut1, static_cast<int>(cut2 - cut1));
  TString format(bytes + cut2, static_cast<int>(size - cut2));

  const int32_t length = text.Length();
  for (int32_t i = 0; i < length && i < 64; ++i) (void)text.CharAt(i);
  // Backwards from the cached position, as a text layout walks back.
  for (int32_t i = length - 1; i >= 0 && i >= length - 64; --i) (void)text.Substr(i, 1 + (i & 1));
  (void)text.CharAt(a);
  (void)text.Substr(a, b);
  (void)text.Find(pattern, TFindFlags(static_cast<uint32_t>(b) & 31u), a);
  (void)text.FindChar(pattern.CharAt(0), TFindFlags(static_cast<uint32_t>(a) & 31u), b);
  (void)text.FindFirstOf(pattern, a);
  (void)text.Compare(pattern, kFindIgnoreCase);

  TString edited = text;
  edited.Replace(pattern, "xy", TFindFlags(static_cast<uint32_t>(a) & 31u), b);
  edited += text;
  edited.Replace(pattern, "", kFindAll);
  edited.Insert(pattern, a);
  edited.Erase(b, a);
  edited.MakeLower();
  (void)edited.Length();
  (void)edited.CharAt(b);

  (void)FormatString(format, text, a, static_cast<unsigned>(b), 1.5f, pattern.CStr());
  (void)FormatString(format, static_cast<unsigned long>(a), -2.5, static_cast<long long>(b), edited);
  return 0;
}
