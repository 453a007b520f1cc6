/*
 * Converts bytes to Base64 text and back, one 24-bit group at a time. Both directions rest on
 * kAlphabet: the encoder indexes it, and the decoder looks up a reverse table built from it at
 * compile time.
 */
#include "core/prefs/base64text.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<uint8_t, 256> MakeValues() {
  std::array<uint8_t, 256> values{};
  // Entries not set here stay 0, which is also the value of "A", so "=" adds zero bits.
  for (uint8_t i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = i;
  return values;
}
constexpr std::array<uint8_t, 256> kValues = MakeValues();

}  // namespace

size_t Base64EncodedLength(size_t length) { return (length + 2) / 3 * 4; }

std::string EncodeBase64(const uint8_t* data, size_t length) {
  std::string text;
  text.reserve(Base64EncodedLength(length));
  for (size_t i = 0; i < length; i += 3) {
    const size_t left = length - i;
    uint32_t group = uint32_t{data[i]} << 16;
    if (left > 1) group |= uint32_t{data[i + 1]} << 8;
    if (left > 2) group |= data[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    // One byte left gives two characters and "==", two give three and "=".
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

TBase64Decoded DecodeBase64(std::string_view text) {
  std::string padded(text);
  // The outer % 4 keeps whole groups unchanged: 8 characters get 0, 6 get 2.
  padded.append((4 - padded.size() % 4) % 4, '=');
  TBase64Decoded result;
  result.bytes.reserve(padded.size() / 4 * 3);
  for (size_t i = 0; i < padded.size(); i += 4) {
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) group = group << 6 | kValues[static_cast<uint8_t>(padded[i + k])];
    result.bytes.push_back(static_cast<uint8_t>(group >> 16));
    result.bytes.push_back(static_cast<uint8_t>(group >> 8));
    result.bytes.push_back(static_cast<uint8_t>(group));
  }
  // The cap matters for a lone last character: "Q" becomes "Q===", and 3 - 2 leaves a length of 1.
  size_t trailing = 0;
  while (trailing < 2 && trailing < padded.size() && padded[padded.size() - 1 - trailing] == '=') ++trailing;
  result.length = result.bytes.size() - trailing;
  return result;
}
