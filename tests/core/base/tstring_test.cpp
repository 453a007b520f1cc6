/*
 * Checks the engine's UTF-8 string, in which lengths and positions count characters while storage
 * is in bytes. A string remembers a position it has already found, so many tests read backwards,
 * or edit and then read again, to show that the remembered place still matches the bytes. Copies
 * share one buffer until one of them writes or another thread reads, and the later tests compare
 * buffer addresses to see this. Malformed text, negative indexes and empty operands are covered
 * beside the ordinary cases.
 */
#include <gtest/gtest.h>

#include "support/printers.h"

#include <thread>
#include <vector>

#include "core/base/threadnumber.h"
#include "core/base/tstring.h"

namespace {

// "é" is two bytes, "€" three, "😀" four.
const char* const kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";

// A default string is null, while one made from a null pointer is empty but not null. Only
// IsNull() tells them apart; reading and comparing treat them alike.
TEST(TString, NullAndEmptyForms) {
  TString null;
  TString fromNullPointer(static_cast<const char*>(nullptr));
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(fromNullPointer.IsNull());
  for (const TString* s : {&null, &fromNullPointer}) {
    EXPECT_TRUE(s->IsEmpty());
    EXPECT_STREQ(s->CStr(), "");
    EXPECT_EQ(s->Length(), 0);
    EXPECT_EQ(s->ByteLength(), 0);
  }
  EXPECT_EQ(null.Compare(fromNullPointer), 0);
  EXPECT_TRUE(null == fromNullPointer);
}

TEST(TString, CountsCharactersNotBytes) {
  TString s(kMixed);
  EXPECT_EQ(s.Length(), 5);
  // One, two, three, four and one bytes for the five characters make 11.
  EXPECT_EQ(s.ByteLength(), 11);
  EXPECT_FALSE(s.IsAscii());
  EXPECT_TRUE(TString("plain").IsAscii());
  EXPECT_EQ(s.CharAt(0), 'a');
  EXPECT_EQ(s.CharAt(1), 0xE9u);
  EXPECT_EQ(s.CharAt(2), 0x20ACu);
  EXPECT_EQ(s.CharAt(3), 0x1F600u);
  // Negative indexes count from the end, and an index equal to the length gives 0 instead of a
  // character.
  EXPECT_EQ(s.CharAt(-1), 'z');
  EXPECT_EQ(s.CharAt(5), 0u);
  // Walking backwards and forwards through the position cache gives the same answers.
  for (int i : {4, 3, 1, 2, 0, 4, 2}) EXPECT_EQ(s.CharAt(i), TString(kMixed).CharAt(i)) << i;
}

// 0xF0 announces four bytes but the terminator follows at once. The lone byte still counts as one
// character and can be cut out, yet it decodes to 0.
TEST(TString, TruncatedSequenceEndsTheText) {
  TString s("ab\xF0");
  EXPECT_EQ(s.Length(), 3);
  EXPECT_EQ(s.CharAt(2), 0u);  // malformed, and nothing past the terminator is read
  EXPECT_EQ(s.Substr(2), TString("\xF0"));
}

TEST(TString, MalformedTextWalksAgreeBothWays) {
  // Lone continuation bytes are one character each going forwards; walking
  // backwards from a cached position must meet the same starts and never go
  // below the first byte.
  const char* const texts[] = {"\x80\x80\x80\x80\x80X", "a\xC3X\x80\x80" "b", "\xF0\xF0\xF0\xF0\x80\x80\x80z",
                               "\xE2\x82\xAC\xBF\xC3\xA9\x80q"};
  for (const char* text : texts) {
    TString s(text);
    const int32_t length = s.Length();
    std::vector<uint32_t> forwards;
    std::vector<TString> pieces;
    // A new string for each index has no remembered position, so these values come from a plain
    // forward walk and serve as the reference for the backward reads below.
    for (int32_t i = 0; i < length; ++i) forwards.push_back(TString(text).CharAt(i));
    for (int32_t i = 0; i < length; ++i) pieces.push_back(TString(text).Substr(i, 1));
    for (int32_t i = length - 1; i >= 0; --i) {
      EXPECT_EQ(s.CharAt(i), forwards[static_cast<size_t>(i)]) << text << " @" << i;
      EXPECT_EQ(s.Substr(i, 1), pieces[static_cast<size_t>(i)]) << text << " @" << i;
    }
    TString erased(text);
    (void)erased.CharAt(length - 1);
    erased.Erase(length - 2, 1);  // once a write before the buffer
    // Just the last but one character may disappear, so the length drops by one and the final
    // character stays the same.
    EXPECT_EQ(erased.Length(), length - 1) << text;
    EXPECT_EQ(erased.CharAt(-1), forwards.back()) << text;
  }
}

TEST(TString, ReplaceKeepsThePositionCacheTrue) {
  // Two U+F8F8 replaced backwards by a shorter text: every later index must be
  // found in the rewritten bytes, not at the old offsets.
  const TString pattern("\xEF\xA3\xB8");
  // Six bytes shrink to four here, so a byte offset remembered before the replacement would point
  // to the wrong place or past the end.
  TString s = pattern + pattern;
  s.Replace(pattern, "xy", kFindAll | kFindBackwards);
  EXPECT_EQ(s, TString("xyxy"));
  EXPECT_EQ(s.CharAt(3), 'y');
  s += TString("\xEF\xA3\xB8-");
  s.Replace(pattern, "", kFindAll);
  EXPECT_EQ(s, TString("xyxy-"));
  EXPECT_EQ(s.Substr(2, 3), TString("xy-"));
}

TEST(TString, CodePointConstructionAndAppend) {
  // The byte order mark and values above 0x10FFFF give a null string. AppendChar() likewise
  // ignores the mark and 0 and leaves the length alone.
  EXPECT_TRUE(TString(0xFEFF).IsNull());
  EXPECT_TRUE(TString(0x110000).IsNull());
  EXPECT_EQ(TString(0x20AC), TString("\xE2\x82\xAC"));
  EXPECT_EQ(TString(0x20AC).Length(), 1);

  TString s("x");
  s.AppendChar(0xFEFF);
  s.AppendChar(0);
  EXPECT_EQ(s, TString("x"));
  EXPECT_EQ(s.Length(), 1);
  s.AppendChar(0x1F600);
  EXPECT_EQ(s.Length(), 2);
  EXPECT_EQ(s.ByteLength(), 5);
  EXPECT_EQ(TString("ab") + 'c', TString("abc"));
}

TEST(TString, Utf8Codec) {
  struct Case {
    uint32_t cp;
    // Zero means that the code point is refused and nothing is encoded. 0xFFFE is refused, whereas
    // the surrogate 0xD800 is accepted as three bytes.
    int bytes;
  } cases[] = {{0x41, 1}, {0x7FF, 2}, {0x800, 3}, {0xFFFD, 3}, {0xFFFE, 0}, {0xD800, 3}, {0x10FFFF, 4}, {0x110000, 0}};
  for (const Case& c : cases) {
    // Room for the longest sequence of four bytes, with a zero left over to end the text for
    // decoding.
    char out[5] = {};
    ASSERT_EQ(EncodeUtf8(c.cp, out), c.bytes) << std::hex << c.cp;
    if (c.bytes) {
      EXPECT_EQ(DecodeUtf8(out), c.cp) << std::hex << c.cp;
    }
  }
  EXPECT_EQ(DecodeUtf8("\x80"), 0u);      // stray continuation byte
  EXPECT_EQ(DecodeUtf8("\xC3" "A"), 0u);  // continuation without its high bit
}

TEST(TString, Substr) {
  TString s("abcdef");
  // A negative start counts from the end, and a count of -1 means everything up to the end. Other
  // counts below 1 give a null string, as does a start at the length.
  EXPECT_EQ(s.Substr(-3, -1), TString("def"));
  EXPECT_EQ(s.Substr(2, 100), TString("cdef"));
  EXPECT_TRUE(s.Substr(6, 1).IsNull());
  EXPECT_TRUE(s.Substr(1, 0).IsNull());
  EXPECT_TRUE(s.Substr(1, -2).IsNull());
  TString m(kMixed);
  // The count is in characters, so three of them cover nine bytes.
  TString part = m.Substr(1, 3);
  EXPECT_EQ(part, TString("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
  EXPECT_EQ(part.Length(), 3);
}

TEST(TString, NumbersFromAnIndex) {
  EXPECT_EQ(TString("x=42").ToInt(2), 42);
  EXPECT_EQ(TString("-17").ToInt(), -17);
  // Index -2 of four characters is the "1", so reading starts after the letter and the space.
  EXPECT_EQ(TString("v 12").ToInt(-2), 12);
  EXPECT_EQ(TString("12").ToInt(5), 0);
  EXPECT_EQ(TString().ToInt(), 0);
  EXPECT_FLOAT_EQ(TString("2.5").ToFloat(), 2.5f);
  EXPECT_EQ(TString("ff").ToUInt(0, 16), 255u);
  // Starting at index 1 skips the "#", which is not a hexadecimal digit.
  EXPECT_EQ(TString("#80").ToUInt(1, 16), 128u);
}

TEST(TString, CompareAndOrder) {
  // By byte value "a" (0x61) comes after "B" (0x42). With case ignored the order turns round.
  EXPECT_GT(TString("a").Compare("B"), 0);
  EXPECT_LT(TString("a").Compare("B", kFindIgnoreCase), 0);
  EXPECT_EQ(TString("abc").Compare("ABC", kFindIgnoreCase), 0);
  EXPECT_LT(TString().Compare("x"), 0);
  EXPECT_GT(TString("x").Compare(TString()), 0);
  EXPECT_EQ(TString().Compare(""), 0);
  EXPECT_TRUE(TString("abc") < TString("abd"));
  EXPECT_TRUE(TString("z") < TString("\xC3\xA9")) << "bytes compare unsigned";
  EXPECT_FALSE(TString("abc") == TString("abcd"));
}

TEST(TString, Find) {
  struct Case {
    const char* text;
    const char* needle;
    uint32_t flags;
    // The character index where the search begins. Going backwards from 3 in "abcabc" passes over
    // the "bc" at 4 and finds the one at 1.
    int32_t start;
    // The index of the match, or with kFindAfter the index just behind it: "bc" found at 1 gives
    // 3. An empty needle matches at the start position, and -1 means not found.
    int32_t expected;
  } cases[] = {
      {"abcb", "b", kFindBackwards, kDefaultStart, 3},
      {"abcb", "b", kFindBackwards | kFindAfter, kDefaultStart, 4},
      {"abc", "B", kFindIgnoreCase, 0, 1},
      {"abc", "B", 0, 0, -1},
      {"abcabc", "bc", 0, 2, 4},
      {"abcabc", "bc", kFindAfter, 0, 3},
      {"abcabc", "bc", kFindBackwards, 3, 1},
      {"abc", "c", kFindAnchored, 1, -1},
      {"abc", "b", kFindAnchored, 1, 1},
      {"abc", "", 0, 1, 1},
      {"abc", "cd", 0, 0, -1},
      {"abc", "a", 0, 3, -1},
      {"", "a", 0, 0, -1},
      {"x\xE2\x82\xACy\xE2\x82\xAC", "\xE2\x82\xAC", kFindBackwards, kDefaultStart, 3},
      {"x\xC3\x89t\xC3\xA9", "\xC3\xA9", kFindIgnoreCase, 0, 3},  // only ASCII folds
      {"aXbx", "x", kFindIgnoreCase, -2, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TString(c.text).Find(c.needle, c.flags, c.start), c.expected) << c.text << " / " << c.needle;
}

TEST(TString, FindCharAndFindFirstOf) {
  // An anchored search looks at the start index alone, and the "c" sits at 2, not at 1.
  EXPECT_EQ(TString("abc").FindChar('c', kFindAnchored, 1), -1);
  EXPECT_EQ(TString("abc").FindChar('C', kFindIgnoreCase), 2);
  EXPECT_EQ(TString("abcab").FindChar('a', kFindBackwards), 3);
  // From index 1 the next "a" is at 3, and kFindAfter reports the place behind it.
  EXPECT_EQ(TString("abcab").FindChar('a', kFindAfter, 1), 4);
  EXPECT_EQ(TString(kMixed).FindChar(0x1F600), 3);
  EXPECT_EQ(TString("").FindChar('a'), -1);
  EXPECT_EQ(TString("width=10;").FindFirstOf("=;"), 5);
  EXPECT_EQ(TString("width=10;").FindFirstOf("=;", 6), 8);
  // The set is made of whole characters, and the result is the earliest place where one of them
  // occurs. The euro sign at 2 comes before the "z" at 4, although "z" is listed first.
  EXPECT_EQ(TString(kMixed).FindFirstOf("z\xE2\x82\xAC"), 2);
  EXPECT_EQ(TString("abc").FindFirstOf(""), -1);
  EXPECT_EQ(TString("abc").FindFirstOf("a", 3), -1);
}

TEST(TString, ReplaceEraseInsert) {
  TString percent("100%% of %%d");
  // Both pairs shrink to one sign, which leaves "%d" as ordinary text.
  percent.Replace("%%", "%", kFindAll);
  EXPECT_EQ(percent, TString("100% of %d"));

  TString a("aaa");
  a.Replace("a", "aa", kFindAll);  // inserted text is not searched again
  EXPECT_EQ(a, TString("aaaaaa"));

  TString once("a-b-c");
  // Without kFindAll the replacement stops after the first match.
  once.Replace("-", "+");
  EXPECT_EQ(once, TString("a+b-c"));
  TString back("a-b-c");
  back.Replace("-", "", kFindAll | kFindBackwards);
  EXPECT_EQ(back, TString("abc"));
  TString folded("Ab ab AB");
  folded.Replace("ab", "x", kFindAll | kFindIgnoreCase);
  EXPECT_EQ(folded, TString("x x x"));
  EXPECT_EQ(folded.Length(), 5);

  TString untouched("abc");
  untouched.Replace("", "x", kFindAll);  // an empty pattern changes nothing
  EXPECT_EQ(untouched, TString("abc"));

  TString e("abc");
  // A count of -1 erases up to the end, as it does for Substr().
  e.Erase(1, -1);
  EXPECT_EQ(e, TString("a"));
  e = "abc";
  e.Erase(0, 1);
  EXPECT_EQ(e, TString("bc"));
  e = kMixed;
  // Two characters are five bytes here, and counting bytes would cut the euro sign apart.
  e.Erase(1, 2);
  EXPECT_EQ(e, TString("a\xF0\x9F\x98\x80z"));
  EXPECT_EQ(e.Length(), 3);
  e.Erase(-1, 1);
  EXPECT_EQ(e, TString("a\xF0\x9F\x98\x80"));

  TString i("bc");
  i.Insert("a", 0);
  EXPECT_EQ(i, TString("abc"));
  // A position beyond the end appends.
  i.Insert("Z", 99);
  EXPECT_EQ(i, TString("abcZ"));
  i.Insert("\xE2\x82\xAC", 1);
  EXPECT_EQ(i, TString("a\xE2\x82\xAC" "bcZ"));
  // The inserted sign has three bytes but moves the later characters by only one index.
  EXPECT_EQ(i.CharAt(2), 'b');
}

TEST(TString, WritersNeverTouchASharedBuffer) {
  TString original("Hello");
  TString copy = original;
  // Equal addresses prove that the copy did not duplicate the text. This has to hold first, or the
  // writes below would not show that the original stays unchanged.
  EXPECT_EQ(copy.CStr(), original.CStr()) << "copies share";
  copy += " world";
  copy.MakeLower();
  EXPECT_EQ(original, TString("Hello"));
  EXPECT_EQ(copy, TString("hello world"));
  TString self("ab");
  // Source and destination are the same buffer, so the text must still be readable while the
  // string grows.
  self += self;
  EXPECT_EQ(self, TString("abab"));
  // Inserting "abab" into itself at 2 gives "ab", "abab", "ab", which is eight characters.
  self.Insert(self, 2);
  EXPECT_EQ(self, TString("ababababab").Substr(0, 8));
}

TEST(TString, AppendAndConcatenate) {
  TString s;
  // Only the first two bytes are taken, so "c" never arrives.
  s.Append("abc", 2);
  s.Append("def");
  EXPECT_EQ(s, TString("abdef"));
  TString joined = TString(kMixed) + TString("!");
  EXPECT_EQ(joined.Length(), 6);
  EXPECT_TRUE((TString() + TString()).IsEmpty());
  // Changing the capacity must leave the text as it was.
  s.Reallocate(200);
  EXPECT_EQ(s, TString("abdef"));
}

TEST(TString, FormatShortAndLong) {
  EXPECT_EQ(TString::Format("%d-%s", 7, "x"), TString("7-x"));
  // Far longer than the short case, so the result must be sized from the text: 5,000 characters
  // and the two brackets make 5,002 bytes.
  std::string big(5000, 'q');
  TString long_ = TString::Format("<%s>", big.c_str());
  EXPECT_EQ(long_.ByteLength(), 5002);
  EXPECT_EQ(long_.CharAt(-1), '>');
}

TEST(TString, OtherThreadReadsAPrivateCopy) {
  TString main(kMixed);
  TString shared = main;
  // The buffer must be shared at this point, otherwise the different address seen by the thread
  // would prove nothing.
  ASSERT_EQ(shared.CStr(), main.CStr());
  uint32_t seen = 0;
  const char* seenText = nullptr;
  std::thread([&] {
    // Gives this thread a number of its own, so the string can tell it from the main thread.
    RegisterThreadNumber();
    seen = shared.CharAt(3);
    seenText = shared.CStr();
  }).join();
  EXPECT_EQ(seen, 0x1F600u);
  EXPECT_NE(seenText, main.CStr()) << "the loader thread copied before reading";
  EXPECT_EQ(main.CharAt(3), 0x1F600u);
  EXPECT_EQ(shared, main);
}

TEST(TString, CopiesAcrossThreadsAreCounted) {
  TString source("shared across threads");
  // Each lambda holds its own string object, and its loop copies and drops that string 10,000
  // times while the other threads do the same. A lost update of the shared count could free the
  // buffer early or leave it behind, so the source is read again after all have joined.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([source] {
      for (int i = 0; i < 10000; ++i) {
        TString copy = source;
        (void)copy.ByteLength();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(source, TString("shared across threads"));
}

}  // namespace
