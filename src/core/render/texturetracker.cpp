/*
 * Simulates a limited video memory as a list in order of use, with an index into it. A touch
 * resolves the texture to the one tracked for it, then moves its entry to the back or adds it and
 * drops entries from the front until the total fits. BeginFrame has to precede a frame's touches,
 * as it reads the capacity and zeroes the count.
 */
#include "core/render/texturetracker.h"

#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "core/settings/settings.h"

TTextureTracker& GetTextureTracker() {
  static TTextureTracker tracker;
  return tracker;
}

std::shared_ptr<TTexture> TTextureTracker::GetTrackedTexture(const std::shared_ptr<TTexture>& texture) {
  if (!texture) return nullptr;
  if (texture->IsKindOf(SurfaceTextureClassId())) return texture;
  std::shared_ptr<TTexture> key = texture;
  if (key->IsKindOf(AnimatedTextureClassId())) key = key->GetCurrentFrameTexture();
  if (key && key->IsKindOf(ProxyTextureClassId())) return key->GetPageTexture();
  return nullptr;
}

int32_t TTextureTracker::GetTextureBytes(const std::shared_ptr<TTexture>& texture) {
  if (!texture || !texture->IsKindOf(SurfaceTextureClassId())) return 0;
  const TTextureData* data = texture->GetTextureData();
  if (!data) return 0;
  TPoint size = data->GetDeviceSize();
  return size.x * size.y * 4;
}

void TTextureTracker::Touch(const std::shared_ptr<TTexture>& texture) {
  if (!texture) return;
  std::shared_ptr<TTexture> key = GetTrackedTexture(texture);
  if (mCapacity <= 0) {
    // Nothing fits: every touch brings the whole texture in, and it would go
    // again at once, so the list is not kept.
    mFrameBytes += GetTextureBytes(key);
    return;
  }
  auto found = mIndex.find(key);
  if (found == mIndex.end()) {
    int32_t bytes = GetTextureBytes(key);
    auto position = mLru.insert(mLru.end(), Entry{key, bytes});
    mIndex.emplace(position->texture, position);
    mCurrentBytes += bytes;
    mFrameBytes += bytes;
    // The new entry can go too: with a capacity of 1000000, a 512 x 512 texture (1048576 bytes)
    // empties the list, yet its bytes stay counted for the frame.
    while (mCurrentBytes > mCapacity && !mLru.empty()) {
      mCurrentBytes -= mLru.front().bytes;
      mIndex.erase(mLru.front().texture);
      mLru.pop_front();
    }
    return;
  }
  // Splicing keeps the iterator valid, so the index needs no update.
  if (std::next(found->second) != mLru.end()) mLru.splice(mLru.end(), mLru, found->second);
}

void TTextureTracker::BeginFrame() {
  int32_t capacity = GetConfig("virtualvram").ToInt();
  if (capacity != mCapacity) {
    mCapacity = capacity;
    Reset();
  }
  mFrameBytes = 0;
}

void TTextureTracker::Reset() {
  mCurrentBytes = 0;
  mIndex.clear();
  mLru.clear();
}
