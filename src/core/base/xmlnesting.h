#pragma once
// The XML parser descends recursively, so a hostile document nested deeply
// enough would exhaust the stack. Every document is checked with this scan
// before it is parsed.
#include <cstddef>

constexpr int kXmlNestingLimit = 256;

// true when no element in the text lies deeper than the limit. Comments,
// CDATA sections, declarations and quoted attribute values are skipped.
bool XmlNestingWithin(const char* text, size_t size, int limit = kXmlNestingLimit);
