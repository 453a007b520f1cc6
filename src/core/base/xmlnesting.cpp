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
