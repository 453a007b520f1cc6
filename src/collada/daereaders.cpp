#include "collada/daereaders.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "collada/daesourcestore.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Walks the tokens of a text between white space; never reads past its end.
class TTokens {
 public:
  explicit TTokens(std::string_view text) : mAt(text.data()), mEnd(text.data() + text.size()) {}
  bool Next(std::string_view& token) {
    while (mAt < mEnd && IsSpace(*mAt)) ++mAt;
    if (mAt == mEnd) return false;
    const char* start = mAt;
    while (mAt < mEnd && !IsSpace(*mAt)) ++mAt;
    token = std::string_view(start, size_t(mAt - start));
    return true;
  }

 private:
  const char* mAt;
  const char* mEnd;
};

// strtod and strtol take a sign of their own; from_chars takes only "-".
std::string_view WithoutPlus(std::string_view token) {
  if (token.size() > 1 && token[0] == '+' && token[1] != '-') token.remove_prefix(1);
  return token;
}

// Ints reserved before an index list is read.
constexpr size_t kShortList = 4096;

// The plain tokens that make up nearly every list, read without the
// library's general conversions; false leaves a token to them.

// An optional "-" and one to nine digits.
bool ParsePlainInt(std::string_view token, int32_t& value) {
  const char* p = token.data();
  const char* end = p + token.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if (p == end || end - p > 9) return false;
  int32_t read = 0;
  for (; p < end; ++p) {
    const unsigned digit = unsigned(*p - '0');
    if (digit > 9) return false;
    read = read * 10 + int32_t(digit);
  }
  value = negative ? -read : read;
  return true;
}

// An optional "-", digits, then maybe "." and digits. While the digits make
// less than 2^24 and there are at most ten places, both the digits and the
// power of ten are floats exactly, so their quotient is the correctly
// rounded value, as from_chars gives it.
bool ParsePlainFloat(std::string_view token, float& value) {
  static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  const char* p = token.data();
  const char* end = p + token.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  uint32_t digits = 0;
  int places = -1;  // -1: no "." yet
  bool digitBefore = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      if (places >= 0 || !digitBefore) return false;
      places = 0;
      continue;
    }
    const unsigned digit = unsigned(*p - '0');
    if (digit > 9) return false;
    digits = digits * 10 + digit;
    if (digits >= (1u << 24)) return false;
    if (places >= 0 && ++places > 10) return false;
    digitBefore = true;
  }
  if (!digitBefore || places == 0) return false;
  const float read = float(digits) / kTens[places < 0 ? 0 : places];
  value = negative ? -read : read;
  return true;
}

}  // namespace

float ParseDaeFloat(std::string_view token) {
  if (float plain; ParsePlainFloat(token, plain)) return plain;
  token = WithoutPlus(token);
  float value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // Out of a float's range: strtof's own answer (infinity or 0 with the sign).
  if (error == std::errc::result_out_of_range) return std::strtof(std::string(token).c_str(), nullptr);
  (void)end;
  return error == std::errc() ? value : 0.0f;
}

int32_t ParseDaeInt(std::string_view token) {
  if (int32_t plain; ParsePlainInt(token, plain)) return plain;
  token = WithoutPlus(token);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range)
    return token[0] == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  if (error != std::errc()) return 0;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

bool ReadDaeCount(const char* text, int64_t& value) {
  value = 0;
  if (!text) return false;
  std::string_view token(text);
  while (!token.empty() && IsSpace(token.front())) token.remove_prefix(1);
  token = WithoutPlus(token);
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  (void)end;
  return error == std::errc();
}

void ReadDaeFloatArrayText(std::vector<float>& array, std::string_view text, size_t count) {
  array.clear();
  // A number takes two bytes at least, with its separator: a hostile count
  // reserves no more than the text can fill.
  array.reserve(std::min(count, text.size() / 2 + 1));
  TTokens tokens(text);
  std::string_view token;
  while (array.size() < count && tokens.Next(token)) array.push_back(ParseDaeFloat(token));
}

void ReadDaeIntListText(std::vector<int32_t>& array, std::string_view text) {
  array.clear();
  // Enough for a short list at once; a long one grows from there.
  array.reserve(std::min(text.size() / 2 + 1, kShortList));
  TTokens tokens(text);
  std::string_view token;
  while (tokens.Next(token)) array.push_back(ParseDaeInt(token));
}

bool ReadDaeNameListText(std::vector<TString>& array, std::string_view text, size_t count) {
  array.clear();
  TTokens tokens(text);
  std::string_view token;
  while (array.size() < count && tokens.Next(token)) array.emplace_back(token.substr(0, kDaeNameBytes));
  return array.size() == count;
}

int ParseDaeParamType(std::string_view type) {
  // Built at the first call; function-local statics start once, so two
  // loader threads cannot race it.
  static const std::map<std::string, int, std::less<>> counts = {
      {"bool2", 2},    {"bool3", 3},    {"bool4", 4},     {"float2", 2},   {"float3", 3},   {"float4", 4},
      {"float7", 7},   {"float2x2", 4}, {"float2x3", 6},  {"float2x4", 8}, {"float3x2", 6}, {"float3x3", 9},
      {"float3x4", 12}, {"float4x2", 8}, {"float4x3", 12}, {"float4x4", 16}, {"int2", 2},     {"int3", 3},
      {"int4", 4},     {"int2x2", 4},   {"int3x3", 9},    {"int4x4", 16}};
  // Every other name, the listed single ones among them, counts 1.
  std::string lower(type);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  const auto found = counts.find(lower);
  return found == counts.end() ? 1 : found->second;
}

TMat4 ParseDaeMatrix(std::string_view text, float unitScale) {
  float m[16] = {};
  TTokens tokens(text);
  std::string_view token;
  for (int k = 0; k < 16 && tokens.Next(token); ++k) m[k] = ParseDaeFloat(token);
  for (int k : {3, 7, 11}) m[k] *= unitScale;
  return TMat4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
}

const char* DaeMatrixFault(const TDaeAccessor<float>& accessor) {
  if (accessor.positions.size() < 16) return "fewer than 16 values each";
  // The 16 positions rise, so they span positions[15] - positions[0] + 1.
  if (int64_t(accessor.stride) <= int64_t(accessor.positions[15]) - int64_t(accessor.positions[0]))
    return "elements that overlap, their stride shorter than the 16 values of one";
  return nullptr;
}

int64_t CountDaeMatrices(const TDaeAccessor<float>& accessor) {
  return DaeMatrixFault(accessor) ? 0 : accessor.HeldElements(accessor.positions[15]);
}

TMat4 ReadDaeMatrix(const TDaeAccessor<float>& accessor, int64_t element, float scale) {
  float m[16];
  for (int k = 0; k < 16; ++k) m[k] = accessor.Get(element, size_t(k));
  for (int k : {3, 7, 11}) m[k] *= scale;
  return TMat4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
}

bool ReadDaeMatrices(std::vector<TMat4>& matrices, const TDaeAccessor<float>& accessor, float scale) {
  matrices.clear();
  if (DaeMatrixFault(accessor)) return false;
  const int64_t count = CountDaeMatrices(accessor);
  matrices.reserve(size_t(count));
  for (int64_t i = 0; i < count; ++i) matrices.push_back(ReadDaeMatrix(accessor, i, scale));
  return true;
}

TColor ReadDaeColor(const TiXmlElement* element) {
  float c[4] = {};
  if (element) {
    TTokens tokens(DaeText(element->FirstChildElement("color")));
    std::string_view token;
    for (int k = 0; k < 4 && tokens.Next(token); ++k) c[k] = ParseDaeFloat(token);
  }
  return TColor(c[0], c[1], c[2], c[3]);
}

float ReadDaeShininess(const TiXmlElement* element) {
  if (!element) return 0;
  TTokens tokens(DaeText(element->FirstChildElement("float")));
  std::string_view token;
  return tokens.Next(token) ? ParseDaeFloat(token) : 0.0f;
}

std::string_view DaeAttribute(const TiXmlElement& element, const char* name) {
  const char* value = element.Attribute(name);
  return value ? std::string_view(value) : std::string_view();
}

std::string_view DaeText(const TiXmlElement* element) {
  const char* text = element ? element->GetText() : nullptr;
  return text ? std::string_view(text) : std::string_view();
}

std::string_view DaeReferenceView(std::string_view reference) {
  if (!reference.empty()) reference.remove_prefix(1);
  return reference;
}

TString DaeReference(std::string_view reference) { return TString(DaeReferenceView(reference)); }
