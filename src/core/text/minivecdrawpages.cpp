// The glyph drawer's page path: cached glyphs placed once on the glyph
// pages and drawn as textured quads, batched per page.
#include <algorithm>

#include "core/base/log.h"
#include "core/render/drawcache.h"
#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "core/text/minivecdraw.h"

namespace {

TBasicEffect* Effect2d(TRenderer& renderer) { return static_cast<TBasicEffect*>(renderer.Get2dEffect().get()); }

// Point sampling: each texel lands on its pixel whatever rounding the
// rasteriser does at the pixel centres.
constexpr int32_t kPointFilter = 0;

}  // namespace

void TQzMiniVecDraw::SetGlyphPages(bool on) {
  if (on == mPagesOn) return;
  Flush();
  mPagesOn = on;
}

bool TQzMiniVecDraw::CanUsePages() const {
  if (!mPagesOn || mPagesFailed || mTarget) return false;
  TRenderer* renderer = FindRenderer();
  if (!renderer || !renderer->Is2d()) return false;
  const TEffect* effect = renderer->Get2dEffect().get();
  if (!effect || effect->GetNextPass()) return false;
  // A page's empty pixels must change nothing: they have alpha 0, which the
  // alpha test drops, and these modes then blend like the spans.
  const int32_t mode = effect->GetBlendMode();
  return effect->GetAlphaTestThreshold() >= 1 && (mode == 0 || mode == 2 || mode == 4 || mode == 6);
}

TGlyphCache::TPlacement TQzMiniVecDraw::Place(int32_t entry, const TGlyphLayer** layers, size_t* count) {
  size_t spanCount = 0;
  const TGlyphSpan* spans = mCache.GetSpans(entry, &spanCount);
  // Each slot's box; the slots' pictures lie side by side in one room.
  int left[TGlyphRasteriser::kSlots], right[TGlyphRasteriser::kSlots];
  int top[TGlyphRasteriser::kSlots], bottom[TGlyphRasteriser::kSlots];
  std::fill_n(left, TGlyphRasteriser::kSlots, INT32_MAX);
  std::fill_n(right, TGlyphRasteriser::kSlots, INT32_MIN);
  std::fill_n(top, TGlyphRasteriser::kSlots, INT32_MAX);
  std::fill_n(bottom, TGlyphRasteriser::kSlots, INT32_MIN);
  for (size_t i = 0; i < spanCount; ++i) {
    const TGlyphSpan& s = spans[i];
    const int slot = s.slot & 3;
    left[slot] = std::min<int>(left[slot], s.x0);
    right[slot] = std::max<int>(right[slot], s.x1);
    top[slot] = std::min<int>(top[slot], s.row);
    bottom[slot] = std::max<int>(bottom[slot], s.row + 1);
  }
  TGlyphLayer made[TGlyphRasteriser::kSlots];
  size_t n = 0;
  int roomWidth = -1, roomHeight = 0;
  for (int slot = 0; slot < TGlyphRasteriser::kSlots; ++slot) {
    if (right[slot] <= left[slot]) continue;
    const int width = right[slot] - left[slot], height = bottom[slot] - top[slot];
    TGlyphLayer& layer = made[n++];
    layer.slot = uint8_t(slot);
    layer.u = uint16_t(roomWidth + 1);  // from the room's left for now
    layer.width = uint16_t(width);
    layer.height = uint16_t(height);
    layer.x = int16_t(left[slot]);
    layer.y = int16_t(top[slot]);
    roomWidth += width + 1;
    roomHeight = std::max(roomHeight, height);
  }
  if (n == 0) {
    mCache.SetPlacement(entry, nullptr, 0);
    return mCache.GetPlacement(entry, layers, count);
  }
  // A glyph larger than a page never gets room.
  if (roomWidth >= TGlyphPages::kPageSize || roomHeight >= TGlyphPages::kPageSize) {
    mCache.SetNoRoom(entry);
    return TGlyphCache::kNoRoom;
  }
  int page = 0, u = 0, v = 0;
  if (!mPages.Allocate(roomWidth, roomHeight, &page, &u, &v)) {
    // Full pages are emptied for the glyphs drawn now, but not frame after
    // frame: text that needs more than the pages hold keeps what fits.
    TRenderer* renderer = FindRenderer();
    const uint32_t frame = renderer ? renderer->GetFrameNumber() : 0;
    const bool emptyNow = renderer && mPages.GetPageCount() > 0 && (!mEmptied || frame - mEmptiedFrame >= kEmptyInterval);
    if (emptyNow) EmptyPages();
    if (!emptyNow || !mPages.Allocate(roomWidth, roomHeight, &page, &u, &v)) {
      mCache.SetNoRoom(entry);
      return TGlyphCache::kNoRoom;
    }
  }
  // The room (its free pixel right and below included) is cleared, then
  // each slot's spans are blended into its picture in white.
  uint32_t* pixels = mPages.GetPixels(page);
  for (int row = 0; row <= roomHeight; ++row) {
    uint32_t* line = pixels + size_t(v + row) * TGlyphPages::kPageSize + size_t(u);
    std::fill(line, line + roomWidth + 1, 0u);
  }
  for (size_t k = 0; k < n; ++k) {
    TGlyphLayer& layer = made[k];
    layer.page = uint8_t(page);
    layer.u = uint16_t(u + layer.u);
    layer.v = uint16_t(v);
  }
  for (size_t i = 0; i < spanCount; ++i) {
    const TGlyphSpan& s = spans[i];
    const TGlyphLayer* layer = made;
    while (layer->slot != (s.slot & 3)) ++layer;
    uint32_t* line = pixels + size_t(layer->v + s.row - layer->y) * TGlyphPages::kPageSize + layer->u;
    BlendSpan(line, s.x0 - layer->x, s.x1 - layer->x, mWhiteRamp[s.level & 15], kTextBlendReplace);
  }
  mPages.Touch(page, TRect(u, v, u + roomWidth + 1, v + roomHeight + 1));
  if (mEntryUpload.size() <= size_t(entry)) mEntryUpload.resize(size_t(entry) + 1, 0);
  mEntryUpload[size_t(entry)] = mPages.GetUploadCount(page) + 1;
  mCache.SetPlacement(entry, made, n);
  return mCache.GetPlacement(entry, layers, count);
}

bool TQzMiniVecDraw::DrawFromPages(int32_t entry, int gx, int gy) {
  const TGlyphLayer* layers = nullptr;
  size_t count = 0;
  TGlyphCache::TPlacement placement = mCache.GetPlacement(entry, &layers, &count);
  if (placement == TGlyphCache::kUnplaced) placement = Place(entry, &layers, &count);
  if (placement != TGlyphCache::kPlaced) return false;
  if (count > 0 && !IsOnDevice(entry, layers[0].page) && DrawnThisFrame(layers[0].page)) return false;
  ++mPageDraws;
  if (count == 0) return true;
  if (mBatchCount) FlushSpans();
  if (layers[0].page != mQuadPage || mQuadCount + int(count) > kBatchQuads) {
    FlushQuads();
    mQuadPage = layers[0].page;
  }
  constexpr float kTexel = 1.0f / float(TGlyphPages::kPageSize);
  for (size_t i = 0; i < count; ++i) {
    const TGlyphLayer& layer = layers[i];
    // The slot's full-coverage colour; the page's alpha carries the level.
    const TColor32 color = mCoverageRamp[layer.slot][15];
    // Pixel centres lie on whole coordinates: the quad's edges lie half a
    // pixel outside its first and last pixels.
    const float x0 = float(gx + layer.x) - 0.5f, y0 = float(gy + layer.y) - 0.5f;
    const float x1 = x0 + float(layer.width), y1 = y0 + float(layer.height);
    const float u0 = float(layer.u) * kTexel, v0 = float(layer.v) * kTexel;
    const float u1 = float(layer.u + layer.width) * kTexel, v1 = float(layer.v + layer.height) * kTexel;
    TTransformedLitVertex* q = mQuads.data() + size_t(mQuadCount) * 4;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) {
      q[k].position = TVec3(xs[k], ys[k], 0.1f);
      q[k].rhw = 0.5f;
      q[k].color = color;
      q[k].u = us[k];
      q[k].v = vs[k];
    }
    ++mQuadCount;
  }
  mQuadGlyphs.push_back({entry, gx, gy});
  return true;
}

void TQzMiniVecDraw::FlushQuads() {
  if (mQuadCount == 0) return;
  const int quads = mQuadCount;
  mQuadCount = 0;
  TRenderer* renderer = FindRenderer();
  // The batch holds only glyphs already on the device once the page has
  // drawn in this frame.
  const bool drawable = DrawnThisFrame(mQuadPage) ? mPages.HasDeviceTexture(mQuadPage) : mPages.Upload(mQuadPage);
  if (renderer && renderer->Is2d() && drawable) {
    if (mPageDrawnFrame.size() <= size_t(mQuadPage)) mPageDrawnFrame.resize(size_t(mQuadPage) + 1, 0);
    mPageDrawnFrame[size_t(mQuadPage)] = renderer->GetFrameNumber() + 1;
    TBasicEffect* effect = Effect2d(*renderer);
    if (!mEffectOnPage) {
      mSavedFilter = effect->GetTextureFilter();
      mEffectOnPage = true;
    }
    effect->SetTextureFilter(kPointFilter);
    effect->SetTexture(mPages.GetTexture(mQuadPage));
    renderer->DrawIndexedVertices(kTriangleList, TVertexSet(mQuads.data(), quads * 4), mQuadIndices.data(),
                                  quads * 6);
    mQuadGlyphs.clear();
    return;
  }
  // The page cannot be drawn: these glyphs go out as spans, and so does
  // every glyph until the next device reset.
  if (renderer && renderer->Is2d()) {
    if (!mPagesFailed) WriteLog("A glyph page could not be uploaded; text is drawn from spans");
    mPagesFailed = true;
  }
  std::vector<QuadGlyph> glyphs;
  glyphs.swap(mQuadGlyphs);
  for (const QuadGlyph& g : glyphs) {
    size_t count = 0;
    const TGlyphSpan* spans = mCache.GetSpans(g.entry, &count);
    OutputSpans(spans, count, g.x, g.y);
  }
}

bool TQzMiniVecDraw::DrawnThisFrame(int page) const {
  const TRenderer* renderer = FindRenderer();
  return renderer && size_t(page) < mPageDrawnFrame.size() &&
         mPageDrawnFrame[size_t(page)] == renderer->GetFrameNumber() + 1;
}

bool TQzMiniVecDraw::IsOnDevice(int32_t entry, int page) const {
  return size_t(entry) >= mEntryUpload.size() || mPages.GetUploadCount(page) >= mEntryUpload[size_t(entry)];
}

void TQzMiniVecDraw::EmptyPages() {
  Flush();
  // Draws still batched in the renderer may sample rooms about to be reused.
  if (TRenderer* renderer = FindRenderer()) {
    renderer->GetDrawCache().Flush();
    mEmptied = true;
    mEmptiedFrame = renderer->GetFrameNumber();
  }
  mPages.Empty();
  mCache.ForgetPlacements();
}

void TQzMiniVecDraw::RestoreEffect() {
  if (!mEffectOnPage) return;
  mEffectOnPage = false;
  if (TRenderer* renderer = FindRenderer()) {
    TBasicEffect* effect = Effect2d(*renderer);
    effect->SetTexture(nullptr);
    effect->SetTextureFilter(mSavedFilter);
  }
}
