#include "core/text/textlayout.h"

#include <gtest/gtest.h>

#include "core/text/builtinfont.h"
#include "textfixture.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(TextTest, RunsTakeTheScaleAndBaselineOfTheirFontAndSize) {
  TTextLayout layout = Make("ab");
  ASSERT_EQ(layout.GetLineCount(), 1);
  const TTextLine& line = layout.GetLines()[0];
  ASSERT_EQ(line.runs.size(), 1u);
  const TTextRun& run = line.runs[0];
  // 0.8 x 25 x 4 quarter pixels over a box of 10 units: a unit is 2 pixels.
  EXPECT_FLOAT_EQ(run.scale, 8.0f);
  EXPECT_EQ(run.baseline, 79);  // (8 + 1.875) x 8
  EXPECT_EQ(run.startX, 0);
  EXPECT_EQ(run.endX, 20);
  EXPECT_EQ(line.height, 25);
  EXPECT_EQ(line.baseline, 79);
  // Left: the first glyph's shift of one pixel, and half a pixel.
  EXPECT_EQ(line.anchor, 0);
  EXPECT_FLOAT_EQ(line.offset, 1.5f);
}

TEST_F(TextTest, TextWiderThanTheBoxWrapsAtTheLastBlank) {
  // Ten characters of 10 pixels, with the first glyph's pixel, pass 100 pixels.
  EXPECT_EQ(LineTexts(Make("aaaa bbbb cccc")), (Lines{"aaaa bbbb", "cccc"}));
  EXPECT_EQ(LineTexts(Make("aa bb cc dd ee ff")), (Lines{"aa bb cc", "dd ee ff"}));
  // A blank that overflows is the break itself.
  EXPECT_EQ(LineTexts(Make("aaaaaaaaa bb")), (Lines{"aaaaaaaaa", "bb"}));
  // With no wrapping only line feeds and breaks end lines.
  EXPECT_EQ(LineTexts(Make("aaaa bbbb cccc", 50, 100, kTextNoWrap)), (Lines{"aaaa bbbb cccc"}));
  EXPECT_EQ(LineTexts(Make("aaaa\nbbbb<br>cc", 50, 100, kTextNoWrap)), (Lines{"aaaa", "bbbb", "cc"}));
}

TEST_F(TextTest, AWordLongerThanTheBoxIsCutWhereItOverflows) {
  EXPECT_EQ(LineTexts(Make("abcdefghij", 50)), (Lines{"abcd", "efgh", "ij"}));
  // A line's first character always stays on it.
  EXPECT_EQ(LineTexts(Make("abc", 5)), (Lines{"a", "b", "c"}));
}

TEST_F(TextTest, ASoftHyphenShowsOnlyWhereTheLineBreaks) {
  // aaa, soft hyphen, then more than fits: the line ends with the hyphen.
  TTextLayout broken = Make("aaa\xC2\xAD" "bbbbbb", 70);
  EXPECT_EQ(LineTexts(broken), (Lines{"aaa|-", "bbbbbb"}));
  const TTextRun& hyphen = broken.GetLines()[0].runs.back();
  EXPECT_EQ(hyphen.startX, 30);
  EXPECT_EQ(hyphen.endX, 38);  // its 4 units of 2 pixels
  // Room enough: the hyphen is not drawn, and takes no room.
  TTextLayout whole = Make("aaa\xC2\xAD" "bb", 100);
  EXPECT_EQ(LineTexts(whole), (Lines{"aaa|bb"}));
  EXPECT_EQ(whole.GetLines()[0].runs.back().endX, 50);
  // The later of blank and soft hyphen wins.
  EXPECT_EQ(LineTexts(Make("a bb\xC2\xAD" "cccccc", 70)), (Lines{"a bb|-", "cccccc"}));
  EXPECT_EQ(LineTexts(Make("a\xC2\xAD" "bb ccccc", 70)), (Lines{"a|bb", "ccccc"}));
}

TEST_F(TextTest, ABreakAtABlankGoesBackToTheStyleThere) {
  TTextLayout layout = Make("aaaa bbbb<b>cc</b>dd");
  EXPECT_EQ(LineTexts(layout), (Lines{"aaaa", "bbbb|cc|dd"}));
  std::vector<bool> bold;
  for (const TTextRun& run : layout.GetLines()[1].runs)
    if (run.last >= run.first) bold.push_back(run.bold);
  EXPECT_EQ(bold, (std::vector<bool>{false, true, false}));
}

TEST_F(TextTest, LinesAlignByFlagsAndByAlignmentTags) {
  // "ab": 80 quarter pixels and the first glyph's 4: 21 pixels.
  TTextLayout centre = Make("ab", 100, 100, kTextAlignCenter);
  EXPECT_EQ(centre.GetLines()[0].anchor, 50);
  EXPECT_FLOAT_EQ(centre.GetLines()[0].offset, -10.5f + 1.5f);
  TTextLayout right = Make("ab", 100, 100, kTextAlignRight);
  EXPECT_EQ(right.GetLines()[0].anchor, 99);
  EXPECT_FLOAT_EQ(right.GetLines()[0].offset, -21.0f + 1.5f);
  TRect bounds;
  right.GetBounds(bounds, 1.0f);
  EXPECT_EQ(bounds.right, 99);  // the text ends inside the box's last pixel
  // A centre tag mid-line ends the line; lines are centred until its end tag.
  TTextLayout tagged = Make("ab<center>cd<br>ef</center>gh");
  EXPECT_EQ(LineTexts(tagged), (Lines{"ab", "cd", "ef", "gh"}));
  std::vector<int> anchors;
  for (const TTextLine& line : tagged.GetLines()) anchors.push_back(line.anchor);
  EXPECT_EQ(anchors, (std::vector<int>{0, 50, 50, 0}));
  // At the start of a line the tag makes no empty line.
  TTextLayout first = Make("<right>ab</right>");
  ASSERT_EQ(first.GetLineCount(), 1);
  EXPECT_EQ(first.GetLines()[0].anchor, 99);
}

TEST_F(TextTest, VerticalFlagsPlaceTheLinesInTheBox) {
  TRect r;
  Make("a\nb", 100, 100).GetBounds(r, 1.0f);
  EXPECT_EQ(r, TRect(1, 0, 11, 50));
  Make("a\nb", 100, 100, kTextAlignVCenter).GetBounds(r, 1.0f);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.bottom, 75);
  Make("a\nb", 100, 100, kTextAlignBottom).GetBounds(r, 1.0f);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.bottom, 100);
  Make("a\nb", 100, 100, kTextAlignBottom).GetBounds(r, 2.0f);
  EXPECT_EQ(r.top, 0);
}

TEST_F(TextTest, BreaksPadsAndEmptyLines) {
  TTextLayout padded = Make("a<BR pad='10'>b</p>c");
  EXPECT_EQ(LineTexts(padded), (Lines{"a", "b", "c"}));
  EXPECT_EQ(padded.GetLines()[0].height, 35);
  EXPECT_EQ(padded.GetLines()[1].height, 25);
  // An empty line between two breaks keeps its style's height.
  TTextLayout empty = Make("a\n\nb");
  ASSERT_EQ(empty.GetLineCount(), 3);
  EXPECT_EQ(empty.GetLines()[1].height, 25);
  EXPECT_EQ(empty.GetTotalHeight(), 75);
  // An empty text has no lines and empty bounds.
  TTextLayout none = Make("");
  EXPECT_EQ(none.GetLineCount(), 0);
  TRect r(1, 2, 3, 4);
  none.GetBounds(r, 1.0f);
  EXPECT_EQ(r, TRect(0, 0, 0, 0));
}

TEST_F(TextTest, FontTagsChangeSizeColourAndFace) {
  TTextLayout layout = Make("<font size='24' color='ff0000'>x</font>y<font color='0000ff80'>z</font></font>w");
  std::vector<const TTextRun*> runs;
  for (const TTextRun& run : layout.GetLines()[0].runs)
    if (run.last >= run.first) runs.push_back(&run);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0]->size, 24);
  EXPECT_EQ(runs[0]->color, TColor(1, 0, 0, 1));
  EXPECT_EQ(runs[1]->size, 25);
  EXPECT_EQ(runs[1]->color, TColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(runs[2]->color.alpha, 128 / 255.0f);
  EXPECT_EQ(runs[3]->color, TColor(1, 1, 1, 1));
  EXPECT_EQ(layout.GetLines()[0].height, 25);

  TTextLayout faces = Make("a<font face='fonts/box2.mvec'>b</font><font face='../box2.mvec'>c</font>");
  std::vector<TVecFont*> fonts;
  for (const TTextRun& run : faces.GetLines()[0].runs)
    if (run.last >= run.first) fonts.push_back(run.font);
  TFontCache& cache = GetFontCache();
  EXPECT_EQ(fonts, (std::vector<TVecFont*>{cache.GetFont("fonts/box.mvec"), cache.GetFont("fonts/box2.mvec"),
                                           cache.GetFont("fonts/box.mvec")}));
}

TEST_F(TextTest, ACharacterTheFaceLacksComesFromTheDefaultFontInARunOfItsOwn) {
  TTextLayout layout = Make("a\xE2\x98\x83" "b");
  EXPECT_EQ(LineTexts(layout), (Lines{"a|?|b"}));
  std::vector<const TTextRun*> runs;
  for (const TTextRun& run : layout.GetLines()[0].runs)
    if (run.last >= run.first) runs.push_back(&run);
  TFontCache& cache = GetFontCache();
  EXPECT_EQ(runs[1]->font, cache.GetFont("fonts/default.mvec"));
  EXPECT_EQ(runs[1]->styledFont, cache.GetFont("fonts/box.mvec"));
  EXPECT_EQ(runs[2]->font, cache.GetFont("fonts/box.mvec"));
  EXPECT_TRUE(layout.CanDisplay(kSnowman, true));
  EXPECT_FALSE(layout.CanDisplay(kSnowman, false));
  // A character neither has is skipped without taking room.
  TTextLayout skipped = Make("a\xE2\x98\x84" "b");
  EXPECT_EQ(skipped.GetLines()[0].runs.back().endX, 20);
}

TEST_F(TextTest, LessThanSignsWithoutATagAndEscapesAreText) {
  EXPECT_EQ(LineTexts(Make("a<b", 200)), (Lines{"a<b"}));
  TTextLayout escaped = Make("\\<b>x\\", 200);
  EXPECT_EQ(escaped.GetLines()[0].runs.size(), 1u);
  EXPECT_FALSE(escaped.GetLines()[0].runs[0].bold);
  // "\<", "b", ">", "x" and the last backslash: five glyphs of 10 pixels.
  EXPECT_EQ(escaped.GetLines()[0].runs[0].endX, 50);
  // A tag longer than 128 characters is cut there; the rest shows.
  std::string longTag = "<" + std::string(130, 'x') + ">";
  TTextLayout cut = Make(longTag.c_str(), 1000, 100, kTextNoWrap);
  EXPECT_EQ(LineTexts(cut), (Lines{"xxx>"}));
}

TEST_F(TextTest, TabsItalicsAndCursorsMarkTheirRuns) {
  TTextLayout tab = Make("a<tab pos='50'>b", 200);
  EXPECT_EQ(tab.GetLines()[0].runs.back().startX, 50);
  TTextLayout italic = Make("a<i>b</i>c", 200);
  const auto& runs = italic.GetLines()[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  // Turning italic on moves the pen by scale / 3 x descent; off, by the ascent.
  EXPECT_FLOAT_EQ(runs[1].italicShift, 8.0f / 3.0f * 2.0f);
  EXPECT_FLOAT_EQ(runs[2].italicShift, 8.0f / 3.0f * 8.0f);
  TTextLayout cursor = Make("ab<cursor>c", 200);
  EXPECT_TRUE(cursor.GetLines()[0].runs[0].cursor);
  EXPECT_FALSE(cursor.GetLines()[0].runs[1].cursor);
}

TEST_F(TextTest, LinksAreFoundUnderThePointAndHighlightedOnlyWhileHovered) {
  TTextLayout layout = Make("go <a id='next' color='0000ff'>here</a> now", 200);
  // "go " is 30 pixels from x 1.5; "here" from 31.5 to 71.5.
  EXPECT_EQ(layout.GetLinkAt(TPoint(10, 10)), "");
  EXPECT_EQ(layout.GetLinkAt(TPoint(40, 10)), "next");
  EXPECT_EQ(layout.GetLinkAt(TPoint(40, 30)), "");
  const TPoint over(40, 10), off(10, 10);
  EXPECT_TRUE(layout.SetHoverLink(&over));
  EXPECT_EQ(layout.GetHoverLink(), "next");
  EXPECT_FALSE(layout.SetHoverLink(&over));
  EXPECT_TRUE(layout.SetHoverLink(&off));
  EXPECT_FALSE(layout.SetHoverLink(nullptr));
}

TEST_F(TextTest, TheLastPageStartsWhereTheRemainingLinesFit) {
  TTextLayout layout = Make("a\nb\nc\nd\ne", 100, 60);
  EXPECT_EQ(layout.GetLastPageStart(1.0f), 3);
  EXPECT_EQ(layout.GetLastPageStart(0.4f), 0);
  layout.SetLineSpacing(10);
  EXPECT_EQ(layout.GetLastPageStart(1.0f), 4);
}

TEST_F(TextTest, TheFontCacheFallsBackAndNamesTheBuiltInFont) {
  TFontCache& cache = GetFontCache();
  TVecFont* box = cache.GetFont("fonts/box.mvec");
  EXPECT_EQ(cache.GetFont("fonts/box.mvec"), box);
  // A missing font is the default font's file, cached under the name asked for.
  TVecFont* missing = cache.GetFont("fonts/missing.mvec");
  EXPECT_NE(missing, cache.GetFont("fonts/default.mvec"));
  EXPECT_GE(missing->FindGlyph(kSnowman), 0);
  EXPECT_NE(LogText().find("Font not found: fonts/missing.mvec"), std::string::npos);
  // "__DEFAULT" is the built-in font, even with a file of that name.
  Write("assets/__DEFAULT", BoxFont());
  BuildAssetIndex(false, false);
  TVecFont* builtin = cache.GetFont(kDefaultFontName);
  EXPECT_EQ(builtin->GetByteSize(), GetBuiltinFontSize());
  // Without "fonts/default.mvec" a missing font is the built-in one.
  std::filesystem::remove(Path("assets/fonts/default.mvec"));
  EXPECT_EQ(cache.GetFont("fonts/other.mvec")->GetByteSize(), GetBuiltinFontSize());
  SetFontOptions("fonts/box.mvec", true, 0.8f);
  EXPECT_TRUE(box->GetStyleFlag());
  EXPECT_FLOAT_EQ(box->GetScale(), 0.8f);
}

TEST_F(TextTest, SettersLayOutAgainOnlyOnAChange) {
  TTextLayout layout = Make("aaaa bbbb");
  EXPECT_EQ(layout.GetLineCount(), 1);
  layout.SetText("aaaa bbbb cccc");
  EXPECT_EQ(layout.GetLineCount(), 2);
  layout.SetFont("fonts/box.mvec", 50);
  EXPECT_EQ(layout.GetLines()[0].height, 50);
  layout.SetColor(TColor(1, 0, 0, 1));
  EXPECT_EQ(layout.GetLines()[0].runs[0].color, TColor(1, 0, 0, 1));
  layout.SetFont("", 25);
  EXPECT_EQ(layout.GetFontName(), kDefaultFontName);
  layout.SetRotation(360.0f, 0, 0);  // cosine and sine snap to 1 and 0
  layout.SetRotation(90.0f, 5, 5);
  EXPECT_GT(layout.GetLineCount(), 0);
}

}  // namespace
