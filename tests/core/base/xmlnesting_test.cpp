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
