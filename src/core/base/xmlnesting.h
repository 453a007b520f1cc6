#pragma once
// The XML parser (TinyXML) descends recursively, compares every attribute of an
// element with all earlier ones, and trusts UTF-8 lead bytes. A hostile
// document could exhaust the stack, take minutes, or make it read past the
// text. Every document is checked with this scan before it is parsed.
//
// The scan follows the parser's own rules for where markup begins and ends
// (declarations and unknown tags end at the first ">", comments at "-->",
// CDATA at "]]>", quoted values only after "=", character references at the
// first ";"). Where a document leaves the
// simple forms in a way the parser might read differently, the scan refuses it
// rather than guess.
#include <cstddef>
#include <cstdint>

constexpr int kXmlNestingLimit = 256;
constexpr int kXmlAttributeLimit = 256;

// The heap block glibc's allocator gives a request of this many bytes.
constexpr int64_t XmlHeapBlockBytes(int64_t request) { return request < 24 ? 32 : (request + 8 + 15) & ~int64_t(15); }

// What the parser's tree of a text will hold at the most, as the scan finds
// it: its nodes by kind, their attributes, and the heap their strings take.
// The parser keeps its strings in std::string (15 bytes fit inside): names
// are assigned whole, values and texts grow a character at a time (the
// capacity doubling), an element keeps a copy of its end tag while its
// content is read, and the string that grows holds its old buffer until the
// new one is filled.
struct TXmlTreeCounts {
  int64_t elements = 0;
  int64_t attributes = 0;
  int64_t texts = 0;         // runs of text that are not all white space, and CDATA sections
  int64_t others = 0;        // comments, and tags the parser keeps as unknown
  int64_t declarations = 0;  // "<?xml" tags
  int64_t stringBytes = 0;
  // Bytes of the longest attribute value, and of the longest text or CDATA
  // section, as written (the parser's may only be shorter).
  int64_t longestValue = 0;
  int64_t longestText = 0;
};

// Why the text must not reach the parser, or null when it may: elements nested
// deeper than the limit, an element with more than kXmlAttributeLimit
// attributes, a UTF-8 lead byte without its continuation bytes, a character
// reference that would take markup into it, or markup the scan cannot follow.
// When counts is given, it gets what the parser's tree would hold (only
// meaningful when the text may be parsed).
const char* XmlParseHazard(const char* text, size_t size, int limit = kXmlNestingLimit,
                           TXmlTreeCounts* counts = nullptr);

// true when XmlParseHazard finds nothing.
bool XmlNestingWithin(const char* text, size_t size, int limit = kXmlNestingLimit);

// The parser steps over a multi-byte character by the length its first byte
// announces, so a sequence cut short would carry it past the end of the
// text: documents must be well-formed UTF-8 (no stray continuation bytes,
// no cut or overlong sequences, nothing beyond U+10FFFF).
bool IsWellFormedUtf8(const char* text, size_t size);
