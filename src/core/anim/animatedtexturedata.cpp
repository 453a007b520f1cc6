/*
 * Works out matrices, edges and pixel totals from the frames a reader has filled in, and holds the
 * textures found for them. The texture list and the source image are touched only under mLock; the
 * frames are read without it, so they must not change during these calls.
 */
#include "core/anim/animatedtexturedata.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

#include "core/assets/assetname.h"
#include "core/render/texture.h"

TMat3 TAnimFrame::GetMatrix() const {
  const float* t = transform;
  return TMat3(t[0], t[1], 0, t[2], t[3], 0, t[4], t[5], 1);
}

TRect TAnimFrame::GetRect() const {
  // Sizes come from files: the right and bottom edges must not overflow.
  const int64_t right = int64_t(x) + w, bottom = int64_t(y) + h;
  // An x of 2147483000 with a w of 1000 gives 2147484000, which is held at 2147483647 instead of
  // wrapping to a negative edge.
  auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return TRect(x, y, clamp(right), clamp(bottom));
}

int64_t TAnimatedTextureData::DistinctFramesArea() const {
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> rects;
  rects.reserve(frames.size());
  for (const TAnimFrame& frame : frames)
    if (frame.w > 0 && frame.h > 0) rects.emplace_back(frame.x, frame.y, frame.w, frame.h);
  std::sort(rects.begin(), rects.end());
  // std::unique drops only equal neighbours, hence the sort. Two frames at (0, 0, 10, 10) and one
  // at (5, 0, 10, 10) give 200: rectangles that merely overlap both count in full.
  rects.erase(std::unique(rects.begin(), rects.end()), rects.end());
  int64_t area = 0;
  for (const auto& [x, y, w, h] : rects) area += int64_t(w) * h;
  return area;
}

void TAnimatedTextureData::CollectFrameTextures() {
  const TString base = StripAssetOptions(assetName);
  std::vector<std::shared_ptr<TTexture>> found;
  found.reserve(frames.size());
  for (size_t i = 0; i < frames.size(); ++i)
    found.push_back(TTexture::FindAsTexture(base + TString::Format("[%d]", int(i))));
  // Taken after the lookups, so FindAsTexture is not called with the lock held.
  std::lock_guard lock(mLock);
  mFrameTextures.insert(mFrameTextures.end(), found.begin(), found.end());
}

std::shared_ptr<TTexture> TAnimatedTextureData::GetFrameTexture(int index) const {
  std::lock_guard lock(mLock);
  if (index < 0 || size_t(index) >= mFrameTextures.size()) return nullptr;
  return mFrameTextures[size_t(index)];
}

std::shared_ptr<TTexture> TAnimatedTextureData::GetSourceImage() const {
  std::lock_guard lock(mLock);
  return mSourceImage;
}

void TAnimatedTextureData::SetSourceImage(const std::shared_ptr<TTexture>& image) {
  std::lock_guard lock(mLock);
  mSourceImage = image;
}
