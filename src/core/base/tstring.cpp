/*
 * Implements a UTF-8 string whose copies share one reference-counted buffer until one of them is
 * written to. Callers index by character while storage is in bytes, so ByteOffset translates
 * between the two and remembers the last position it reached. Writers follow a fixed order:
 * MakePrivate, look up offsets, Grow, move the bytes, store the new counts, then report the change
 * through TextAppended or TextChangedFrom. A negative character or byte count means not yet known
 * and is worked out on demand. A string without a buffer reads as empty.
 */
#include "core/base/tstring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <strings.h>

#include "core/base/collation.h"
#include "core/base/threadnumber.h"

// ---- UTF-8 -------------------------------------------------------------

int Utf8SequenceLength(uint8_t lead) {
  // A stray continuation byte (0x80 to 0xBF) falls through to 1, so walks count it as one
  // character and still advance.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Stands still at the terminator, so one step too many cannot leave the text.
const char* NextUtf8(const char* text) {
  if (!*text) return text;
  int n = Utf8SequenceLength(static_cast<uint8_t>(*text));
  // A sequence cut short by the terminator ends the text there.
  for (int i = 1; i < n; ++i)
    if (!text[i]) return text + i;
  return text + n;
}

// Writes no terminator; out needs room for four bytes. Returns the bytes written, or 0 for U+FEFF,
// U+FFFE, U+FFFF and values above 0x10FFFF.
int EncodeUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp <= 0xFFFF) {
    if (cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF) return 0;
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  if (cp <= 0x10FFFF) {
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
  }
  return 0;
}

// Adds up the raw bytes with their marker bits still in, then subtracts the markers' total for
// that length. C3 A9 gives (0xC3 << 6) + 0xA9 = 0x3169, less 0x3080 is 0xE9. A stray continuation
// byte or a cut sequence gives 0, the same as the terminator.
uint32_t DecodeUtf8(const char* text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  int n = Utf8SequenceLength(p[0]);
  if (n == 1) return p[0] < 0x80 ? p[0] : 0;
  static const uint32_t kOffsets[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
  uint32_t value = p[0];
  for (int i = 1; i < n; ++i) {
    if (!(p[i] & 0x80)) return 0;  // also stops at the terminator
    value = (value << 6) + p[i];
  }
  return value - kOffsets[n];
}

// ---- TStringBuffer -------------------------------------------------------

TStringBuffer* TStringBuffer::Create(int32_t capacity) {
  auto* buffer = new TStringBuffer;
  // Capacity is in bytes and includes the terminator, so even an empty buffer needs one.
  buffer->capacity = std::max(capacity, 1);
  buffer->text = static_cast<char*>(std::malloc(static_cast<size_t>(buffer->capacity)));
  if (!buffer->text) std::abort();
  buffer->text[0] = 0;
  // PrepareRead compares this number to decide which thread may move the position cache of a
  // shared buffer.
  buffer->owner = GetThreadNumber();
  return buffer;
}

void TStringBuffer::Destroy() {
  std::free(text);
  delete this;
}

// Counts once and caches. The result depends on the text alone, so threads sharing the buffer that
// count at the same time store the same number.
int32_t TStringBuffer::Length() {
  int32_t count = charCount.load(std::memory_order_relaxed);
  if (count < 0) {
    count = 0;
    for (const char* p = text; *p; p = NextUtf8(p)) ++count;
    charCount.store(count, std::memory_order_relaxed);
  }
  return count;
}

int32_t TStringBuffer::Bytes() {
  int32_t bytes = byteLength.load(std::memory_order_relaxed);
  if (bytes < 0) {
    bytes = static_cast<int32_t>(std::strlen(text));
    byteLength.store(bytes, std::memory_order_relaxed);
  }
  return bytes;
}

// Caches a three-way answer: negative for unknown, else 0 or 1. Only the pattern of lead and
// continuation bytes is checked, not whether the code points are valid.
bool TStringBuffer::IsWellFormed() {
  int8_t known = wellFormed.load(std::memory_order_relaxed);
  if (known >= 0) return known == 1;
  bool ok = true;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text); ok && *p;) {
    if ((*p & 0xC0) == 0x80) {
      ok = false;  // a continuation byte without its lead
      break;
    }
    int n = Utf8SequenceLength(*p++);
    for (int i = 1; i < n; ++i, ++p)
      if ((*p & 0xC0) != 0x80) {
        ok = false;  // cut short, by the terminator or by another lead
        break;
      }
  }
  wellFormed.store(ok ? 1 : 0, std::memory_order_relaxed);
  return ok;
}

// Walks from the nearest useful point: on from the cached position, back from it, or from the
// start. With index 100 cached, 60 walks back 40 characters, while 40 starts at 0 because that is
// the shorter way. An index past the end yields the offset of the terminator.
int32_t TStringBuffer::ByteOffset(int32_t index) {
  if (index <= 0) return 0;
  int32_t reached = 0;
  int32_t offset = 0;
  if (index >= cacheIndex) {
    reached = cacheIndex;
    offset = cacheOffset;
  } else if (index > cacheIndex / 2 && IsWellFormed()) {
    // Only in well-formed text does skipping continuation bytes backwards meet
    // the same character starts as the forward walk; elsewhere the walk starts
    // over from the beginning.
    offset = cacheOffset;
    for (reached = cacheIndex; reached > index && offset > 0; --reached) {
      --offset;
      while (offset > 0 && (static_cast<uint8_t>(text[offset]) & 0xC0) == 0x80) --offset;
    }
    if (reached > index) reached = offset = 0;  // the cache was wrong; never below the start
  }
  const char* p = text + offset;
  while (reached < index && *p) {
    p = NextUtf8(p);
    ++reached;
  }
  offset = static_cast<int32_t>(p - text);
  // Cache only what was really reached: an index past the end must not pin
  // the end offset for text appended later.
  cacheIndex = reached;
  cacheOffset = offset;
  return offset;
}

// ---- construction and assignment --------------------------------------------

namespace {

// Right after ByteOffset(index): the index really found at the offset it gave
// (fewer than asked when the text ended first). Index 0 is answered without
// the cache.
int32_t ReachedIndex(const TStringBuffer* buffer, int32_t index) { return index <= 0 ? 0 : buffer->cacheIndex; }

// Copies exactly the given bytes and adds the terminator, so text need not have one. The character
// count is left for the caller to set or for Length to work out.
TStringBuffer* BufferFromBytes(const char* text, int32_t bytes) {
  TStringBuffer* buffer = TStringBuffer::Create(bytes + 1);
  std::memcpy(buffer->text, text, static_cast<size_t>(bytes));
  buffer->text[bytes] = 0;
  buffer->byteLength.store(bytes, std::memory_order_relaxed);
  return buffer;
}

// Negative indices count from the end and stop at 0: with length 5, -2 gives 3 and -9 gives 0. An
// index past the end is returned unchanged, so callers must test for it.
int32_t ResolveIndex(int32_t index, int32_t length) {
  if (index < 0) index = std::max(0, length + index);
  return index;
}

// The first candidate of a search, or -1 when there is none.
int32_t ResolveStart(int32_t start, int32_t length, bool backwards) {
  // With length 5, a start of 9 gives 4 when searching backwards but -1 when searching forwards,
  // where nothing is left to look at.
  if (start == kDefaultStart) return backwards ? length - 1 : 0;
  start = std::min(ResolveIndex(start, length), length);
  if (start >= length) return backwards ? length - 1 : -1;
  return start;
}

}  // namespace

TString::TString(const char* text) {
  if (!text) {
    mBuffer = TStringBuffer::Create(16);
    mBuffer->charCount = 0;
    mBuffer->byteLength = 0;
    return;
  }
  auto bytes = static_cast<int32_t>(std::strlen(text));
  mBuffer = BufferFromBytes(text, bytes);
  // A single byte is one character whatever its value, so only longer text needs a count later.
  mBuffer->charCount.store(bytes == 0 ? 0 : (bytes == 1 ? 1 : -1), std::memory_order_relaxed);
}

TString::TString(const char* text, int byteCount) {
  if (!text) {
    *this = TString(static_cast<const char*>(nullptr));
    return;
  }
  // Text ends at its first NUL, so that every later walk agrees with the counts.
  auto bytes = static_cast<int32_t>(strnlen(text, static_cast<size_t>(std::max(byteCount, 0))));
  mBuffer = BufferFromBytes(text, bytes);
}

TString::TString(int codePoint) {
  char bytes[4];
  // The sign is tested before the cast, which would turn a negative value into a huge code point.
  // Zero and code points that cannot be encoded leave the string empty.
  int n = codePoint > 0 ? EncodeUtf8(static_cast<uint32_t>(codePoint), bytes) : 0;
  if (n == 0) return;
  mBuffer = BufferFromBytes(bytes, n);
  mBuffer->charCount.store(1, std::memory_order_relaxed);
}

TString::TString(const TString& other) : mBuffer(other.mBuffer) {
  // Relaxed order is enough here: the reference held by other already keeps the buffer alive.
  if (mBuffer) mBuffer->refCount.fetch_add(1, std::memory_order_relaxed);
}

TString::~TString() { Release(); }

void TString::Release() {
  // The thread whose decrement reaches zero frees the buffer.
  if (mBuffer && mBuffer->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) mBuffer->Destroy();
  // Clearing the pointer keeps a later Release from dropping the same reference twice.
  mBuffer = nullptr;
}

TString& TString::operator=(const TString& other) {
  // Covers self-assignment as well as two strings that already share a buffer.
  if (other.mBuffer == mBuffer) return *this;
  TStringBuffer* buffer = other.mBuffer;
  if (buffer) buffer->refCount.fetch_add(1, std::memory_order_relaxed);
  Release();
  mBuffer = buffer;
  return *this;
}

// Takes over the reference without touching the count and leaves other empty. Without the self
// check, Release would drop the very buffer being moved.
TString& TString::operator=(TString&& other) noexcept {
  if (this != &other) {
    Release();
    mBuffer = other.mBuffer;
    other.mBuffer = nullptr;
  }
  return *this;
}

TString& TString::operator=(const char* text) { return *this = TString(text); }

void TString::Assign(const char* text, int byteCount) { *this = TString(text, byteCount); }

// The cast is needed because Bytes may store the length it finds; the text itself is not changed.
// The copy belongs to the calling thread.
TString TString::CopyOf(const TStringBuffer* source) {
  auto* buffer = const_cast<TStringBuffer*>(source);
  TStringBuffer* copy = BufferFromBytes(buffer->text, buffer->Bytes());
  copy->charCount.store(buffer->charCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return Adopt(copy);
}

// Every in-place change must come after this call, or the other holders of the buffer would see
// it. It may replace mBuffer, so text pointers and buffer pointers taken earlier must not be used
// afterwards.
void TString::MakePrivate() {
  if (mBuffer && mBuffer->refCount.load(std::memory_order_acquire) > 1) *this = CopyOf(mBuffer);
}

// ByteOffset writes its plain, non-atomic cache even on behalf of const methods. A thread that
// shares a buffer it did not create therefore switches to its own copy before looking up
// positions.
void TString::PrepareRead() const {
  // Only the owner thread updates the position cache of a shared buffer.
  if (mBuffer && mBuffer->owner != GetThreadNumber() && mBuffer->refCount.load(std::memory_order_acquire) > 1)
    const_cast<TString*>(this)->MakePrivate();
}

// Needs an existing, unshared buffer, and a capacity that includes the terminator. realloc may
// move the text, which is why callers hold byte offsets across this call rather than pointers.
void TString::Grow(int32_t capacity) {
  if (capacity <= mBuffer->capacity) return;
  char* text = static_cast<char*>(std::realloc(mBuffer->text, static_cast<size_t>(capacity)));
  if (!text) std::abort();
  mBuffer->text = text;
  mBuffer->capacity = capacity;
}

int32_t TString::ResolveIndex(int32_t index) const { return ::ResolveIndex(index, Length()); }

// ---- read access -------------------------------------------------------

const char* TString::CStr() const { return mBuffer ? mBuffer->text : ""; }

int32_t TString::Length() const { return mBuffer ? mBuffer->Length() : 0; }

int32_t TString::ByteLength() const { return mBuffer ? mBuffer->Bytes() : 0; }

bool TString::IsAscii() const {
  for (const char* p = CStr(); *p; ++p)
    if (static_cast<uint8_t>(*p) & 0x80) return false;
  return true;
}

// Gives 0 for an index past the end, and -1 addresses the last character. Index 0 needs no
// position lookup and so skips PrepareRead.
uint32_t TString::CharAt(int32_t index) const {
  if (IsEmpty()) return 0;
  index = ResolveIndex(index);
  if (index >= Length()) return 0;
  if (index == 0) return DecodeUtf8(mBuffer->text);
  PrepareRead();
  return DecodeUtf8(mBuffer->text + mBuffer->ByteOffset(index));
}

// In "héllo", start 1 and count 2 map to bytes 1 and 4, so the three bytes of "él" are copied. The
// character count is known in advance and stored with them.
TString TString::Substr(int32_t start, int32_t count) const {
  int32_t length = Length();
  start = ResolveIndex(start);
  if (start >= length) return {};
  // Only -1 means up to the end; other negative counts give an empty string. The 64-bit sum keeps
  // a very large count from overflowing.
  if (count == -1 || static_cast<int64_t>(start) + count > length) count = length - start;
  if (count <= 0) return {};
  PrepareRead();
  int32_t from = mBuffer->ByteOffset(start);
  int32_t to = mBuffer->ByteOffset(start + count);
  TStringBuffer* buffer = BufferFromBytes(mBuffer->text + from, to - from);
  buffer->charCount.store(count, std::memory_order_relaxed);
  return Adopt(buffer);
}

namespace {
// The text from a character index, or null when the index is past the end.
const char* TextFrom(const TString& s, TStringBuffer* buffer, int32_t index) {
  // Index 0 of non-empty text is answered without counting the characters.
  if (s.IsEmpty()) return nullptr;
  if (index < 0) index = std::max(0, s.Length() + index);
  if (index != 0 && index >= s.Length()) return nullptr;
  return buffer->text + buffer->ByteOffset(index);
}
}  // namespace

int TString::ToInt(int32_t index) const {
  // Must run before mBuffer is passed on, since it may put another buffer in its place.
  PrepareRead();
  const char* text = TextFrom(*this, mBuffer, index);
  return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}

float TString::ToFloat(int32_t index) const {
  PrepareRead();
  const char* text = TextFrom(*this, mBuffer, index);
  return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}

// Follows strtoul: base 0 picks the base from a 0x or 0 prefix, parsing stops at the first
// character that does not fit, and text without digits gives 0.
uint32_t TString::ToUInt(int32_t index, int base) const {
  PrepareRead();
  const char* text = TextFrom(*this, mBuffer, index);
  return text ? static_cast<uint32_t>(std::strtoul(text, nullptr, base)) : 0;
}

// An installed collation handler decides alone and its result is returned as it is. Otherwise the
// C library result is reduced to -1, 0 or 1.
int CollateCompare(const char* a, const char* b, bool ignoreCase) {
  if (TCollateFunction collate = GetCollationHandler()) return collate(a, b);
  int result = ignoreCase ? strcasecmp(a, b) : std::strcmp(a, b);
  return (result > 0) - (result < 0);
}

// A missing buffer equals an empty one, and strings sharing a buffer are equal without looking at
// the text.
int TString::Compare(const TString& other, TFindFlags flags) const {
  if (mBuffer == other.mBuffer) return 0;
  if (!mBuffer) return other.IsEmpty() ? 0 : -1;
  if (!other.mBuffer) return IsEmpty() ? 0 : 1;
  return CollateCompare(mBuffer->text, other.mBuffer->text, flags.Has(kFindIgnoreCase));
}

// The byte lengths are compared first, so strings of different size are unequal whatever a
// collation handler would say.
bool TString::operator==(const TString& other) const {
  return ByteLength() == other.ByteLength() && Compare(other) == 0;
}

// ---- searching ---------------------------------------------------------

namespace {

// Bytes from 0x80 up pass unchanged, which keeps multi-byte sequences intact.
inline uint8_t LowerAscii(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c; }

// Compares the lower-cased needle with the text at p, ASCII letters case-blind,
// other characters exactly.
bool MatchesIgnoreCase(const char* p, const char* lowerNeedle) {
  // The end of the text needs no test of its own: its terminator differs from every needle byte
  // and ends the comparison.
  while (*lowerNeedle) {
    auto n = static_cast<uint8_t>(*lowerNeedle);
    if (n < 0x80) {
      if (LowerAscii(static_cast<uint8_t>(*p)) != n) return false;
      ++p;
      ++lowerNeedle;
      continue;
    }
    const char* end = NextUtf8(lowerNeedle);
    for (; lowerNeedle < end; ++lowerNeedle, ++p)
      if (*p != *lowerNeedle) return false;
  }
  return true;
}

}  // namespace

// Tries one character position after another and returns a character index, or -1. With kFindAfter
// the result is the index just behind the match. An empty needle matches at the first position
// tried, but empty text never matches.
int32_t TString::Find(const TString& needle, TFindFlags flags, int32_t start) const {
  int32_t length = Length();
  if (length == 0) return -1;
  const bool backwards = flags.Has(kFindBackwards);
  int32_t index = ResolveStart(start, length, backwards);
  if (index < 0) return -1;
  const int32_t needleLength = needle.Length();
  // Forwards, the last candidate must leave room for the needle: 5 characters and a needle of 2
  // give 3. Backwards, candidates too close to the end simply fail at the terminator.
  const int32_t last = backwards ? 0 : length - needleLength;
  if (!backwards && index > last) return -1;

  TString lowered;
  const bool ignoreCase = flags.Has(kFindIgnoreCase);
  if (ignoreCase) {
    // Shares the needle's buffer at first; MakeLower then makes a private copy, so the caller's
    // needle keeps its case.
    lowered = needle;
    lowered.MakeLower();
  }
  const char* needleText = needle.CStr();
  const auto needleBytes = static_cast<size_t>(needle.ByteLength());

  PrepareRead();
  int32_t offset = mBuffer->ByteOffset(index);
  for (;;) {
    const char* at = mBuffer->text + offset;
    bool match = ignoreCase ? MatchesIgnoreCase(at, lowered.CStr()) : std::strncmp(at, needleText, needleBytes) == 0;
    if (match) return flags.Has(kFindAfter) ? index + needleLength : index;
    // An anchored search tests the start position only.
    if (flags.Has(kFindAnchored)) return -1;
    if (backwards) {
      if (--index < last) return -1;
      // UTF-8 is stepped backwards through ByteOffset, which usually goes one character back from
      // its cached position; the forward branch needs just NextUtf8.
      offset = mBuffer->ByteOffset(index);
    } else {
      if (++index > last) return -1;
      offset = static_cast<int32_t>(NextUtf8(at) - mBuffer->text);
    }
  }
}

// Works like Find for a single code point, with case folding for ASCII letters only. The decoded
// values are compared, so no needle string has to be built.
int32_t TString::FindChar(uint32_t codePoint, TFindFlags flags, int32_t start) const {
  int32_t length = Length();
  if (length == 0) return -1;
  const bool backwards = flags.Has(kFindBackwards);
  const bool ignoreCase = flags.Has(kFindIgnoreCase);
  int32_t index = ResolveStart(start, length, backwards);
  if (index < 0) return -1;
  if (ignoreCase && codePoint < 0x80) codePoint = LowerAscii(static_cast<uint8_t>(codePoint));

  PrepareRead();
  int32_t offset = mBuffer->ByteOffset(index);
  for (;;) {
    const char* at = mBuffer->text + offset;
    uint32_t c = DecodeUtf8(at);
    if (ignoreCase && c < 0x80) c = LowerAscii(static_cast<uint8_t>(c));
    if (c == codePoint) return flags.Has(kFindAfter) ? index + 1 : index;
    if (flags.Has(kFindAnchored)) return -1;
    if (backwards) {
      if (--index < 0) return -1;
      offset = mBuffer->ByteOffset(index);
    } else {
      if (++index >= length) return -1;
      offset = static_cast<int32_t>(NextUtf8(at) - mBuffer->text);
    }
  }
}

// Collects the set's code points first, then makes a single forward pass, counting index along
// with the pointer. "a,b;c" searched for ";," gives 1, the earliest position in the text, whatever
// the order within the set.
int32_t TString::FindFirstOf(const TString& set, int32_t start) const {
  if (IsEmpty() || set.IsEmpty()) return -1;
  int32_t length = Length();
  int32_t index = ResolveStart(start, length, false);
  if (index < 0) return -1;
  std::set<uint32_t> codes;
  for (const char* p = set.CStr(); *p; p = NextUtf8(p)) codes.insert(DecodeUtf8(p));
  PrepareRead();
  for (const char* p = mBuffer->text + mBuffer->ByteOffset(index); *p; p = NextUtf8(p), ++index)
    if (codes.count(DecodeUtf8(p))) return index;
  return -1;
}

// ---- writing -------------------------------------------------------------

TString& TString::operator+=(const TString& other) {
  if (other.IsEmpty()) return *this;
  if (!mBuffer) return *this = other;
  TString keep(other);  // other may be this very string
  // When a string is appended to itself, keep makes the buffer shared, so this copies it and the
  // source bytes stay put while Grow reallocates.
  MakePrivate();
  int32_t bytes = mBuffer->Bytes();
  int32_t added = keep.ByteLength();
  Grow(bytes + added + 1);
  std::memcpy(mBuffer->text + bytes, keep.CStr(), static_cast<size_t>(added) + 1);
  int32_t count = mBuffer->charCount.load(std::memory_order_relaxed);
  int32_t addedCount = keep.mBuffer->charCount.load(std::memory_order_relaxed);
  // The sum is known only if both counts are; otherwise -1 makes Length count again.
  mBuffer->charCount.store(count >= 0 && addedCount >= 0 ? count + addedCount : -1, std::memory_order_relaxed);
  mBuffer->byteLength.store(bytes + added, std::memory_order_relaxed);
  mBuffer->TextAppended(bytes);
  return *this;
}

// A negative byteCount takes the text up to its terminator; null text adds nothing.
void TString::Append(const char* text, int byteCount) {
  if (!text) return;
  *this += byteCount < 0 ? TString(text) : TString(text, byteCount);
}

// Code point 0 and those EncodeUtf8 refuses leave the string as it was.
void TString::AppendChar(uint32_t codePoint) {
  char encoded[4];
  int n = codePoint ? EncodeUtf8(codePoint, encoded) : 0;
  if (n == 0) return;
  if (!mBuffer) {
    mBuffer = TStringBuffer::Create(16);
    mBuffer->charCount = 0;
    mBuffer->byteLength = 0;
  }
  MakePrivate();
  int32_t bytes = mBuffer->Bytes();
  // Makes room for the longest sequence, four bytes, plus the terminator: 15 bytes of text in a
  // buffer of 16 grow it to 20.
  if (mBuffer->capacity < bytes + n + 1) Grow(bytes + 5);
  std::memcpy(mBuffer->text + bytes, encoded, static_cast<size_t>(n));
  mBuffer->text[bytes + n] = 0;
  mBuffer->byteLength.store(bytes + n, std::memory_order_relaxed);
  int32_t count = mBuffer->charCount.load(std::memory_order_relaxed);
  if (count >= 0) mBuffer->charCount.store(count + 1, std::memory_order_relaxed);
  mBuffer->TextAppended(bytes);
}

// Builds the result in one allocation of the exact size; a and b keep their buffers.
TString operator+(const TString& a, const TString& b) {
  if (a.IsEmpty() && b.IsEmpty()) return {};
  int32_t aBytes = a.ByteLength();
  int32_t bBytes = b.ByteLength();
  TStringBuffer* buffer = TStringBuffer::Create(aBytes + bBytes + 1);
  std::memcpy(buffer->text, a.CStr(), static_cast<size_t>(aBytes));
  // The extra byte brings the terminator along; CStr supplies one even when b has no buffer.
  std::memcpy(buffer->text + aBytes, b.CStr(), static_cast<size_t>(bBytes) + 1);
  buffer->byteLength.store(aBytes + bBytes, std::memory_order_relaxed);
  int32_t aCount = a.mBuffer ? a.mBuffer->charCount.load(std::memory_order_relaxed) : 0;
  int32_t bCount = b.mBuffer ? b.mBuffer->charCount.load(std::memory_order_relaxed) : 0;
  buffer->charCount.store(aCount >= 0 && bCount >= 0 ? aCount + bCount : -1, std::memory_order_relaxed);
  return TString::Adopt(buffer);
}

// The number is a code point, not digits: adding 65 appends "A". A negative one becomes too large
// to encode and adds nothing.
TString operator+(const TString& a, int codePoint) {
  TString result = a.mBuffer ? TString::CopyOf(a.mBuffer) : TString();
  result.AppendChar(static_cast<uint32_t>(codePoint));
  return result;
}

// Handles the two ends by concatenation and opens a gap only in the middle. Inserting "XY" at 1 in
// "abc" moves "bc" and its terminator from byte 1 to byte 3, giving "aXYbc". The copy in keep
// allows a string to be inserted into itself.
void TString::Insert(const TString& text, int32_t index) {
  if (text.IsEmpty()) return;
  TString keep(text);
  index = ResolveIndex(index);
  if (index == 0) {
    *this = keep + *this;
    return;
  }
  if (IsEmpty() || index >= Length()) {
    *this += keep;
    return;
  }
  MakePrivate();
  int32_t offset = mBuffer->ByteOffset(index);
  int32_t reached = ReachedIndex(mBuffer, index);
  int32_t bytes = mBuffer->Bytes();
  int32_t added = keep.ByteLength();
  Grow(bytes + added + 1);
  std::memmove(mBuffer->text + offset + added, mBuffer->text + offset, static_cast<size_t>(bytes - offset) + 1);
  std::memcpy(mBuffer->text + offset, keep.CStr(), static_cast<size_t>(added));
  mBuffer->byteLength.store(bytes + added, std::memory_order_relaxed);
  int32_t count = mBuffer->charCount.load(std::memory_order_relaxed);
  int32_t addedCount = keep.mBuffer->charCount.load(std::memory_order_relaxed);
  mBuffer->charCount.store(count >= 0 && addedCount >= 0 ? count + addedCount : -1, std::memory_order_relaxed);
  mBuffer->TextChangedFrom(reached, offset);
}

// A negative count, or one reaching the end, just cuts the text at start. Otherwise the tail moves
// down: Erase(1, 2) on "hello" moves "lo" and the terminator from byte 3 to byte 1, leaving "hlo".
void TString::Erase(int32_t start, int32_t count) {
  if (IsEmpty()) return;
  int32_t length = Length();
  start = ResolveIndex(start);
  if (start >= length) return;
  MakePrivate();
  int32_t from = mBuffer->ByteOffset(start);
  // Has to be read before the second ByteOffset call below moves the cache on.
  int32_t reached = ReachedIndex(mBuffer, start);
  if (count < 0 || static_cast<int64_t>(start) + count >= length) {
    mBuffer->text[from] = 0;
    mBuffer->byteLength.store(from, std::memory_order_relaxed);
    mBuffer->charCount.store(start, std::memory_order_relaxed);
  } else {
    int32_t to = mBuffer->ByteOffset(start + count);
    int32_t bytes = mBuffer->Bytes();
    std::memmove(mBuffer->text + from, mBuffer->text + to, static_cast<size_t>(bytes - to) + 1);
    mBuffer->byteLength.store(bytes - (to - from), std::memory_order_relaxed);
    mBuffer->charCount.store(length - count, std::memory_order_relaxed);
  }
  mBuffer->TextChangedFrom(reached, from);
}

void TString::Replace(const TString& find, const TString& replacement, TFindFlags flags, int32_t start) {
  // An empty pattern would match everywhere and never advance.
  if (IsEmpty() || find.IsEmpty()) return;
  TString what(find), with(replacement);
  MakePrivate();
  const bool backwards = flags.Has(kFindBackwards);
  // kFindAfter is left out because the match's own start is needed here, and kFindAll is handled
  // by the loop.
  const TFindFlags findFlags(flags.bits & (kFindIgnoreCase | kFindBackwards | kFindAnchored));
  // Fits every match, even with case ignored, since folding touches only ASCII letters and so
  // never changes a length.
  const int32_t findBytes = what.ByteLength();
  const int32_t findCount = what.Length();
  const int32_t withBytes = with.ByteLength();
  const int32_t withCount = with.Length();
  for (;;) {
    int32_t match = Find(what, findFlags, start);
    if (match < 0) return;
    int32_t offset = mBuffer->ByteOffset(match);
    int32_t reached = ReachedIndex(mBuffer, match);
    int32_t bytes = mBuffer->Bytes();
    // Replacing "-" with "::" in "a-b-c" gives 5 - 1 + 2 = 6 bytes, and the next search starts at
    // 1 + 2 = 3, on the "b". A shorter result keeps the old capacity.
    int32_t newBytes = bytes - findBytes + withBytes;
    Grow(newBytes + 1);
    std::memmove(mBuffer->text + offset + withBytes, mBuffer->text + offset + findBytes,
                 static_cast<size_t>(bytes - offset - findBytes) + 1);
    std::memcpy(mBuffer->text + offset, with.CStr(), static_cast<size_t>(withBytes));
    mBuffer->byteLength.store(newBytes, std::memory_order_relaxed);
    int32_t count = mBuffer->charCount.load(std::memory_order_relaxed);
    if (count >= 0) mBuffer->charCount.store(count - findCount + withCount, std::memory_order_relaxed);
    // The rewrite moved every character after the match; the match's own
    // start is the one cached position still true.
    mBuffer->TextChangedFrom(reached, offset);
    if (!flags.Has(kFindAll)) return;
    // Inserted text is never searched again.
    start = backwards ? match - 1 : match + withCount;
    // After a backward match at 0, start is -1, which Find would take as the last character and
    // begin again from the end.
    if (start < 0) return;
  }
}

// Changes bytes in place one for one, so counts and cached positions stay valid and no change
// needs reporting.
void TString::MakeLower() {
  if (IsEmpty()) return;
  MakePrivate();
  for (char* p = mBuffer->text; *p; ++p) *p = static_cast<char>(LowerAscii(static_cast<uint8_t>(*p)));
}

// Never cuts the text: the new buffer holds at least the current bytes and terminator, and no less
// than 16. It is always a fresh buffer, so pointers from an earlier CStr must not be kept.
void TString::Reallocate(int32_t capacity) {
  int32_t bytes = ByteLength();
  TStringBuffer* buffer = TStringBuffer::Create(std::max({capacity, 16, bytes + 1}));
  std::memcpy(buffer->text, CStr(), static_cast<size_t>(bytes) + 1);
  buffer->byteLength.store(bytes, std::memory_order_relaxed);
  buffer->charCount.store(mBuffer ? mBuffer->charCount.load(std::memory_order_relaxed) : 0, std::memory_order_relaxed);
  *this = Adopt(buffer);
}

// ---- printf-style formatting --------------------------------------------------

TString TString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  TString result = VFormat(format, args);
  va_end(args);
  return result;
}

TString TString::VFormat(const char* format, va_list args) {
  if (!format) return {};
  char stack[4096];
  va_list copy;
  // vsnprintf uses up the list it is given, and a long result needs a second pass, so each pass
  // gets its own copy.
  va_copy(copy, args);
  int n = std::vsnprintf(stack, sizeof stack, format, copy);
  va_end(copy);
  // A length whose terminator would not fit an int is refused, not wrapped.
  if (n < 0 || n >= std::numeric_limits<int32_t>::max()) return {};
  // n leaves out the terminator: 4095 still fits the stack buffer, while 4096 is formatted again
  // into a heap buffer of 4097 bytes.
  if (n < static_cast<int>(sizeof stack)) return TString(stack, n);
  TStringBuffer* buffer = TStringBuffer::Create(n + 1);
  va_copy(copy, args);
  std::vsnprintf(buffer->text, static_cast<size_t>(n) + 1, format, copy);
  va_end(copy);
  return Adopt(buffer);
}
