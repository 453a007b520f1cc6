#include "core/base/xmlnesting.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The parser's UTF-8 sequence lengths: it takes this many bytes for a
// character whatever they are, so a lead byte must be followed by that many
// continuation bytes.
int ParserSequenceLength(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The parser's name characters: letters, "_" and every byte from 127 up.
bool IsNameStart(char c) {
  auto u = static_cast<uint8_t>(c);
  return u >= 127 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }

// The first byte at or after p that is not ASCII, or end; eight bytes at a
// time, since documents are mostly ASCII.
const char* SkipAscii(const char* p, const char* end) {
  for (uint64_t word; end - p >= 8; p += 8) {
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (p < end && static_cast<uint8_t>(*p) < 0x80) ++p;
  return p;
}

// The first c at or after p, or end.
const char* Find(const char* p, const char* end, char c) {
  const void* found = p < end ? std::memchr(p, c, static_cast<size_t>(end - p)) : nullptr;
  return found ? static_cast<const char*>(found) : end;
}

bool StartsWith(const char* p, const char* end, const char* marker) {
  size_t length = std::strlen(marker);
  return static_cast<size_t>(end - p) >= length && std::memcmp(p, marker, length) == 0;
}

bool StartsWithXmlDeclaration(const char* p, const char* end) {
  static const char kMarker[] = "<?xml";
  if (end - p < 5) return false;
  for (int i = 0; i < 5; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kMarker[i]) return false;
  }
  return true;
}

// The position just after the first occurrence of the marker, or null.
const char* After(const char* from, const char* end, const char* marker) {
  size_t length = std::strlen(marker);
  for (const char* p = from; p + length <= end; ++p)
    if (std::memcmp(p, marker, length) == 0) return p + length;
  return nullptr;
}

// Bytes of heap a std::string of the length takes, assigned whole or grown
// a character at a time from empty.
constexpr size_t kInlineChars = 15;
int64_t AssignedStringBytes(int64_t length) {
  if (length <= int64_t(kInlineChars)) return 0;
  return XmlHeapBlockBytes(std::max<int64_t>(length, 2 * kInlineChars) + 1);
}
int64_t GrownCapacity(int64_t length) {
  int64_t capacity = kInlineChars;
  while (capacity < length) capacity *= 2;
  return capacity;
}
int64_t GrownStringBytes(int64_t length) {
  return length <= int64_t(kInlineChars) ? 0 : XmlHeapBlockBytes(GrownCapacity(length) + 1);
}

class Scan {
 public:
  Scan(const char* text, size_t size, int limit) : mEnd(text + size), mLimit(limit), mP(text) {}

  TXmlTreeCounts Counts() const {
    TXmlTreeCounts counts = mCounts;
    counts.stringBytes += mEndTagPeak + mGrowthPeak;
    return counts;
  }

  const char* Run() {
    for (const char* p = SkipAscii(mP, mEnd); p < mEnd; p = SkipAscii(p + 1, mEnd)) {
      int n = ParserSequenceLength(static_cast<uint8_t>(*p));
      for (int i = 1; i < n; ++i)
        if (p + i >= mEnd || (static_cast<uint8_t>(p[i]) & 0xC0) != 0x80) return "a UTF-8 sequence is cut short";
    }
    // With every sequence whole, the parser stops at the first NUL.
    if (const void* nul = std::memchr(mP, 0, static_cast<size_t>(mEnd - mP))) mEnd = static_cast<const char*>(nul);
    if (!CharacterReferencesArePlain()) return "a character reference holds markup";
    for (;;) {
      const char* from = mP;
      mP = Find(mP, mEnd, '<');
      Text(from, mP);
      if (mHazard || mP >= mEnd) break;
      Markup();
    }
    return mHazard;
  }

 private:
  // The parser reads "&#" up to the first ";" after it, and takes the whole
  // stretch as one character when the digits before that ";" follow a "#"
  // (or hex digits an "x") anywhere in it: "&#<!--#1;" hides the comment
  // mark. Only references made of their digits alone are let through.
  bool CharacterReferencesArePlain() const {
    const char* semicolon = nullptr;  // the first ";" at or after the last search start
    for (const char* p = Find(mP, mEnd, '&'); p + 1 < mEnd; p = Find(p + 1, mEnd, '&')) {
      if (p[1] != '#') continue;
      const char* from = p + 2;
      const bool hex = from < mEnd && *from == 'x';
      if (hex) ++from;
      if (from >= mEnd) continue;
      if (!semicolon || semicolon < from) {
        const void* found = std::memchr(from, ';', static_cast<size_t>(mEnd - from));
        semicolon = found ? static_cast<const char*>(found) : mEnd;
      }
      if (semicolon == mEnd) continue;  // no ";": the parser fails here
      const char* q = semicolon - 1;
      while (q >= from && (hex ? std::isxdigit(static_cast<uint8_t>(*q)) : std::isdigit(static_cast<uint8_t>(*q)))) --q;
      if (q >= from && *q == (hex ? 'x' : '#')) return false;
    }
    return true;
  }

  // Skips to just after the marker; the rest of the text when it is missing
  // (the parser reads to the end too).
  void SkipPast(const char* marker) {
    const char* after = After(mP, mEnd, marker);
    mP = after ? after : mEnd;
  }

  // A string grown a character at a time to the length.
  void GrownString(int64_t length) {
    mCounts.stringBytes += GrownStringBytes(length);
    // Its last doubling held the half-size buffer beside the new one.
    if (length > int64_t(2 * kInlineChars))
      mGrowthPeak = std::max(mGrowthPeak, XmlHeapBlockBytes(GrownCapacity(length) / 2 + 1));
  }

  // The text between two tags: a text node unless it is all white space,
  // which the parser skips.
  void Text(const char* from, const char* to) {
    while (from < to && IsSpace(*from)) ++from;
    if (from == to) return;
    ++mCounts.texts;
    GrownString(to - from);
    mCounts.longestText = std::max<int64_t>(mCounts.longestText, to - from);
  }

  // Markup the parser keeps as a comment, CDATA or an unknown tag: its
  // content, from the position to just before the marker that ends it.
  int64_t Kept(int64_t TXmlTreeCounts::*kind, const char* marker) {
    ++(mCounts.*kind);
    const char* from = mP;
    SkipPast(marker);
    GrownString(mP - from);
    return mP - from;
  }

  void CloseElement() {
    --mDepth;
    mEndTagBytes -= mEndTags.back();
    mEndTags.pop_back();
  }

  void Markup() {
    const char* next = mP + 1;
    if (next >= mEnd) {
      ++mCounts.others;  // a lone "<" is an unknown tag
      mP = mEnd;
    } else if (StartsWith(mP, mEnd, "<!--")) {
      mP += 4;
      Kept(&TXmlTreeCounts::others, "-->");
    } else if (StartsWith(mP, mEnd, "<![CDATA[")) {
      mP += 9;
      mCounts.longestText = std::max(mCounts.longestText, Kept(&TXmlTreeCounts::texts, "]]>"));
    } else if (StartsWithXmlDeclaration(mP, mEnd)) {
      Declaration();
    } else if (*next == '/') {
      // An end tag; at the top level the parser takes it as an unknown tag.
      if (mDepth > 0) {
        CloseElement();
        SkipPast(">");
      } else {
        mP = next;
        Kept(&TXmlTreeCounts::others, ">");
      }
    } else if (IsNameStart(*next)) {
      mP = next;
      Element();
    } else {
      mP = next;
      Kept(&TXmlTreeCounts::others, ">");  // "<!", "<1" and the like are unknown tags
    }
  }

  // "<?xml...>": the parser ends it at the first ">", but reads the quoted
  // values of the declaration's own attributes whole. Only plain name="value"
  // forms without "<" or ">" inside values are taken, so both ends agree.
  // Other "<?" tags are unknown tags and end at the first ">" in any case.
  void Declaration() {
    // Its version, encoding and standalone values are copied from a
    // passing attribute each (a name and a value): at the most three
    // strings of its length, and two more for a while.
    const char* start = mP;
    ++mCounts.declarations;
    mP += 5;
    char last = 0;
    while (mP < mEnd && *mP != '>') {
      char c = *mP;
      if (c == '"' || c == '\'') {
        if (last != '=') return (void)Refuse("a declaration holds a quote outside a value");
        const char* close = static_cast<const char*>(std::memchr(mP + 1, c, static_cast<size_t>(mEnd - mP - 1)));
        if (!close) return (void)Refuse("a declaration value is not closed");
        for (const char* q = mP + 1; q < close; ++q)
          if (*q == '<' || *q == '>') return (void)Refuse("a declaration value holds markup");
        mP = close + 1;
        last = c;
        continue;
      }
      if (c == '<') return (void)Refuse("a declaration holds markup");
      if (!IsSpace(c)) last = c;
      ++mP;
    }
    if (mP < mEnd) ++mP;
    const int64_t copy = GrownStringBytes(mP - start);
    mCounts.stringBytes += 3 * copy;
    mGrowthPeak = std::max(mGrowthPeak, 2 * copy);
  }

  // At the name of a start tag.
  void Element() {
    const char* name = mP;
    while (mP < mEnd && IsNameChar(*mP)) ++mP;
    ++mCounts.elements;
    mCounts.stringBytes += AssignedStringBytes(mP - name);
    // "</" and the name, held while the element is open.
    const int64_t endTag = AssignedStringBytes(mP - name + 2);
    mEndTagPeak = std::max(mEndTagPeak, mEndTagBytes + endTag);
    int attributes = 0;
    for (;;) {
      while (mP < mEnd && IsSpace(*mP)) ++mP;
      if (mP >= mEnd) return;  // cut short: the parser fails here
      if (*mP == '/') {
        if (mP + 1 < mEnd && mP[1] == '>') {
          mP += 2;
          return;
        }
        return (void)Refuse("a start tag holds a stray \"/\"");
      }
      if (*mP == '>') {
        ++mP;
        if (++mDepth > mLimit) return (void)Refuse("elements are nested too deeply");
        mEndTags.push_back(endTag);
        mEndTagBytes += endTag;
        return;
      }
      if (!Attribute()) return;
      if (++attributes > kXmlAttributeLimit) return (void)Refuse("an element has too many attributes");
    }
  }

  // name = "value", name = 'value' or name = value; false when refused.
  bool Attribute() {
    if (!IsNameStart(*mP)) return Refuse("a start tag holds something other than attributes");
    ++mCounts.attributes;
    const char* name = mP;
    while (mP < mEnd && IsNameChar(*mP)) ++mP;
    mCounts.stringBytes += AssignedStringBytes(mP - name);
    while (mP < mEnd && IsSpace(*mP)) ++mP;
    if (mP >= mEnd || *mP != '=') return Refuse("an attribute has no value");
    ++mP;
    while (mP < mEnd && IsSpace(*mP)) ++mP;
    if (mP >= mEnd) return false;
    if (*mP == '"' || *mP == '\'') {
      const char* close = static_cast<const char*>(std::memchr(mP + 1, *mP, static_cast<size_t>(mEnd - mP - 1)));
      if (!close) return Refuse("an attribute value is not closed");
      Value(close - mP - 1);
      mP = close + 1;
      return true;
    }
    const char* value = mP;
    while (mP < mEnd && !IsSpace(*mP) && *mP != '/' && *mP != '>') {
      if (*mP == '"' || *mP == '\'') return Refuse("an unquoted attribute value holds a quote");
      ++mP;
    }
    Value(mP - value);
    return true;
  }

  void Value(int64_t length) {
    GrownString(length);
    mCounts.longestValue = std::max(mCounts.longestValue, length);
  }

  // Stops the scan with the reason; false, for the callers that answer.
  bool Refuse(const char* why) {
    if (!mHazard) mHazard = why;
    mP = mEnd;
    return false;
  }

  const char* mEnd;
  int mLimit;
  const char* mP;
  int mDepth = 0;
  const char* mHazard = nullptr;
  TXmlTreeCounts mCounts;
  // The end tags the open elements hold, and the most they held at once.
  std::vector<int64_t> mEndTags;
  int64_t mEndTagBytes = 0;
  int64_t mEndTagPeak = 0;
  int64_t mGrowthPeak = 0;
};

}  // namespace

const char* XmlParseHazard(const char* text, size_t size, int limit, TXmlTreeCounts* counts) {
  Scan scan(text, size, limit);
  const char* hazard = scan.Run();
  if (counts) *counts = scan.Counts();
  return hazard;
}

bool XmlNestingWithin(const char* text, size_t size, int limit) { return XmlParseHazard(text, size, limit) == nullptr; }

bool IsWellFormedUtf8(const char* text, size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + size;
  while (p < end) {
    p = reinterpret_cast<const unsigned char*>(SkipAscii(reinterpret_cast<const char*>(p), text + size));
    if (p == end) break;
    const unsigned char lead = *p;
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
