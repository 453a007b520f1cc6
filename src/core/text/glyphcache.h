#pragma once
// TGlyphCache: the spans of every glyph drawn so far, by glyph key (outline,
// quarter-pixel phase and drawing settings), so that a glyph is rasterised
// once and then only replayed. Glyph entries hang in hash buckets chosen by
// the outline's address; their spans lie end to end in one store.
//
// The store is capped: when a new glyph would pass the span or glyph limit,
// the whole cache is emptied first (text that keeps changing its key, such as
// rotating text, cannot grow memory without bound; steady text fills the
// cache again in one frame).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/glyphrasteriser.h"

struct TGlyphKey {
  const uint8_t* outline = nullptr;
  uint8_t phaseX = 0;
  uint8_t phaseY = 0;
  TGlyphSettings settings;

  bool operator==(const TGlyphKey&) const = default;
};

class TGlyphCache {
 public:
  static constexpr size_t kBucketCount = 2039;

  explicit TGlyphCache(size_t maxSpans = size_t(1) << 20, size_t maxGlyphs = size_t(1) << 16);

  // The spans stored for the key, or false.
  bool Find(const TGlyphKey& key, const TGlyphSpan** spans, size_t* count) const;
  // Stores a copy of the spans under the key (the caller has checked it is
  // not there); false when the glyph alone is larger than the whole store.
  bool Add(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans);
  void Clear();

  size_t GetGlyphCount() const { return mEntries.size(); }
  size_t GetSpanCount() const { return mSpans.size(); }
  // Bytes the cache holds (reserved storage included).
  size_t GetByteSize() const;
  size_t GetClearCount() const { return mClears; }

 private:
  struct Entry {
    TGlyphKey key;
    uint32_t first;
    uint32_t count;
    int32_t next;  // next entry in the bucket, -1 at the end
  };
  static size_t BucketOf(const uint8_t* outline) { return reinterpret_cast<uintptr_t>(outline) % kBucketCount; }

  size_t mMaxSpans;
  size_t mMaxGlyphs;
  std::vector<int32_t> mBuckets;
  std::vector<Entry> mEntries;
  std::vector<TGlyphSpan> mSpans;
  size_t mClears = 0;
};
