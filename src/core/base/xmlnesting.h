#pragma once
// The XML parser descends recursively, so a hostile document nested deeply
// enough would exhaust the stack. Every document is checked with this scan
// before it is parsed.
#include <cstddef>

constexpr int kXmlNestingLimit = 256;

// true when no element in the text lies deeper than the limit. Comments,
// CDATA sections, declarations and quoted attribute values are skipped.
bool XmlNestingWithin(const char* text, size_t size, int limit = kXmlNestingLimit);

// The parser steps over a multi-byte character by the length its first byte
// announces, so a sequence cut short would carry it past the end of the
// text: documents must be well-formed UTF-8 (no stray continuation bytes,
// no cut or overlong sequences, nothing beyond U+10FFFF).
bool IsWellFormedUtf8(const char* text, size_t size);
