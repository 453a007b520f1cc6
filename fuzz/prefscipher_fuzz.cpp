// Stored preference values and cipher texts from a file: deciphering in both
// forms with every kind of output buffer, the checked stored form, and keys
// built from the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/prefs/blowfishcipher.h"
#include "core/prefs/storedvalue.h"
#include "core/settings/settings.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Decipher(TBlowfishCipher& cipher, const char* bytes, int32_t length, bool text) {
  const int32_t needed = cipher.Decrypt(bytes, length, nullptr, 0, text);
  Check(needed >= 0 && needed <= length);
  std::vector<char> out(static_cast<size_t>(needed) + 1);
  Check(cipher.Decrypt(bytes, length, out.data(), needed, text) == 0);
  Check(cipher.GetLastLength() == needed);
  if (needed > 0) Check(cipher.Decrypt(bytes, length, out.data(), needed - 1, text) == needed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static TBlowfishCipher* cipher = [] {
    auto* made = new TBlowfishCipher;
    made->SetKey("fuzzkeysFUZZ");
    return made;
  }();
  const uint8_t mode = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const auto length = static_cast<int32_t>(size - 1);
  const std::string input(bytes, static_cast<size_t>(length));

  Decipher(*cipher, bytes, length, false);
  Decipher(*cipher, bytes, length, true);
  (void)cipher->DecryptString(TString(bytes, length));

  // Whatever is accepted as a stored value seals and opens to the same bytes;
  // any bytes sealed open unchanged.
  std::string value;
  if (OpenStoredValue(*cipher, input, value)) {
    std::string again;
    Check(OpenStoredValue(*cipher, SealStoredValue(*cipher, value), again) && again == value);
  }
  Check(OpenStoredValue(*cipher, SealStoredValue(*cipher, input), value) && value == input);

  // A key text from the input, in either key rule.
  if (mode & 1) {
    SetConfig("encryption", mode & 2 ? "morethan12" : "");
    TBlowfishCipher keyed;
    keyed.SetKey(TString(bytes, length));
    TString text(bytes, length);
    Check(keyed.DecryptString(keyed.EncryptString(text)) == text);
  }
  return 0;
}
