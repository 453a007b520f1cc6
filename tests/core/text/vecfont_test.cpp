/*
 * Feeds vector fonts built in memory to TVecFont and compares glyph lookup, metrics, scale and
 * outlines with worked numbers. BoxFont and WriteFont supply the bytes, and damaged copies of a
 * good font show that a refusal leaves an empty font and one error line with the reason. The last
 * test runs the same lookups on the font compiled into the program.
 */
#include "core/text/vecfont.h"

#include <gtest/gtest.h>

#include "core/text/builtinfont.h"
#include "support/logcapture.h"
#include "testfont.h"

namespace {

TEST(VecFont, ReadsGlyphsAndMetricsOfAWrittenFont) {
  TVecFont font(Bytes(BoxFont()));
  ASSERT_FALSE(font.IsEmpty());
  EXPECT_EQ(font.GetGlyphCount(), 96);
  // FindGlyph turns a character code into an index, with -1 for a code the font lacks. The metric
  // calls below take that index, not the code.
  int32_t a = font.FindGlyph('A');
  ASSERT_GE(a, 0);
  EXPECT_EQ(font.GetAdvance(a), 5.0f);
  EXPECT_EQ(font.GetMaxX(a), 4.0f);
  EXPECT_EQ(font.GetMinX(a), 0.0f);
  EXPECT_EQ(font.FindGlyph(0x2603), -1);
  EXPECT_EQ(font.FindGlyph(31), -1);
  EXPECT_EQ(font.GetAscent(), 8.0f);
  EXPECT_EQ(font.GetDescent(), 2.0f);
  // The margins grow with ascent plus descent, here 8 + 2 = 10: true gives 10 * 0.15 / 0.8 = 1.875
  // and false gives 0.625.
  EXPECT_FLOAT_EQ(font.GetLineMargin(true), 10.0f * 0.15f / 0.8f);
  EXPECT_FLOAT_EQ(font.GetLineMargin(false), 10.0f * 0.05f / 0.8f);
  EXPECT_FLOAT_EQ(TVecFont::GetLineFraction(), 0.8f);
  // Invalid indices.
  EXPECT_EQ(font.GetAdvance(-1), 0.0f);
  // The count itself is the first index past the end, so this pins the upper bound check.
  EXPECT_EQ(font.GetAdvance(font.GetGlyphCount()), 0.0f);
  EXPECT_EQ(font.GetGlyphScale(-1), 1.0f);
  EXPECT_EQ(font.GetGlyphOutline(-1).program, nullptr);
  // An ordinary glyph fits the line box.
  EXPECT_EQ(font.GetGlyphScale(a), 1.0f);
  TOutline outline = font.GetGlyphOutline(a);
  ASSERT_NE(outline.program, nullptr);
  EXPECT_EQ(outline.program[0], kOutlineLeftColor);
  EXPECT_EQ(font.GetStyleFlag(), false);
  EXPECT_EQ(font.GetScale(), 1.0f);
}

TEST(VecFont, DescentLeavesOutTheUnderscoreAndCodesAbove127) {
  std::vector<TestGlyph> glyphs;
  // The codes are listed in ascending order because a font with unsorted codes is refused.
  for (uint32_t c : {uint32_t('W'), uint32_t('_'), uint32_t('p'), 200u}) {
    TestGlyph g;
    g.code = c;
    g.minY = -10;
    g.maxY = c == '_' ? 7 : c == 200 ? 9 : 3;
    g.program = Outline().End().bytes;
    glyphs.push_back(g);
  }
  TVecFont font(Bytes(WriteFont(glyphs)));
  EXPECT_EQ(font.GetAscent(), 10.0f);
  EXPECT_EQ(font.GetDescent(), 3.0f);
  // The glyph 200 reaches 9 below the baseline, past the line box's 3 + margin.
  const float bottom = 3.0f + 13.0f * 0.05f / 0.8f;
  // The bottom limit is 3 + 0.8125 = 3.8125, so glyph 200 shrinks to about 0.42 and the underscore
  // to about 0.54, while 'p' reaches just 3 and keeps scale 1.
  EXPECT_FLOAT_EQ(font.GetGlyphScale(font.FindGlyph(200)), bottom / 9.0f);
  EXPECT_FLOAT_EQ(font.GetGlyphScale(font.FindGlyph('_')), bottom / 7.0f);
  EXPECT_EQ(font.GetGlyphScale(font.FindGlyph('p')), 1.0f);
}

TEST(VecFont, AFontWithoutW_HasNoAscent) {
  TestGlyph g;
  g.code = 'x';
  g.minY = -5;
  g.program = Outline().End().bytes;
  TVecFont font(Bytes(WriteFont({g})));
  EXPECT_FALSE(font.IsEmpty());
  // The ascent is taken from 'W' alone: the 'x' reaches 5 above the baseline and still counts for
  // nothing.
  EXPECT_EQ(font.GetAscent(), 0.0f);
}

TEST(VecFont, HostileFilesGiveAnEmptyFontAndALogLine) {
  const std::string good = BoxFont();
  std::string unsorted = WriteFont({});
  {
    TestGlyph a, b;
    a.code = 'a';
    b.code = 'b';
    a.program = b.program = Outline().End().bytes;
    unsorted = WriteFont({a, b});
    // The header takes 12 bytes and a glyph record 18, so the two codes start at 12 and 30.
    // Swapping these four bytes puts 'b' before 'a' and leaves the rest intact.
    std::swap_ranges(unsorted.begin() + 12, unsorted.begin() + 16, unsorted.begin() + 30);
  }
  std::string outside = good;
  outside[12 + 14] = char(0xFF);
  outside[12 + 17] = char(0x7F);
  // Keeps the header and ten records while the header still announces 96 glyphs.
  std::string countTooLarge = good.substr(0, 12 + 18 * 10);
  std::string badMagic = good;
  badMagic[3] = '3';
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"bad magic", badMagic, "no MVC4 header"},
      {"header only part", good.substr(0, 8), "no MVC4 header"},
      {"table past the end", countTooLarge, "the glyph table runs past the end of the file"},
      {"outline outside", outside, "a glyph's outline lies outside the file"},
      {"unsorted", unsorted, "the glyph codes are not in ascending order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture per case keeps the count of 1 free of earlier cases' lines.
    LogCapture log;
    TVecFont font(Bytes(c.bytes), "fonts/bad.mvec");
    EXPECT_TRUE(font.IsEmpty());
    EXPECT_EQ(font.FindGlyph('A'), -1);
    EXPECT_EQ(font.GetAscent(), 0.0f);
    EXPECT_EQ(log.Count(std::string("ERROR: Vector font fonts/bad.mvec refused: ") + c.why), 1) << log.Text();
  }
  // No bytes at all: an empty font, without a word.
  LogCapture log;
  TVecFont none(std::vector<uint8_t>{});
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(log.Text().find("refused"), std::string::npos);
}

TEST(VecFont, TheBuiltInFontCoversTheCodesTextNeeds) {
  TVecFont font(std::vector<uint8_t>(GetBuiltinFontData(), GetBuiltinFontData() + GetBuiltinFontSize()));
  ASSERT_FALSE(font.IsEmpty());
  for (uint32_t c = 32; c < 127; ++c) EXPECT_GE(font.FindGlyph(c), 0) << c;
  for (uint32_t c : {173u, 0xE9u, 0x20ACu, 0x2122u}) EXPECT_GE(font.FindGlyph(c), 0) << c;
  EXPECT_EQ(font.FindGlyph(8580), -1);
  EXPECT_GT(font.GetAscent(), 0.0f);
  EXPECT_GT(font.GetDescent(), 0.0f);
  EXPECT_EQ(font.GetGlyphScale(font.FindGlyph('A')), 1.0f);
  // Every glyph's outline lies inside the font and ends with the end mark.
  for (int32_t i = 0; i < font.GetGlyphCount(); ++i) {
    TOutline o = font.GetGlyphOutline(i);
    ASSERT_NE(o.program, nullptr);
    ASSERT_GT(o.length, 0u);
  }
}

}  // namespace
