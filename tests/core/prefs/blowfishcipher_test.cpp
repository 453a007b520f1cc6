// The preferences cipher: the published Blowfish vectors through the cipher's
// own key path, padding, the text form, and the checked stored form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/prefs/base64text.h"
#include "core/prefs/blowfishcipher.h"
#include "core/prefs/storedvalue.h"
#include "core/settings/settings.h"
#include "support/printers.h"

namespace {

// Takes two digits at a time, so "4EF9" gives the bytes 4E and F9. An odd last digit is dropped,
// and std::stoi throws on a pair that does not start as a number.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Writes capitals, as the vector tables do, so the strings compare directly. The loop variable is
// unsigned because a byte such as F9 would be negative in a signed char and index before the
// digits; here it gives digits[15] and digits[9].
std::string ToHex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

std::string Base64(const std::string& bytes) {
  return EncodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Calls the cipher twice: with no buffer it returns the size needed, and with a buffer of that
// size it returns 0 for success. Both calls must get the same length and text flag, or the size
// would not fit the output.
std::string Encrypt(TBlowfishCipher& cipher, const std::string& plain) {
  const auto length = static_cast<int32_t>(plain.size());
  int32_t size = cipher.Encrypt(plain.data(), length, nullptr, 0, false);
  std::string out(static_cast<size_t>(size), '\0');
  EXPECT_EQ(cipher.Encrypt(plain.data(), length, out.data(), size, false), 0);
  return out;
}

// The same two calls in reverse. The size asked for is the plain length after unpadding, so the
// result needs no trimming; with text set, the input is Base64 instead of raw bytes.
std::string Decrypt(TBlowfishCipher& cipher, const std::string& sealed, bool text = false) {
  const auto length = static_cast<int32_t>(sealed.size());
  int32_t size = cipher.Decrypt(sealed.data(), length, nullptr, 0, text);
  std::string out(static_cast<size_t>(size), '\0');
  EXPECT_EQ(cipher.Decrypt(sealed.data(), length, out.data(), size, text), 0);
  return out;
}

class CipherTest : public ::testing::Test {
 protected:
  // The settings outlive a single test, and the "encryption" entry changes how key texts are read,
  // so each test starts with none.
  void SetUp() override { ClearConfig(); }
  void TearDown() override {
    // One test installs the settings cipher; taking it out again keeps it from deciphering for
    // tests that run later.
    SetCheatCodeDecipher(nullptr);
    ClearConfig();
  }

  // Keys the cipher with exactly these key bytes. The key text is taken whole
  // ("morethan12") and decodes to 3 bytes per 4 characters, so a key whose
  // length is not a multiple of 3 is given three times: the key schedule
  // reads its key cyclically, so the repeated key schedules the same.
  void KeyWithBytes(TBlowfishCipher& cipher, const std::string& key) {
    SetConfig("encryption", "morethan12");
    // Whole groups of three leave no "=" in the key text. An 8-byte key becomes 24 bytes and 32
    // characters. The longest key tripled here has 23 bytes and makes 69, still within the 72 that
    // a working key holds.
    std::string material = key.size() % 3 == 0 ? key : key + key + key;
    cipher.SetKey(TString(Base64(material)));
  }
};

TEST(Base64Text, PublishedVectorsEncodeAndDecode) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(Base64(plain), text);
    TBase64Decoded decoded = DecodeBase64(text);
    // The byte buffer may be longer than the decoded data, so the comparison below takes just the
    // first length bytes.
    ASSERT_LE(decoded.length, decoded.bytes.size());
    EXPECT_EQ(std::string(decoded.bytes.begin(), decoded.bytes.begin() + decoded.length), plain) << text;
  }
  // Missing padding is restored, and stray characters decode as zero bits.
  TBase64Decoded unpadded = DecodeBase64("Zm8");
  EXPECT_EQ(std::string(unpadded.bytes.begin(), unpadded.bytes.begin() + unpadded.length), "fo");
  // Four characters of six zero bits make 24 bits, hence three zero bytes.
  EXPECT_EQ(DecodeBase64("!!!!").bytes, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(CipherTest, PublishedEcbVectors) {
  struct Vector {
    const char *key, *plain, *cipher;
  };
  const Vector vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
      {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
      {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
      {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
      {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
      {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
      {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
      {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
      {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
      {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
      {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
      {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
      {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
      {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
      {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
      {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
      {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
      {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
      {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
      {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
      {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
      {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
      {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
      {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
      {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
  };
  for (const Vector& v : vectors) {
    TBlowfishCipher cipher;
    KeyWithBytes(cipher, FromHex(v.key));
    // One whole block gains a block of padding; the first block is the vector.
    std::string sealed = Encrypt(cipher, FromHex(v.plain));
    // The eight bytes fill a block exactly, so padding adds a second: (8 / 8 + 1) * 8 = 16.
    ASSERT_EQ(sealed.size(), 16u);
    EXPECT_EQ(ToHex(sealed.substr(0, 8)), v.cipher) << "key " << v.key;
    // The published block is followed by the padding block made above, since unpadding reads the
    // last byte of the whole text. Alone, a block whose plain text ends in 01 would lose that byte
    // as padding. Swapping blocks like this works because each is enciphered independently of its
    // neighbours.
    std::string reversed = Decrypt(cipher, FromHex(v.cipher) + sealed.substr(8));
    EXPECT_EQ(ToHex(reversed), v.plain) << "key " << v.key;
  }
}

TEST_F(CipherTest, PublishedVariableKeyLengthVectors) {
  const std::string key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
  const char* expected[] = {
      "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
      "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
      "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
      "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
      "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
  };
  // Uses the first 1 to 24 bytes of one key on the same plain block, so expected[length - 1] is
  // the result for that prefix. Both keys given whole and keys given three times are met on the
  // way.
  for (size_t length = 1; length <= key.size(); ++length) {
    TBlowfishCipher cipher;
    KeyWithBytes(cipher, key.substr(0, length));
    EXPECT_EQ(ToHex(Encrypt(cipher, FromHex("FEDCBA9876543210")).substr(0, 8)), expected[length - 1])
        << length << " key bytes";
  }
}

TEST_F(CipherTest, PaddingCasesRoundTrip) {
  TBlowfishCipher cipher;
  cipher.SetKey("abcdefghABCD");
  // 0 to 25 covers every remainder modulo 8 and goes past three whole blocks, so both partly
  // filled last blocks and full ones are padded.
  for (size_t length = 0; length <= 25; ++length) {
    std::string plain;
    // The product passes 127 from the fifth byte on (4 * 37 + 1 = 149), so bytes with the high bit
    // set are tried too.
    for (size_t i = 0; i < length; ++i) plain += static_cast<char>(i * 37 + 1);
    std::string sealed = Encrypt(cipher, plain);
    // 1 to 8 bytes of padding: 0 bytes give one block, 8 give two.
    EXPECT_EQ(sealed.size(), (length / 8 + 1) * 8) << length;
    EXPECT_EQ(cipher.GetLastLength(), static_cast<int32_t>(sealed.size()));
    EXPECT_EQ(Decrypt(cipher, sealed), plain) << length;
    // The text form: Base64 and a NUL, back to the same bytes.
    int32_t textSize = cipher.Encrypt(plain.data(), static_cast<int32_t>(length), nullptr, 0, true);
    // The size counts the closing NUL. For no plain bytes, one block of 8 becomes 12 characters,
    // and the NUL makes 13.
    EXPECT_EQ(textSize, static_cast<int32_t>(Base64EncodedLength(sealed.size()) + 1));
    // Filled with 'x' so that a NUL at the end can only have come from the cipher.
    std::string text(static_cast<size_t>(textSize), 'x');
    ASSERT_EQ(cipher.Encrypt(plain.data(), static_cast<int32_t>(length), text.data(), textSize, true), 0);
    EXPECT_EQ(text.back(), '\0');
    // The NUL is not part of the Base64 text, so it goes before the text is deciphered.
    text.pop_back();
    EXPECT_EQ(Decrypt(cipher, text, true), plain) << length;
  }
  // The plain padding of nothing is eight bytes of value 8.
  TBlowfishCipher same;
  same.SetKey("abcdefghABCD");
  // Eight bytes given as plain text gain a padding block of their own, so just the first block is
  // compared.
  EXPECT_EQ(Encrypt(same, ""), Encrypt(cipher, std::string(8, '\x08')).substr(0, 8));
}

TEST_F(CipherTest, OutputBufferContract) {
  TBlowfishCipher cipher;
  cipher.SetKey("abcdefghABCD");
  const char plain[] = "twelve bytes";
  std::string out(16, '#');
  // Without a buffer the capacity given is ignored: 100 would be enough, yet the answer is still
  // the size.
  EXPECT_EQ(cipher.Encrypt(plain, 12, nullptr, 100, false), 16);
  EXPECT_EQ(cipher.Encrypt(plain, 12, out.data(), 15, false), 16);
  EXPECT_EQ(out, std::string(16, '#')) << "a short buffer is not written";
  EXPECT_EQ(cipher.Encrypt(plain, 12, out.data(), 16, false), 0);
  EXPECT_NE(out, std::string(16, '#'));
  std::string back(12, '#');
  // Twelve bytes are enough for sixteen enciphered ones, because the room needed is counted after
  // the four padding bytes are removed. With room for 11, the size comes back and nothing is
  // written.
  EXPECT_EQ(cipher.Decrypt(out.data(), 16, back.data(), 11, false), 12);
  EXPECT_EQ(back, std::string(12, '#'));
  EXPECT_EQ(cipher.Decrypt(out.data(), 16, back.data(), 12, false), 0);
  EXPECT_EQ(back, "twelve bytes");
  EXPECT_EQ(cipher.GetLastLength(), 12);
  // A negative length is answered with -1, which cannot be mistaken for a size or for success.
  EXPECT_EQ(cipher.Encrypt(plain, -1, nullptr, 0, false), -1);
}

TEST_F(CipherTest, UnpaddingFollowsTheLastByte) {
  TBlowfishCipher cipher;
  cipher.SetKey("abcdefghABCD");
  // Single blocks whose plain text ends in 0 and in a count beyond the length.
  std::string zeroEnd = Encrypt(cipher, std::string("ABCDEFG\0", 8)).substr(0, 8);
  EXPECT_EQ(Decrypt(cipher, zeroEnd), std::string("ABCDEFG\0", 8)) << "a last byte of 0 keeps every byte";
  // Cutting the sealed text to 8 bytes drops its padding block, so the last byte left is FF. Read
  // as a padding count, that is 255 of 8 bytes.
  std::string bigEnd = Encrypt(cipher, "ABCDEFG\xFF").substr(0, 8);
  EXPECT_EQ(cipher.Decrypt(bigEnd.data(), 8, nullptr, 0, false), 0) << "a count beyond the length gives nothing";
  EXPECT_EQ(cipher.Decrypt(nullptr, 0, nullptr, 0, false), 0);
}

TEST_F(CipherTest, TextsRoundTripAndTheEmptyTextIsOneBlock) {
  TBlowfishCipher cipher;
  cipher.SetKey("abcdefghABCD");
  TString empty = cipher.EncryptString("");
  EXPECT_EQ(empty.ByteLength(), 12) << "one NUL: one block, twelve Base64 characters";
  EXPECT_EQ(cipher.DecryptString(empty), "");
  // "exactly8" fills a block with its letters alone, so it tests the block edge; the last text has
  // letters of more than one byte.
  for (const char* text : {"a", "hello", "exactly8", "Grüße aus Velmorrow, longer than a block"}) {
    TString sealed = cipher.EncryptString(text);
    EXPECT_EQ(cipher.DecryptString(sealed), text);
    // Stored texts may have lost their "=" padding.
    TString trimmed = sealed;
    // Eight bytes leave two over after groups of three, so the shortest sealed text ends in one
    // "=" and drops from 12 characters to 11.
    trimmed.Replace("=", "", kFindAll);
    EXPECT_EQ(cipher.DecryptString(trimmed), text);
  }
}

TEST_F(CipherTest, KeyTextRules) {
  // A new cipher for each key, so two results differ or agree through the key text alone.
  auto sealed = [](const TString& key) {
    TBlowfishCipher cipher;
    cipher.SetKey(key);
    return std::string(cipher.EncryptString("probe").View());
  };
  // Only the first nine of twelve characters count; a longer text is cut, a
  // shorter one filled.
  EXPECT_EQ(sealed("abcdefghABCD"), sealed("abcdefghAxyz"));
  EXPECT_EQ(sealed("abcdefghABCD"), sealed("abcdefghABCDEFGH"));
  // The change is in the eighth character, within the nine that count, so the result must differ.
  EXPECT_NE(sealed("abcdefghABCD"), sealed("abcdefgzABCD"));
  EXPECT_NE(sealed("abcdefgh"), sealed("abcdefghABCD"));
  EXPECT_EQ(BuildWorkingKey("abcdefghABCD").size(), 9u);
  // Taken whole, every character counts and any length keys.
  SetConfig("encryption", "morethan12");
  // The same two pairs matched above under the default rule; now the characters after the ninth,
  // and those after the twelfth, must change the result.
  EXPECT_NE(sealed("abcdefghABCD"), sealed("abcdefghAxyz"));
  EXPECT_NE(sealed("abcdefghABCD"), sealed("abcdefghABCDEFGH"));
  EXPECT_FALSE(BuildWorkingKey("").empty()) << "no key material: the fill text stands in";
  // 400 characters decode to 300 bytes, and the working key is cut to 72. That is as much as
  // Blowfish's 18 subkeys of 4 bytes can take in.
  EXPECT_EQ(BuildWorkingKey(TString(std::string(400, 'k'))).size(), 72u);
}

TEST_F(CipherTest, SettingsDecipherTheCheatCodeWithIt) {
  InstallSettingsCipher();
  TBlowfishCipher cipher;
  cipher.SetKey("abcdefghABCD");
  // The settings must hold the same key text the cipher was given, or the code would not decipher
  // to the computer id. Cheat mode is "1" when the two match and "0" when one digit differs.
  SetConfig("encryptionkey", "abcdefghABCD");
  SetConfig("computerid", "machine-42");
  SetConfig("cheatcode", cipher.EncryptString("machine-42"));
  EXPECT_EQ(GetConfig("cheatmode"), "1");
  SetConfig("cheatcode", cipher.EncryptString("machine-43"));
  EXPECT_EQ(GetConfig("cheatmode"), "0");
}

TEST_F(CipherTest, StoredValuesRefuseDamageAndForeignKeys) {
  TBlowfishCipher cipher, other;
  cipher.SetKey("abcdefghABCD");
  other.SetKey("zyxwvutsABCD");
  // The length is explicit because the text has a NUL inside. The 40 also takes in the literal's
  // own closing NUL after 39 written bytes, so a larger number would read past the literal.
  std::string value("binary\0value with every kind of byte \xFF\x80", 40);
  std::string sealed = SealStoredValue(cipher, value);
  std::string back;
  ASSERT_TRUE(OpenStoredValue(cipher, sealed, back));
  EXPECT_EQ(back, value);
  ASSERT_TRUE(OpenStoredValue(cipher, SealStoredValue(cipher, ""), back));
  EXPECT_EQ(back, "");

  // A marker that must survive the refusals below: a failed open leaves the caller's string as it
  // was.
  back = "untouched";
  EXPECT_FALSE(OpenStoredValue(other, sealed, back)) << "enciphered under another key";
  // Sixteen bytes are two whole blocks, so the length still looks right and the refusal has to
  // come from the content. Taking three bytes instead breaks the block length itself.
  EXPECT_FALSE(OpenStoredValue(cipher, sealed.substr(0, sealed.size() - 16), back)) << "blocks missing";
  EXPECT_FALSE(OpenStoredValue(cipher, sealed.substr(0, sealed.size() - 3), back)) << "ragged";
  EXPECT_FALSE(OpenStoredValue(cipher, "", back));
  EXPECT_FALSE(OpenStoredValue(cipher, Encrypt(cipher, value), back)) << "enciphered without the check";
  EXPECT_EQ(back, "untouched");
  // A flipped bit anywhere either fails the check or, when it fell in the
  // padding alone, still gives the value written: never other bytes.
  int refused = 0;
  // Flips one bit at a time, lowest bit of each byte first, always on a new copy so that damage
  // does not add up.
  for (size_t bit = 0; bit < sealed.size() * 8; ++bit) {
    std::string damaged = sealed;
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
    back.clear();
    if (OpenStoredValue(cipher, damaged, back))
      EXPECT_EQ(back, value) << "bit " << bit;
    else
      ++refused;
  }
  // The last block has 8 bytes, so at most 64 flips may go unrefused; a flip in an earlier block
  // has to be caught.
  EXPECT_GE(refused, static_cast<int>(sealed.size() * 8) - 64) << "only the last block may hold padding alone";
}

}  // namespace
