#include <gtest/gtest.h>

#include <string>

#include "core/base/xmlnesting.h"

namespace {

bool Within(const std::string& text, int limit) { return XmlNestingWithin(text.data(), text.size(), limit); }

std::string Nested(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<a>";
  for (int i = 0; i < levels; ++i) text += "</a>";
  return text;
}

TEST(XmlNesting, CountsOpenElementsOnly) {
  struct Case {
    std::string text;
    int limit;
    bool within;
  } cases[] = {
      {Nested(3), 3, true},
      {Nested(4), 3, false},
      {"<a><b/><b/><b/><b/></a>", 1, true},                      // empty elements do not nest
      {"<a><b></b><b></b><b></b></a>", 2, true},                // siblings close again
      {"<?xml version=\"1.0\"?><a><!-- <b><b><b> --></a>", 1, true},
      {"<a><![CDATA[<b><b><b>]]></a>", 1, true},
      {"<a x=\"<b>\" y='>'><c/></a>", 1, true},
      {"<a><b><c", 1, false},                                   // cut short
      {"", 1, true},
      {std::string(100000, '<'), 5, true},                      // no complete tag
  };
  for (const Case& c : cases) EXPECT_EQ(Within(c.text, c.limit), c.within) << c.text.substr(0, 60);
}

TEST(XmlNesting, FollowsTheParserWhereMarkupEnds) {
  // Each text hides its depth from a scan that ends "<?" at "?>", takes quotes
  // anywhere in a tag, or lets a lead byte swallow a "<" or quote.
  const std::string deep = Nested(4);
  const std::string texts[] = {
      "<s><?" + deep + "?></s>",                      // the parser ends "<?" at the first ">"
      "<s><?pi x=\"?>" + deep + "\"?></s>",
      "<s><1 \">" + deep + "\"></s>",                  // unknown tags ignore quotes
      "<s></ \">" + deep + "\"></s>",
      "<s><!DOCTYPE \"x>" + deep + "\"></s>",
      "<s>&#x<!--x1;" + deep + "--></s>",                // a reference swallows the comment mark
      "<s>&#<!--#1;" + deep + "--></s>",
  };
  for (const std::string& text : texts) EXPECT_FALSE(Within(text, 3)) << text;
}

TEST(XmlNesting, RefusesWhatTheParserMightReadOtherwise) {
  struct Case {
    std::string text;
    const char* why;  // part of the reason, or null when the text may be parsed
  } cases[] = {
      {"<settings><windowtitle>Velmorrow\xF0", "cut short"},  // the parser read past the end
      {"<a x=\"\xC3\"><b/></a>", "cut short"},                // the lead byte took the quote
      {"<a>\xE2\x82<b/></a>", "cut short"},
      {"<a>\xE2\x82\xAC \xC3\xA9 \x80 \xFF</a>", nullptr},   // stray bytes stand alone for the parser too
      {"<?xml q\" version=\"><!--\"?><a/>", "quote"},
      {"<?xml version=\"1>\"?><a/>", "markup"},
      {"<?xml version=\"1.0\" encoding='UTF-8'?><a b='1' c=\"2\" d=3/>", nullptr},
      {"<s>&#x<!--x1;<a/>--></s>", "character reference"},  // the parser takes "&#x<!--x1;" as one
      {"<s a='&#<!--#1;'/>", "character reference"},
      {"<s>&#65; &#x41; &#; &#x; &amp; &#12a;</s>", nullptr},
      {"<a \"x\"=1/>", "attributes"},
      {"<a b=c\"d/>", "quote"},
      {"<a b/>", "no value"},
  };
  for (const Case& c : cases) {
    const char* why = XmlParseHazard(c.text.data(), c.text.size());
    if (!c.why) {
      EXPECT_EQ(why, nullptr) << c.text;
    } else {
      ASSERT_NE(why, nullptr) << c.text;
      EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.text << ": " << why;
    }
  }
}

TEST(XmlNesting, LimitsAttributesPerElement) {
  // The parser compares each attribute with all earlier ones.
  auto element = [](int count) {
    std::string text = "<a";
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=''";
    return text + "/>";
  };
  EXPECT_TRUE(Within(element(kXmlAttributeLimit), 1));
  std::string many = element(kXmlAttributeLimit + 1);
  const char* why = XmlParseHazard(many.data(), many.size());
  ASSERT_NE(why, nullptr);
  EXPECT_NE(std::string(why).find("too many attributes"), std::string::npos);
}

TEST(XmlNesting, HostileDepthIsRefusedAtTheDefaultLimit) {
  EXPECT_TRUE(Within(Nested(kXmlNestingLimit), kXmlNestingLimit));
  EXPECT_FALSE(Within(Nested(200000), kXmlNestingLimit));
}

}  // namespace

namespace {

TEST(XmlNesting, OnlyWellFormedUtf8PassesTheParser) {
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {"plain <a b='c'/>", true},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // é, €, an emoji
      {"\xEF\xBB\xBF<a/>", true},                                 // a byte-order mark
      {"cut \xED", false},
      {"cut \xE2\x82", false},
      {"\xED\xED\xED<a/>", false},   // leads without continuations
      {"\x80", false},               // a stray continuation
      {"\xC0\xAF", false},           // overlong
      {"\xED\xA0\x80", false},       // a surrogate
      {"\xF4\x90\x80\x80", false},   // past U+10FFFF
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWellFormedUtf8(c.text.data(), c.text.size()), c.ok) << c.text;
}

}  // namespace

namespace {

TEST(XmlNesting, LongAsciiRunsDoNotHideWhatFollowsThem) {
  // The scans step over ASCII eight bytes at a time: a byte of note at every
  // place behind such a run is still seen.
  for (size_t run = 0; run < 24; ++run) {
    const std::string ascii(run, 'x');
    const std::string cut = "<a>" + ascii + "\xE2\x82</a>", whole = "<a>" + ascii + "\xE2\x82\xAC</a>";
    EXPECT_FALSE(IsWellFormedUtf8(cut.data(), cut.size())) << run;
    EXPECT_TRUE(IsWellFormedUtf8(whole.data(), whole.size())) << run;
    EXPECT_NE(XmlParseHazard(cut.data(), cut.size() - 4), nullptr) << run;  // the sequence at the very end
    EXPECT_EQ(XmlParseHazard(whole.data(), whole.size()), nullptr) << run;
    const std::string reference = "<s>" + ascii + "&#<!--#1;<a/>--></s>", deep = ascii + Nested(4);
    EXPECT_NE(XmlParseHazard(reference.data(), reference.size()), nullptr) << run;
    EXPECT_FALSE(Within(deep, 3)) << run;
  }
}

}  // namespace
