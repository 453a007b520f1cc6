/*
 * Stores rasterised glyph spans under their full drawing key and remembers where each glyph was
 * placed on the pages. A lookup hashes the key to a bucket and follows entry numbers through the
 * chain, comparing whole keys. Spans and layers lie in shared vectors that entries index by
 * offset, so growth does not disturb the entries. Placements are dropped together by raising a
 * generation number, without visiting the entries.
 */
#include "core/text/glyphcache.h"

#include <cstring>

namespace {

// Equal floats hash alike (0 and -0 included).
uint64_t Bits(float f) {
  if (f == 0.0f) return 0;
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

}  // namespace

size_t TGlyphCache::BucketOf(const TGlyphKey& key) {
  const TGlyphSettings& s = key.settings;
  uint64_t h = reinterpret_cast<uintptr_t>(key.outline);
  h = Mix(h, uint64_t(key.phaseX) | uint64_t(key.phaseY) << 8 | uint64_t(s.italic) << 16);
  h = Mix(h, Bits(s.scaleX) | Bits(s.scaleY) << 32);
  h = Mix(h, Bits(s.pen[0]) | Bits(s.pen[1]) << 32);
  h = Mix(h, Bits(s.cosine) | Bits(s.sine) << 32);
  return size_t(h % kBucketCount);
}

TGlyphCache::TGlyphCache(size_t maxSpans, size_t maxGlyphs)
    : mMaxSpans(maxSpans), mMaxGlyphs(maxGlyphs), mBuckets(kBucketCount, -1) {}

int32_t TGlyphCache::Lookup(const TGlyphKey& key) const {
  for (int32_t i = mBuckets[BucketOf(key)]; i >= 0; i = mEntries[size_t(i)].next)
    if (mEntries[size_t(i)].key == key) return i;
  return -1;
}

int32_t TGlyphCache::Insert(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans) {
  // Tested before the limits below, so a glyph that could never fit does not empty the cache for
  // nothing.
  if (spans.size() > mMaxSpans) return -1;
  if (mSpans.size() + spans.size() > mMaxSpans || mEntries.size() >= mMaxGlyphs) Clear();
  const size_t bucket = BucketOf(key);
  // The bucket head is read after any Clear, which resets it. The new entry goes in front: with
  // head 7 and 12 entries stored, entry 12 gets next 7 and the bucket then holds 12.
  Entry entry{key, uint32_t(mSpans.size()), uint32_t(spans.size()), mBuckets[bucket]};
  mBuckets[bucket] = int32_t(mEntries.size());
  mEntries.push_back(entry);
  mSpans.insert(mSpans.end(), spans.begin(), spans.end());
  return mBuckets[bucket];
}

const TGlyphSpan* TGlyphCache::GetSpans(int32_t entry, size_t* count) const {
  const Entry& e = mEntries[size_t(entry)];
  *count = e.count;
  return mSpans.data() + e.first;
}

bool TGlyphCache::Find(const TGlyphKey& key, const TGlyphSpan** spans, size_t* count) const {
  const int32_t entry = Lookup(key);
  if (entry < 0) return false;
  *spans = GetSpans(entry, count);
  return true;
}

bool TGlyphCache::Add(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans) { return Insert(key, spans) >= 0; }

TGlyphCache::TPlacement TGlyphCache::GetPlacement(int32_t entry, const TGlyphLayer** layers, size_t* count) const {
  const Entry& e = mEntries[size_t(entry)];
  if (e.placed != mGeneration) return kUnplaced;
  if (e.layerCount == kNoRoomCount) return kNoRoom;
  *layers = mLayers.data() + e.firstLayer;
  *count = e.layerCount;
  return kPlaced;
}

void TGlyphCache::SetPlacement(int32_t entry, const TGlyphLayer* layers, size_t count) {
  Entry& e = mEntries[size_t(entry)];
  e.placed = mGeneration;
  e.firstLayer = uint32_t(mLayers.size());
  e.layerCount = uint32_t(count);
  // Appending may move the store, so layer pointers from GetPlacement do not outlast this call.
  mLayers.insert(mLayers.end(), layers, layers + count);
}

void TGlyphCache::SetNoRoom(int32_t entry) {
  Entry& e = mEntries[size_t(entry)];
  e.placed = mGeneration;
  e.layerCount = kNoRoomCount;
}

void TGlyphCache::ForgetPlacements() {
  mLayers.clear();
  // Entries made later start at 0; the generation never comes back to it.
  if (++mGeneration == 0) {
    // After the counter wraps, an old entry could carry a number that comes into use again and
    // pass as placed, so all are reset.
    for (Entry& e : mEntries) e.placed = 0;
    mGeneration = 1;
  }
}

void TGlyphCache::Clear() {
  mBuckets.assign(kBucketCount, -1);
  mEntries.clear();
  mSpans.clear();
  ForgetPlacements();
  ++mClears;
}

size_t TGlyphCache::GetByteSize() const {
  return mBuckets.capacity() * sizeof(int32_t) + mEntries.capacity() * sizeof(Entry) +
         mSpans.capacity() * sizeof(TGlyphSpan) + mLayers.capacity() * sizeof(TGlyphLayer);
}
