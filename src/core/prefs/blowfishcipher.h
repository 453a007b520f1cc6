#pragma once
// TBlowfishCipher: Blowfish in ECB mode over the key built from the
// "encryptionkey" setting. Enciphering pads with n bytes of value n (1 to 8);
// blocks are two big-endian halves. The text form is Base64 with a final NUL.
// Enciphers the preferences database's values and the settings' cheat code.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

class TBlowfishCipher {
 public:
  TBlowfishCipher();
  ~TBlowfishCipher();
  TBlowfishCipher(const TBlowfishCipher&) = delete;
  TBlowfishCipher& operator=(const TBlowfishCipher&) = delete;

  // Builds the working key from the key text (and the setting "encryption")
  // and runs the key schedule. A cipher used before this is keyed from the
  // empty text.
  void SetKey(const TString& keyText);

  // Enciphers (or deciphers) length bytes. Text form: the output is Base64 and
  // a NUL (enciphering), or the input is Base64 (deciphering). With a null
  // output or a capacity below the result's size, nothing is written and the
  // size is answered; otherwise the result is copied, GetLastLength becomes its
  // size and 0 is answered. -1 for a negative length or a result too large to
  // count in 32 bits.
  int32_t Encrypt(const void* data, int32_t length, void* output, int32_t capacity, bool text);
  int32_t Decrypt(const void* data, int32_t length, void* output, int32_t capacity, bool text);
  int32_t GetLastLength() const;

  // The text form of the text's bytes and its NUL; empty when nothing was made.
  TString EncryptString(const TString& text);
  // The deciphered text up to its first NUL; empty when nothing was made.
  TString DecryptString(const TString& text);

 private:
  struct Context;
  Context& Keyed();
  std::unique_ptr<Context> mContext;
};

// The working key's byte material for a key text: what SetKey schedules.
// Exposed for tests of the key rules.
std::string BuildWorkingKey(const TString& keyText);

// Lets the settings store decipher the cheat code with this cipher.
void InstallSettingsCipher();
