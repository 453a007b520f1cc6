#pragma once
// The cipher's text form: standard Base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/")
// with "=" padding and no line breaks. Decoding is lenient, as stored texts
// expect: the text is padded with "=" to whole groups of four, characters
// outside the alphabet count as zero bits, and nothing is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string EncodeBase64(const uint8_t* data, size_t length);
size_t Base64EncodedLength(size_t length);

struct TBase64Decoded {
  std::vector<uint8_t> bytes;  // 3 bytes for every group of 4 characters
  size_t length = 0;           // less one for each trailing "=" (at most two)
};
TBase64Decoded DecodeBase64(std::string_view text);
