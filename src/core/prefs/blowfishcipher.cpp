#include "core/prefs/blowfishcipher.h"

#include <nettle/blowfish.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/prefs/base64text.h"
#include "core/settings/settings.h"

namespace {

// Fixed texts of the key rules. Changing either makes every stored value
// unreadable.
const char* const kKeyFill = "VmVsbW9ycm93";
const char* const kKeyTail = "Qzk";
constexpr size_t kKeyChars = 12;
constexpr size_t kTailChars = 3;
// The standard key schedule reads at most 18 words of key.
constexpr size_t kScheduledKeyBytes = 72;

using Bytes = std::vector<uint8_t>;

void Pad(Bytes& bytes) {
  const auto n = static_cast<uint8_t>(8 - bytes.size() % 8);
  bytes.insert(bytes.end(), n, n);
}

// The plain length after the pad count in the input's last byte; 0 when the
// count does not fit.
size_t Unpadded(const Bytes& plain, size_t inputLength) {
  if (inputLength == 0) return 0;
  const size_t n = plain[inputLength - 1];
  return n > inputLength ? 0 : inputLength - n;
}

// The output contract shared by both directions.
int32_t Deliver(const Bytes& result, void* output, int32_t capacity, int32_t& lastLength) {
  if (result.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return -1;
  const auto size = static_cast<int32_t>(result.size());
  if (!output || capacity < size) return size;
  if (size > 0) std::memcpy(output, result.data(), result.size());
  lastLength = size;
  return 0;
}

}  // namespace

struct TBlowfishCipher::Context {
  blowfish_ctx schedule;
  int32_t lastLength = 0;
};

TBlowfishCipher::TBlowfishCipher() = default;
TBlowfishCipher::~TBlowfishCipher() = default;

std::string BuildWorkingKey(const TString& keyText) {
  // The key text is Base64, so it is handled as bytes: a key of other text
  // must not change how it is cut.
  std::string text(keyText.View());
  if (GetConfig("encryption").View() != "morethan12") {
    if (text.empty())
      text = kKeyFill;
    else if (text.size() != kKeyChars)
      text = (text + kKeyFill).substr(0, kKeyChars);
    if (text.compare(kKeyChars - kTailChars, kTailChars, kKeyTail) != 0)
      text.replace(kKeyChars - kTailChars, kTailChars, kKeyTail);
  } else if (text.empty()) {
    // An empty text gives no key material; the fill text stands in.
    text = kKeyFill;
  }
  TBase64Decoded decoded = DecodeBase64(text);
  size_t used = std::min(decoded.bytes.size(), kScheduledKeyBytes);
  return std::string(decoded.bytes.begin(), decoded.bytes.begin() + static_cast<std::ptrdiff_t>(used));
}

void TBlowfishCipher::SetKey(const TString& keyText) {
  std::string key = BuildWorkingKey(keyText);
  if (!mContext) mContext = std::make_unique<Context>();
  // A weak key (repeated S-box entries) is still a working schedule.
  (void)blowfish_set_key(&mContext->schedule, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
}

TBlowfishCipher::Context& TBlowfishCipher::Keyed() {
  if (!mContext) SetKey(TString());
  return *mContext;
}

int32_t TBlowfishCipher::Encrypt(const void* data, int32_t length, void* output, int32_t capacity, bool text) {
  if (length < 0 || (!data && length > 0)) return -1;
  if (length > std::numeric_limits<int32_t>::max() / 2) return -1;
  Context& context = Keyed();
  const auto* bytes = static_cast<const uint8_t*>(data);
  Bytes cipher(bytes, bytes + length);
  Pad(cipher);
  blowfish_encrypt(&context.schedule, cipher.size(), cipher.data(), cipher.data());
  if (!text) return Deliver(cipher, output, capacity, context.lastLength);
  std::string encoded = EncodeBase64(cipher.data(), cipher.size());
  Bytes result(encoded.begin(), encoded.end());
  result.push_back(0);
  return Deliver(result, output, capacity, context.lastLength);
}

int32_t TBlowfishCipher::Decrypt(const void* data, int32_t length, void* output, int32_t capacity, bool text) {
  if (length < 0 || (!data && length > 0)) return -1;
  Context& context = Keyed();
  const auto* bytes = static_cast<const uint8_t*>(data);
  Bytes plain;
  if (text) {
    TBase64Decoded decoded = DecodeBase64(std::string_view(reinterpret_cast<const char*>(bytes), length));
    decoded.bytes.resize(decoded.length);
    plain = std::move(decoded.bytes);
  } else {
    plain.assign(bytes, bytes + length);
  }
  const size_t inputLength = plain.size();
  // A ragged end is completed with zero bytes to a whole block.
  plain.resize((inputLength + 7) / 8 * 8, 0);
  blowfish_decrypt(&context.schedule, plain.size(), plain.data(), plain.data());
  plain.resize(Unpadded(plain, inputLength));
  return Deliver(plain, output, capacity, context.lastLength);
}

int32_t TBlowfishCipher::GetLastLength() const { return mContext ? mContext->lastLength : 0; }

TString TBlowfishCipher::EncryptString(const TString& text) {
  const int32_t length = text.ByteLength() + 1;  // the NUL goes in too
  const int32_t size = Encrypt(text.CStr(), length, nullptr, 0, true);
  if (size <= 0) return TString();
  std::string output(static_cast<size_t>(size), '\0');
  if (Encrypt(text.CStr(), length, output.data(), size, true) != 0) return TString();
  return TString(output.c_str());
}

TString TBlowfishCipher::DecryptString(const TString& text) {
  const int32_t size = Decrypt(text.CStr(), text.ByteLength(), nullptr, 0, true);
  if (size <= 0) return TString();
  std::string output(static_cast<size_t>(size), '\0');
  if (Decrypt(text.CStr(), text.ByteLength(), output.data(), size, true) != 0) return TString();
  return TString(output.data(), size);
}

void InstallSettingsCipher() {
  SetCheatCodeDecipher([](const TString& cipherText, const TString& key) {
    TBlowfishCipher cipher;
    cipher.SetKey(key);
    return cipher.DecryptString(cipherText);
  });
}
