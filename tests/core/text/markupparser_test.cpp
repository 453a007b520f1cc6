/*
 * Feeds short pieces of markup to the text parser and checks the tag text it reads, the style and
 * layout requests a tag produces, and the font faces it accepts. Strings are first decoded to code
 * points, because ReadTag and ApplyTag work on those and on an index into them. The tests of
 * ApplyTag keep one parser alive across many tags, so a step starts from the state the earlier
 * tags left. Lasting effects are read from the parser, one-time requests such as line breaks from
 * the tag's result.
 */
#include "core/text/markupparser.h"

#include <gtest/gtest.h>

#include "support/logcapture.h"

namespace {

// Steps through the UTF-8 text character by character; a NUL inside the string would end the
// result early.
std::vector<uint32_t> Chars(const std::string& s) {
  std::vector<uint32_t> out;
  for (const char* p = s.c_str(); *p; p = NextUtf8(p)) out.push_back(DecodeUtf8(p));
  return out;
}

// Keeps the low byte of each code point, so it gives the text back only for ASCII input.
std::string Narrow(const std::vector<uint32_t>& v) {
  std::string s;
  for (uint32_t c : v) s += char(c);
  return s;
}

// Starts from a new result on every call, so a break or tab from an earlier tag cannot leak into
// the next check, while the parser keeps its state. The tag must begin at index 0 of the text.
TTagResult Apply(TMarkupParser& parser, const std::string& text, bool expectTag = true) {
  TTagResult result;
  EXPECT_EQ(parser.ApplyTag(Chars(text), 0, result), expectTag) << text;
  return result;
}

TEST(MarkupParser, ReadsTagsLowerCasedWithoutBlanksExceptInValues) {
  struct Case {
    std::string text;
    size_t end;  // the index after the tag; 0 for no tag
    std::string tag;
  } cases[] = {
      {"<BR>rest", 4, "<br>"},
      {"<Font Face='Fonts/My Font.mvec' SIZE = '2'>", 43, "<fontface='Fonts/My font.mvec'size='2'>"},
      {"<a id=\"Next Page\">", 18, "<aid=\"Next page\">"},
      {"a<b>", 0, ""},       // no "<" at the index
      {"<b no end", 0, ""},  // no ">" anywhere
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> tag;
    // The end counts source characters, dropped blanks included: the font tag takes 43 characters
    // and leaves 39.
    EXPECT_EQ(TMarkupParser::ReadTag(Chars(c.text), 0, tag), c.end) << c.text;
    if (c.end) {
      EXPECT_EQ(Narrow(tag), c.tag) << c.text;
    }
  }
  // A tag that reaches 128 characters ends there.
  std::string longTag = "<" + std::string(200, 'x') + ">";
  std::vector<uint32_t> tag;
  // The input has 202 characters; the tag keeps the "<" and 127 of the x's, and reading would go
  // on at index 128.
  EXPECT_EQ(TMarkupParser::ReadTag(Chars(longTag), 0, tag), 128u);
  EXPECT_EQ(tag.size(), 128u);
}

TEST(MarkupParser, RecognisesNamesByPrefixInTheirOrderAndReadsAttributes) {
  std::vector<uint32_t> tag;
  TMarkupParser::ReadTag(Chars("<big>"), 0, tag);
  EXPECT_TRUE(TMarkupParser::TagIs(tag, "b"));  // "b" is tried before anything longer
  TMarkupParser::ReadTag(Chars("<font color=\"#00FF00\" size='12' face=\"x'y\">"), 0, tag);
  TString value;
  EXPECT_TRUE(TMarkupParser::GetAttribute(tag, "color", value));
  EXPECT_EQ(value, "#00FF00");
  EXPECT_TRUE(TMarkupParser::GetAttribute(tag, "size", value));
  EXPECT_EQ(value, "12");
  // A value ends at the next quote of the kind that opened it.
  EXPECT_TRUE(TMarkupParser::GetAttribute(tag, "face", value));
  EXPECT_EQ(value, "x'y");
  EXPECT_FALSE(TMarkupParser::GetAttribute(tag, "pad", value));
  TColor color;
  EXPECT_TRUE(ParseMarkupColor("ff000080", true, color));
  EXPECT_FLOAT_EQ(color.alpha, 128 / 255.0f);
  // The flag decides whether the last two digits count as alpha: above, 80 gives 128 / 255; here
  // they are ignored and alpha is 1. The leading # is optional.
  EXPECT_TRUE(ParseMarkupColor("#ff000080", false, color));
  EXPECT_EQ(color, TColor(1, 0, 0, 1));
  EXPECT_FALSE(ParseMarkupColor("zz", false, color));
}

TEST(MarkupParser, TagsChangeTheStyleAndAskTheLayoutForBreaksAndTabs) {
  TMarkupParser p;
  p.SetBaseStyle("fonts/box.mvec", 16, TColor(0, 1, 0, 1));
  EXPECT_TRUE(Apply(p, "<br pad='10'>").lineBreak);
  EXPECT_EQ(Apply(p, "<br pad='10'>").pad, 10);
  EXPECT_EQ(Apply(p, "<br pad='10'>").consumed, 13);
  EXPECT_TRUE(Apply(p, "</p>").lineBreak);
  EXPECT_TRUE(Apply(p, "<cursor>").cursor);
  // Positions become quarter pixels: 75 x 4 = 300. Four times two billion does not fit in 32 bits,
  // so the next two results stop at the limits instead of wrapping to the other sign.
  EXPECT_EQ(Apply(p, "<tab pos='75'>").tabPosition, 300);
  EXPECT_EQ(Apply(p, "<tab pos='2000000000'>").tabPosition, INT32_MAX);
  EXPECT_EQ(Apply(p, "<tab pos='-2000000000'>").tabPosition, INT32_MIN);
  Apply(p, "<b>");
  Apply(p, "<i>");
  Apply(p, "<u>");
  EXPECT_TRUE(p.GetState().bold && p.GetState().italic && p.GetState().underline);
  Apply(p, "</b>");
  Apply(p, "</u>");
  EXPECT_FALSE(p.GetState().bold || p.GetState().underline);
  EXPECT_TRUE(p.GetState().italic);
  // Links.
  Apply(p, "<a id='next' color='0000ff'>");
  EXPECT_EQ(p.GetState().linkId, "next");
  EXPECT_EQ(p.GetState().linkColor, TColor(0, 0, 1, 1));
  Apply(p, "</a>");
  EXPECT_EQ(p.GetState().linkId, "");
  EXPECT_EQ(p.GetState().linkColor, TColor(0, 1, 0, 1));
  // Outline.
  Apply(p, "<outline color='ff0000' track='wide'>");
  EXPECT_EQ(p.GetState().outlineSize, 2.0f);
  EXPECT_EQ(p.GetState().outlineTrack, 1);
  EXPECT_EQ(p.GetState().outlineColor, TColor(1, 0, 0, 1));
  // An unknown track name leaves the track as it was, here 1 from 'wide'; the tag below, which
  // names no track, sets it to 0.
  Apply(p, "<outline size='5' track='odd'>");
  EXPECT_EQ(p.GetState().outlineSize, 5.0f);
  EXPECT_EQ(p.GetState().outlineTrack, 1);
  Apply(p, "<outline>");
  EXPECT_EQ(p.GetState().outlineTrack, 0);
  Apply(p, "</outline>");
  EXPECT_EQ(p.GetState().outlineSize, 0.0f);
  EXPECT_EQ(p.GetState().outlineColor, TColor());
  // An unknown tag is consumed without effect.
  TTagResult unknown = Apply(p, "<blink>");
  EXPECT_EQ(unknown.consumed, 7);
  EXPECT_FALSE(unknown.lineBreak);
  // A "<" without a ">" is no tag.
  Apply(p, "< no end", false);
}

TEST(MarkupParser, FontTagsPushTheStyleAndCloseTagsNeverPopTheBase) {
  TMarkupParser p;
  p.SetBaseStyle("fonts/box.mvec", 16, TColor(0, 1, 0, 1));
  Apply(p, "</font>");
  EXPECT_EQ(p.GetDepth(), 0);
  Apply(p, "<font size='24' color='ff0000'>");
  EXPECT_EQ(p.GetStyle().size, 24);
  EXPECT_EQ(p.GetStyle().color, TColor(1, 0, 0, 1));
  // A font tag starts from the style in force and changes just the attributes it names.
  EXPECT_EQ(p.GetStyle().face, "fonts/box.mvec");
  Apply(p, "<font face='fonts/roman_caps.mvec'>");
  EXPECT_EQ(p.GetStyle().face, "fonts/roman_caps.mvec");
  EXPECT_EQ(p.GetStyle().size, 24);
  Apply(p, "</font>");
  Apply(p, "</font>");
  EXPECT_EQ(p.GetStyle().size, 16);
  // Pushes past the stack's 32 entries count, but the last entry stays in force.
  for (int i = 1; i <= 40; ++i) Apply(p, "<font size='" + std::to_string(i) + "'>");
  EXPECT_EQ(p.GetDepth(), 40);
  // The base style takes entry 0, so pushes 1 to 31 fill the stack and 32 to 40 only raise the
  // depth. Nine closing tags bring the depth from 40 to 31, still the entry of size 31; the tenth
  // uncovers size 30.
  EXPECT_EQ(p.GetStyle().size, 31);
  for (int i = 0; i < 9; ++i) Apply(p, "</font>");
  EXPECT_EQ(p.GetStyle().size, 31);
  Apply(p, "</font>");
  EXPECT_EQ(p.GetStyle().size, 30);
  // The same for alignment.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Apply(p, i % 2 ? "<right>" : "<center>").alignmentChanged);
  EXPECT_EQ(p.GetAlignment(), 1);  // entry 31, the 31st push
  // This closing tag also undoes the pushes made by <right>. The ten closes beyond the 40 pushes
  // leave the base value, -1.
  for (int i = 0; i < 50; ++i) Apply(p, "</center>");
  EXPECT_EQ(p.GetAlignment(), -1);
}

TEST(MarkupParser, AFaceReachesOnlyFontsUnderTheFontsFolder) {
  LogCapture log;
  TMarkupParser p;
  p.SetBaseStyle("fonts/box.mvec", 16, TColor(1, 1, 1, 1));
  // Beginning with fonts/ is not enough: a path that climbs out with "..", a prefix before the
  // folder, another extension or a backslash is refused too, and the face in force stays.
  for (const char* face : {"../secret.mvec", "fonts/../../x.mvec", "user:fonts/x.mvec", "fonts/x.txt", "/etc/fonts/x.mvec",
                           "fonts\\x.mvec", "other/x.mvec"}) {
    Apply(p, std::string("<font face='") + face + "'>");
    EXPECT_EQ(p.GetStyle().face, "fonts/box.mvec") << face;
  }
  EXPECT_EQ(log.Count("Warning: text markup names the font face '../secret.mvec', which is not a font under fonts/"), 1);
  EXPECT_TRUE(TMarkupParser::IsAllowedFace("fonts/roman_caps.mvec"));
}

TEST(MarkupParser, EscapingMakesTypedTextShowAsItIs) {
  // The backslash must be escaped as well as the "<", or it would itself act as an escape when the
  // text is parsed; ">" needs nothing.
  EXPECT_EQ(EscapeMarkup("a<b>\\c"), "a\\<b>\\\\c");
  EXPECT_EQ(EscapeMarkup("plain é"), "plain é");
}

}  // namespace
