#pragma once
// TGlyphCache: the spans of every glyph drawn so far, by glyph key (outline,
// quarter-pixel phase and drawing settings), so that a glyph is rasterised
// once and then only replayed. Glyph entries hang in hash buckets chosen by
// the outline's address; their spans lie end to end in one store.
//
// The store is capped: when a new glyph would pass the span or glyph limit,
// the whole cache is emptied first (text that keeps changing its key, such as
// rotating text, cannot grow memory without bound; steady text fills the
// cache again in one frame). Each entry also keeps where its glyph lies on
// the glyph pages, if anywhere (TGlyphPages).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/glyphrasteriser.h"

// Where one coverage slot of a glyph lies on the glyph pages: its picture
// at (u, v) on the page, width x height, drawn at (x, y) pixels from the
// glyph's position in the slot's colour.
struct TGlyphLayer {
  uint8_t page = 0;
  uint8_t slot = 0;
  uint16_t u = 0, v = 0;
  uint16_t width = 0, height = 0;
  int16_t x = 0, y = 0;
};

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
  // Whether storing a glyph of this many spans empties the cache first.
  bool IsFullFor(size_t spans) const {
    return spans <= mMaxSpans && (mSpans.size() + spans > mMaxSpans || mEntries.size() >= mMaxGlyphs);
  }

  // The same by entry number: the key's entry or -1; a new entry or -1 (too
  // large). Entry numbers and span pointers hold until the cache is cleared.
  int32_t Lookup(const TGlyphKey& key) const;
  int32_t Insert(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans);
  const TGlyphSpan* GetSpans(int32_t entry, size_t* count) const;

  // Where an entry's glyph lies on the glyph pages. Placements are
  // forgotten together when the pages are emptied (ForgetPlacements) and
  // with the cache.
  enum TPlacement { kUnplaced, kPlaced, kNoRoom };
  TPlacement GetPlacement(int32_t entry, const TGlyphLayer** layers, size_t* count) const;
  void SetPlacement(int32_t entry, const TGlyphLayer* layers, size_t count);
  // The glyph found no room: it draws from its spans until placements are forgotten.
  void SetNoRoom(int32_t entry);
  void ForgetPlacements();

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
    // The placement holds while its generation is the cache's: first layer
    // and count, or no room (a count of kNoRoomCount).
    uint32_t placed = 0;
    uint32_t firstLayer = 0;
    uint32_t layerCount = 0;
  };
  static constexpr uint32_t kNoRoomCount = ~0u;
  // From the whole key: one outline is cached at many sizes and phases, and
  // a bucket by outline alone makes long chains of them.
  static size_t BucketOf(const TGlyphKey& key);

  size_t mMaxSpans;
  size_t mMaxGlyphs;
  std::vector<int32_t> mBuckets;
  std::vector<Entry> mEntries;
  std::vector<TGlyphSpan> mSpans;
  std::vector<TGlyphLayer> mLayers;
  uint32_t mGeneration = 1;
  size_t mClears = 0;
};
