/*
 * Seals a value by enciphering a header of length and checksum together with its bytes, and opens
 * it by deciphering and checking both. The caller's cipher reports the length of its last result,
 * which is read right after each call.
 */
#include "core/prefs/storedvalue.h"

#include <zlib.h>

#include <cstdint>

#include "core/prefs/blowfishcipher.h"

namespace {

constexpr size_t kHeaderBytes = 8;

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t GetBigEndian(const char* in) {
  uint32_t value = 0;
  // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its sign
  // over the higher bytes.
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(in[i]);
  return value;
}

uint32_t Checksum(std::string_view bytes) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

std::string SealStoredValue(TBlowfishCipher& cipher, std::string_view value) {
  // An empty result means failure. It cannot be confused with a sealed empty value, which still
  // carries the header.
  if (value.size() > kMaxStoredValueBytes) return std::string();
  std::string plain;
  plain.reserve(kHeaderBytes + value.size());
  PutBigEndian(plain, static_cast<uint32_t>(value.size()));
  PutBigEndian(plain, Checksum(value));
  plain.append(value);
  const auto length = static_cast<int32_t>(plain.size());
  // The extra eight bytes are room for the padding: an empty value is 8 bytes of header and seals
  // to 16.
  std::string sealed(static_cast<size_t>(length) + 8, '\0');
  if (cipher.Encrypt(plain.data(), length, sealed.data(), static_cast<int32_t>(sealed.size()), false) != 0)
    return std::string();
  sealed.resize(static_cast<size_t>(cipher.GetLastLength()));
  return sealed;
}

bool OpenStoredValue(TBlowfishCipher& cipher, std::string_view stored, std::string& value) {
  // A sealed value is whole blocks holding at least the header and one pad block.
  if (stored.size() < 2 * kHeaderBytes || stored.size() % 8 != 0 ||
      stored.size() > kMaxStoredValueBytes + 2 * kHeaderBytes)
    return false;
  const auto length = static_cast<int32_t>(stored.size());
  std::string plain(stored.size(), '\0');
  if (cipher.Decrypt(stored.data(), length, plain.data(), length, false) != 0) return false;
  plain.resize(static_cast<size_t>(cipher.GetLastLength()));
  // The size is tested first, so the header is read only when all of it is there.
  if (plain.size() < kHeaderBytes || GetBigEndian(plain.data()) != plain.size() - kHeaderBytes) return false;
  std::string_view body = std::string_view(plain).substr(kHeaderBytes);
  if (GetBigEndian(plain.data() + 4) != Checksum(body)) return false;
  value.assign(body);
  return true;
}
