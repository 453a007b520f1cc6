#pragma once
// The stored form of one preferences value: the value's length and CRC-32 in
// front of its bytes, all enciphered together (raw form, padded). A value that
// was damaged, or enciphered under another key, fails the check on the way
// back instead of reading as garbage.
#include <string>
#include <string_view>

class TBlowfishCipher;

// The largest value the database keeps.
constexpr size_t kMaxStoredValueBytes = 16u << 20;

std::string SealStoredValue(TBlowfishCipher& cipher, std::string_view value);
// false (value untouched) when the stored bytes do not decipher to a checked value.
bool OpenStoredValue(TBlowfishCipher& cipher, std::string_view stored, std::string& value);
