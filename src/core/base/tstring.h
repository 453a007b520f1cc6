#pragma once
// TString: the engine's string value. One pointer to a shared, reference-counted
// UTF-8 buffer (null for the empty string). Copies share the buffer; writers copy
// it first when it is shared. Lengths and indices count characters, not bytes.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Options of Find, FindChar and Replace, OR-ed together.
constexpr uint32_t kFindIgnoreCase = 1;  // ASCII letters compare case-blind
constexpr uint32_t kFindAll = 2;         // Replace: every occurrence
constexpr uint32_t kFindBackwards = 4;   // search from the start index towards the beginning
constexpr uint32_t kFindAfter = 8;       // the result is the index just after the match
constexpr uint32_t kFindAnchored = 16;   // only the start index itself is tested

struct TFindFlags {
  uint32_t bits = 0;
  TFindFlags() = default;
  TFindFlags(uint32_t value) : bits(value) {}
  TFindFlags(bool ignoreCase, bool all, bool backwards, bool after, bool anchored)
      : bits((ignoreCase ? kFindIgnoreCase : 0u) | (all ? kFindAll : 0u) | (backwards ? kFindBackwards : 0u) |
             (after ? kFindAfter : 0u) | (anchored ? kFindAnchored : 0u)) {}
  bool Has(uint32_t flag) const { return (bits & flag) != 0; }
};

// The start index that means "from the natural start": 0 forwards, the last
// character backwards.
constexpr int32_t kDefaultStart = -100000000;

// UTF-8 helpers shared by the whole engine.
int Utf8SequenceLength(uint8_t leadByte);
// Bytes written to out (at least 4 bytes of room); 0 when the code point is refused.
int EncodeUtf8(uint32_t codePoint, char* out);
// The code point at text; 0 for a malformed sequence.
uint32_t DecodeUtf8(const char* text);
// The next character after text, never past the terminator.
const char* NextUtf8(const char* text);

struct TStringBuffer {
  char* text = nullptr;              // NUL-terminated, owned
  std::atomic<int32_t> refCount{1};
  std::atomic<int32_t> charCount{-1};   // -1: not yet known
  std::atomic<int32_t> byteLength{-1};  // -1: not yet known
  int32_t capacity = 0;              // bytes of text, terminator included
  int32_t cacheIndex = 0;            // last character index looked up
  int32_t cacheOffset = 0;           // and its byte offset
  int32_t owner = 0;                 // engine thread number of the creator
  // 1: every lead byte is followed by exactly its continuation bytes and no
  // continuation byte stands alone, so a backward walk agrees with the forward
  // one; 0: not so; -1: not yet known. Any rewrite of the text forgets it.
  std::atomic<int8_t> wellFormed{-1};

  static TStringBuffer* Create(int32_t capacity);
  void Destroy();
  int32_t Length();
  int32_t Bytes();
  int32_t ByteOffset(int32_t index);
  void ResetCache() { cacheIndex = cacheOffset = 0; }
  // After a rewrite from a character start on: that start is the one position
  // still known; the form is unknown.
  void TextChangedFrom(int32_t index, int32_t offset) {
    cacheIndex = index;
    cacheOffset = offset;
    wellFormed.store(-1, std::memory_order_relaxed);
  }
  // After an append to oldBytes of text: a cached end may have been the end of
  // a sequence cut short, which the appended bytes now complete.
  void TextAppended(int32_t oldBytes) {
    if (cacheOffset >= oldBytes) ResetCache();
    wellFormed.store(-1, std::memory_order_relaxed);
  }

 private:
  bool IsWellFormed();
};

class TString {
 public:
  TString() = default;
  TString(const char* text);
  TString(const char* text, int byteCount);
  explicit TString(int codePoint);
  TString(std::string_view text) : TString(text.data(), static_cast<int>(text.size())) {}
  TString(const std::string& text) : TString(text.data(), static_cast<int>(text.size())) {}
  TString(const TString& other);
  TString(TString&& other) noexcept : mBuffer(other.mBuffer) { other.mBuffer = nullptr; }
  ~TString();

  TString& operator=(const TString& other);
  TString& operator=(TString&& other) noexcept;
  TString& operator=(const char* text);
  void Assign(const char* text, int byteCount);

  // Read access.
  const char* CStr() const;
  std::string_view View() const { return {CStr(), static_cast<size_t>(ByteLength())}; }
  int32_t Length() const;
  int32_t ByteLength() const;
  bool IsEmpty() const { return !mBuffer || mBuffer->text[0] == 0; }
  bool IsNotEmpty() const { return !IsEmpty(); }
  bool IsNull() const { return mBuffer == nullptr; }
  bool IsAscii() const;
  uint32_t CharAt(int32_t index) const;
  TString Substr(int32_t start, int32_t count = -1) const;
  int ToInt(int32_t index = 0) const;
  float ToFloat(int32_t index = 0) const;
  uint32_t ToUInt(int32_t index = 0, int base = 10) const;

  int Compare(const TString& other, TFindFlags flags = 0) const;
  bool operator==(const TString& other) const;
  bool operator!=(const TString& other) const { return !(*this == other); }
  bool operator<(const TString& other) const { return Compare(other) < 0; }

  int32_t Find(const TString& needle, TFindFlags flags = 0, int32_t start = kDefaultStart) const;
  int32_t FindChar(uint32_t codePoint, TFindFlags flags = 0, int32_t start = kDefaultStart) const;
  int32_t FindFirstOf(const TString& set, int32_t start = kDefaultStart) const;

  // Writing.
  TString& operator+=(const TString& other);
  void Append(const char* text, int byteCount = -1);
  void AppendChar(uint32_t codePoint);
  void Insert(const TString& text, int32_t index);
  void Erase(int32_t start, int32_t count = -1);
  void Replace(const TString& find, const TString& replacement, TFindFlags flags = 0,
               int32_t start = kDefaultStart);
  void MakeLower();
  void Reallocate(int32_t capacity);

  // Assigns FormatString(format, args...); defined in stringformatter.h.
  template <typename... Args>
  void SetFormatted(const TString& format, const Args&... args);

  static TString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static TString VFormat(const char* format, va_list args);

  friend TString operator+(const TString& a, const TString& b);
  friend TString operator+(const TString& a, int codePoint);

 private:
  explicit TString(TStringBuffer* buffer) : mBuffer(buffer) {}
  static TString Adopt(TStringBuffer* buffer) { return TString(buffer); }
  static TString CopyOf(const TStringBuffer* buffer);
  void Release();
  void MakePrivate();
  void PrepareRead() const;
  void Grow(int32_t capacity);
  int32_t ResolveIndex(int32_t index) const;

  mutable TStringBuffer* mBuffer = nullptr;
};

inline TString operator+(const char* a, const TString& b) { return TString(a) + b; }

// The locale-aware three-way comparison behind TString::Compare.
int CollateCompare(const char* a, const char* b, bool ignoreCase);
