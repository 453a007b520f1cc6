/*
 * Checks how a format text and its arguments become a string, and which parts of a format are left
 * as plain text. A conversion is matched to an argument by position or by a running index, and the
 * argument is then converted to what the conversion letter asks for. Marks that cannot be
 * formatted within these rules come out unchanged instead of failing. The last test drives the
 * formatter object step by step to show the parsing on its own.
 */
#include <gtest/gtest.h>

#include "support/printers.h"

#include "core/base/stringconversions.h"
#include "core/base/stringformatter.h"

namespace {

TEST(FormatString, PositionalAndAutomaticArguments) {
  EXPECT_EQ(FormatString("%2% then %1%", TString("one"), TString("two")), TString("two then one"));
  // Positional marks do not advance the automatic index.
  EXPECT_EQ(FormatString("%s/%2%/%s", TString("a"), TString("b")), TString("a/b/b"));
  // A mark that names no argument takes the first.
  EXPECT_EQ(FormatString("[%3%]", 5), TString("[5]"));
  EXPECT_EQ(FormatString("[%0%]", 5), TString("[5]"));
  // The third mark has index 3 but there are only two arguments, so it falls back to the first, as
  // an explicit mark out of range does.
  EXPECT_EQ(FormatString("%s %s %s", 1, 2), TString("1 2 1"));
}

TEST(FormatString, ConversionClassMeetsArgumentType) {
  // The letter decides the conversion, whatever type was passed. "%d" cuts 2.9 and -2.9 towards
  // zero to 2 and -2, "%c" takes the first whole character of a text, here three bytes, and "%.2f"
  // reads a number out of a text before rounding it.
  struct Case {
    TString got;
    const char* expected;
  } cases[] = {
      {FormatString("%d%%", TString("42")), "42%"},
      {FormatString("%s", 7), "7"},
      {FormatString("%c", 65), "A"},
      {FormatString("%d", 2.9f), "2"},
      {FormatString("%d", -2.9f), "-2"},
      {FormatString("%s", 4000000000u), "4000000000"},
      {FormatString("%s", 1.5f), "1.500000"},
      {FormatString("%.2f", TString("3.14159")), "3.14"},
      {FormatString("%c", TString("\xE2\x82\xAC" "x")), "\xE2\x82\xAC"},
      {FormatString("%5s|%-4s|", TString("ab"), TString("c")), "   ab|c   |"},
      {FormatString("%.2s", TString("abcdef")), "ab"},
      {FormatString("%ws", TString("wide")), "wide"},
      {FormatString("%x", 255), "ff"},
      {FormatString("%04d", 7), "0007"},
      {FormatString("%ld,%ld", 3ul, 4ul), "3,4"},
      {FormatString("@%d:%ld,%ld", 2u, 40ul, 12ul), "@2:40,12"},
      {FormatString("%Lf", 0.5f), "0.500000"},
      {FormatString("%s", static_cast<const void*>(nullptr)), "[null]"},
      {FormatString("%c", static_cast<const void*>(nullptr)), "#"},
      {FormatString("%s and %s", "text", TString("more")), "text and more"},
      {FormatString("%d, %d  %s", 3, 4, TString("x")), "3, 4  x"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, TString(c.expected)) << c.expected;
}

// An engine string as the argument of each class of conversion.
TEST(StringConversions, AStringGivesItsLeadingValueOrACopy) {
  const struct {
    const char* text;
    int integer;
    // A code point, not a byte: the three bytes of the euro sign give 0x20AC, and an empty text
    // gives 0.
    uint32_t first;
    float floating;
  } cases[] = {
      {"12abc", 12, '1', 12.0f},  {"abc", 0, 'a', 0.0f},     {"", 0, 0, 0.0f},
      {" -7.5x", -7, ' ', -7.5f}, {"3e2", 3, '3', 300.0f},   {"\xE2\x82\xAC" "9", 0, 0x20AC, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TString text(c.text);
    // Reading stops at the first character that cannot belong to the number, so "3e2" is 3 as an
    // integer but 300 as a float.
    EXPECT_EQ(StringToInt(text), c.integer);
    EXPECT_EQ(StringFirstChar(text), c.first);
    EXPECT_FLOAT_EQ(StringToFloat(text), c.floating);
    TString copy("old");
    // The returned reference must be the destination itself, whose old content is replaced.
    EXPECT_EQ(&CopyString(copy, text), &copy);
    EXPECT_EQ(copy, text);
    // The formatter takes them by the conversion's class.
    EXPECT_EQ(FormatString("%d", text), TString::Format("%d", c.integer));
    EXPECT_EQ(FormatString("%.1f", text), TString::Format("%.1f", static_cast<double>(c.floating)));
    EXPECT_EQ(FormatString("[%s]", text), TString("[") + text + TString("]"));
  }
}

TEST(FormatString, PointerText) {
  int x = 0;
  TString id = FormatString("%s", static_cast<const void*>(&x));
  EXPECT_EQ(id, GetPointerId(&x));
  EXPECT_EQ(id.CharAt(0), '[');
  EXPECT_EQ(id.CharAt(-1), ']');
  EXPECT_EQ(GetPointerId(nullptr), TString("[null]"));
}

TEST(FormatString, UnsafeConversionsPrintAsText) {
  // "%n" would write through a pointer; "*" and "$" would read arguments that
  // were never passed.
  EXPECT_EQ(FormatString("a%nb", 5), TString("a%nb"));
  EXPECT_EQ(FormatString("[%*d]", 5), TString("[%*d]"));
  // Positions are written "%1%" here, so the printf form "%1$s" is not a conversion and the
  // argument goes unused.
  EXPECT_EQ(FormatString("[%1$s]", TString("x")), TString("[%1$s]"));
  // The "l" must not make the engine string be read as wide characters.
  EXPECT_EQ(FormatString("%ls", TString("narrow")), TString("narrow"));
}

TEST(FormatString, HugeWidthsAndPrecisionsPrintAsText) {
  // A width near INT_MAX once overflowed the result length; a large precision
  // allocated gigabytes. Up to 1,024 still formats.
  EXPECT_EQ(FormatString("[%2147483647d]", 5), TString("[%2147483647d]"));
  EXPECT_EQ(FormatString("[%999999999d]", 5), TString("[%999999999d]"));
  EXPECT_EQ(FormatString("[%.999999999f]", 1.5f), TString("[%.999999999f]"));
  // Twenty nines do not fit even in 64 bits, so reading the width must cope with a number beyond
  // its own range.
  EXPECT_EQ(FormatString("[%99999999999999999999s]", TString("x")), TString("[%99999999999999999999s]"));
  // The padding alone brings the single digit to 1,024 bytes. In the next check "1." and 1,024
  // decimals make 1,026.
  EXPECT_EQ(FormatString("%1024d", 5).ByteLength(), 1024);
  EXPECT_EQ(FormatString("%.1024f", 1.0f).ByteLength(), 1026);
  // One above the limit is already left as text.
  EXPECT_EQ(FormatString("[%1025d]", 5), TString("[%1025d]"));
}

// In the second format the lead byte 0xF0 counts as a four-byte character and swallows "%d" and
// 0xC3. The first conversion found is therefore "%s", which takes the 7.
TEST(FormatString, MalformedUtf8Format) {
  // Stray continuation bytes in a format from data: the walk by characters
  // stays inside the text.
  EXPECT_EQ(FormatString("\x80\x80\x80\x80\x80%s\x80", TString("X")), TString("\x80\x80\x80\x80\x80X\x80"));
  // A lead byte takes the next bytes with it, whatever they are.
  EXPECT_EQ(FormatString("\xF0%d\xC3%s", 7), TString("\xF0%d\xC3" "7"));
}

TEST(FormatString, LiteralText) {
  EXPECT_EQ(FormatString("100%", 1), TString("100%"));  // no terminator after the last "%"
  EXPECT_EQ(FormatString("%d %", 1), TString("1 %"));
  EXPECT_EQ(FormatString("50%% off", 1), TString("50% off"));
  EXPECT_EQ(FormatString("no conversions", 1), TString("no conversions"));
  // Without arguments there is nothing to fall back to, so the mark stays as it is.
  EXPECT_EQ(FormatString("%s"), TString("%s"));
  TString s;
  s.SetFormatted("image%d", 3u);
  EXPECT_EQ(s, TString("image3"));
}

TEST(FormatString, Unescape) {
  EXPECT_EQ(UnescapePercentSigns("plain"), TString("plain"));
  // Each pair becomes one sign, going from left to right, so four signs give two and not one.
  EXPECT_EQ(UnescapePercentSigns("a%%b%%%%c"), TString("a%b%%c"));
  EXPECT_EQ(UnescapePercentSigns("lone % sign"), TString("lone % sign"));
}

// NextConversion() goes on from where the previous call stopped, so the calls must use one
// formatter and the same format. No converted text is added here, which is why the output holds
// only the literals, first "x" and then "x y".
TEST(TStringFormatter, ParseConversionReportsClassAndIndex) {
  TStringFormatter f;
  TString format("x%-3.1Lf y%9%");
  ASSERT_TRUE(f.NextConversion(format));
  EXPECT_EQ(f.GetArgumentIndex(), 1);
  EXPECT_EQ(f.GetOutput(), TString("x"));
  ASSERT_TRUE(f.NextConversion(format));
  EXPECT_EQ(f.GetArgumentIndex(), 9);
  EXPECT_FALSE(f.NextConversion(format));
  EXPECT_EQ(f.GetOutput(), TString("x y"));
}

}  // namespace
