#include "core/base/xmlnesting.h"

#include <cstring>

namespace {

// The position just after the first occurrence of the marker, or end.
const char* After(const char* from, const char* end, const char* marker) {
  size_t length = std::strlen(marker);
  for (const char* p = from; p + length <= end; ++p)
    if (std::memcmp(p, marker, length) == 0) return p + length;
  return end;
}

}  // namespace

bool XmlNestingWithin(const char* text, size_t size, int limit) {
  const char* end = text + size;
  int depth = 0;
  for (const char* p = text; p < end; ++p) {
    if (*p != '<') continue;
    const char* next = p + 1;
    if (next >= end) break;
    if (*next == '/') {
      if (depth > 0) --depth;
      continue;
    }
    if (*next == '!') {
      p = After(next, end, end - next >= 3 && std::memcmp(next, "!--", 3) == 0 ? "-->"
                           : (end - next >= 8 && std::memcmp(next, "![CDATA[", 8) == 0 ? "]]>" : ">")) - 1;
      continue;
    }
    if (*next == '?') {
      p = After(next, end, "?>") - 1;
      continue;
    }
    // A start tag: find its end outside quoted values.
    char quote = 0;
    const char* q = next;
    for (; q < end; ++q) {
      if (quote) {
        if (*q == quote) quote = 0;
      } else if (*q == '"' || *q == '\'') {
        quote = *q;
      } else if (*q == '>') {
        break;
      }
    }
    if (q >= end) break;
    if (q[-1] != '/' && ++depth > limit) return false;
    p = q;
  }
  return true;
}

bool IsWellFormedUtf8(const char* text, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + size;
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and code
    // points past U+10FFFF.
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p < length || p[1] < low || p[1] > high) return false;
    for (int i = 2; i < length; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += length;
  }
  return true;
}
