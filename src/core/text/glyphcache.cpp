#include "core/text/glyphcache.h"

TGlyphCache::TGlyphCache(size_t maxSpans, size_t maxGlyphs)
    : mMaxSpans(maxSpans), mMaxGlyphs(maxGlyphs), mBuckets(kBucketCount, -1) {}

bool TGlyphCache::Find(const TGlyphKey& key, const TGlyphSpan** spans, size_t* count) const {
  for (int32_t i = mBuckets[BucketOf(key.outline)]; i >= 0; i = mEntries[size_t(i)].next) {
    const Entry& e = mEntries[size_t(i)];
    if (e.key == key) {
      *spans = mSpans.data() + e.first;
      *count = e.count;
      return true;
    }
  }
  return false;
}

bool TGlyphCache::Add(const TGlyphKey& key, const std::vector<TGlyphSpan>& spans) {
  if (spans.size() > mMaxSpans) return false;
  if (mSpans.size() + spans.size() > mMaxSpans || mEntries.size() >= mMaxGlyphs) Clear();
  const size_t bucket = BucketOf(key.outline);
  Entry entry{key, uint32_t(mSpans.size()), uint32_t(spans.size()), mBuckets[bucket]};
  mBuckets[bucket] = int32_t(mEntries.size());
  mEntries.push_back(entry);
  mSpans.insert(mSpans.end(), spans.begin(), spans.end());
  return true;
}

void TGlyphCache::Clear() {
  mBuckets.assign(kBucketCount, -1);
  mEntries.clear();
  mSpans.clear();
  ++mClears;
}

size_t TGlyphCache::GetByteSize() const {
  return mBuckets.capacity() * sizeof(int32_t) + mEntries.capacity() * sizeof(Entry) +
         mSpans.capacity() * sizeof(TGlyphSpan);
}
