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

constexpr int kXmlNestingLimit = 256;
constexpr int kXmlAttributeLimit = 256;

// Why the text must not reach the parser, or null when it may: elements nested
// deeper than the limit, an element with more than kXmlAttributeLimit
// attributes, a UTF-8 lead byte without its continuation bytes, a character
// reference that would take markup into it, or markup the scan cannot follow.
const char* XmlParseHazard(const char* text, size_t size, int limit = kXmlNestingLimit);

// true when XmlParseHazard finds nothing.
bool XmlNestingWithin(const char* text, size_t size, int limit = kXmlNestingLimit);

// The parser steps over a multi-byte character by the length its first byte
// announces, so a sequence cut short would carry it past the end of the
// text: documents must be well-formed UTF-8 (no stray continuation bytes,
// no cut or overlong sequences, nothing beyond U+10FFFF).
bool IsWellFormedUtf8(const char* text, size_t size);
