/*
 * Draws glyph and shape outlines as horizontal runs of pixels, either through the renderer or
 * straight into a locked texture. Begin fixes the origin, quarter-pixel phase, target and blend
 * mode; DrawGlyph then takes spans from the cache or rasterises them, and outputs them from pages
 * or as two-vertex lines. Output waits in batches, and a new span first flushes waiting quads.
 * SetPenColor must fill the ramps before the glyphs that use them, and End must follow the last
 * glyph to flush the batches and unlock the target.
 */
#include "core/text/minivecdraw.h"

#include <algorithm>
#include <cmath>

#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"

namespace {

// Made on first use by GetMiniVecDraw and owned here until DestroyMiniVecDraw; FindMiniVecDraw
// returns null instead of creating one.
TQzMiniVecDraw* gDrawer = nullptr;

int Byte(float channel) { return int(std::clamp(channel, 0.0f, 1.0f) * 255.0f); }

}  // namespace

TQzMiniVecDraw* GetMiniVecDraw() {
  if (!gDrawer) gDrawer = new TQzMiniVecDraw;
  return gDrawer;
}

TQzMiniVecDraw* FindMiniVecDraw() { return gDrawer; }

void DestroyMiniVecDraw() {
  delete gDrawer;
  gDrawer = nullptr;
}

void CalibrateMiniVecDraw() {
  // A new drawer calibrates itself.
  if (gDrawer)
    gDrawer->Calibrate();
  else
    GetMiniVecDraw();
}

TQzMiniVecDraw::TQzMiniVecDraw() : mBatch(kBatchVertices), mQuads(size_t(kBatchQuads) * 4) {
  for (auto& ramp : mLineRamp)
    for (TColor32& c : ramp) c = TColor32();
  for (auto& ramp : mCoverageRamp)
    for (TColor32& c : ramp) c = TColor32();
  // The coverage ramp of opaque white: what a page holds for each level.
  for (int i = 0; i < 16; ++i) mWhiteRamp[i] = TColor32(255, 255, 255, 16 * (i + 1) * 255 / 256);
  // Two triangles share the diagonal 0-2, so quad 1 gets 4, 5, 6, 4, 6, 7. Indices are 16 bits
  // wide, so kBatchQuads may not exceed 16384.
  static constexpr int kQuadOrder[6] = {0, 1, 2, 0, 2, 3};
  mQuadIndices.resize(size_t(kBatchQuads) * 6);
  for (int q = 0; q < kBatchQuads; ++q)
    for (int i = 0; i < 6; ++i) mQuadIndices[size_t(q * 6 + i)] = uint16_t(q * 4 + kQuadOrder[i]);
  // Calibration draws into a texture of its own, which cannot happen inside
  // a frame; a drawer first used inside one keeps the default offsets until
  // the next device reset calibrates it.
  TRenderer* renderer = FindRenderer();
  if (renderer && !renderer->IsDrawing()) Calibrate();
}

TQzMiniVecDraw::~TQzMiniVecDraw() {
  RestoreEffect();
  if (mTarget && mTargetPixels) mTarget->Unlock();
}

// The offsets are added to vertices as they are queued and subtracted again in BlendIntoTarget, so
// change them only while the batch is empty.
void TQzMiniVecDraw::SetOffsets(float start, float end, float row) {
  mStartOffset = start;
  mEndOffset = end;
  mRowOffset = row;
}

void TQzMiniVecDraw::Begin(float x, float y, const std::shared_ptr<TTexture>& target, int blend) {
  mOriginX = int(x);
  mOriginY = int(y);
  // An x of 10.6 gives origin 10 and phase 2. Below zero the phase is negative: -1.5 gives origin
  // -1 and phase -2, which the shift and mask in DrawGlyph turn into pixel -2, phase 2.
  mPhaseX = int(x * 4.0f) % 4;
  mPhaseY = int(y * 4.0f) % 4;
  if (!target) {
    RestoreEffect();
    if (TRenderer* renderer = FindRenderer())
      if (auto* effect = dynamic_cast<TBasicEffect*>(renderer->Get2dEffect().get())) effect->SetTexture(nullptr);
  }
  // End runs first so that waiting spans reach the old target before it is unlocked; passing the
  // same target again keeps its lock.
  if (target != mTarget) {
    End();
    if (target) {
      mTarget = target;
      int pitch = 0;
      if (target->Lock(&mTargetPixels, &pitch, kLockReadWrite)) {
        mTargetWidth = target->GetWidth();
        mTargetHeight = target->GetHeight();
        mTargetPitch = pitch;
      } else {
        // mTarget stays set without pixels, so later spans are discarded instead of going to the
        // screen, and End skips the unlock.
        mTargetPixels = nullptr;
      }
    }
  }
  mTargetBlend = blend;
}

void TQzMiniVecDraw::DrawGlyph(const TOutline& outline, int x, int y) {
  if (!outline.program) return;
  const int qx = x + mPhaseX, qy = y + mPhaseY;
  const int gx = mOriginX + (qx >> 2), gy = mOriginY + (qy >> 2);
  // The key holds program, phase and settings but no colour: cached spans name a ramp slot and
  // level, and the ramp supplies the colour at output.
  TGlyphKey key;
  key.outline = outline.program;
  key.phaseX = uint8_t(qx & 3);
  key.phaseY = uint8_t(qy & 3);
  key.settings = mSettings;
  int32_t entry = mCache.Lookup(key);
  if (entry >= 0) {
    ++mReplayed;
  } else {
    ++mRasterised;
    mScratch.clear();
    mRasteriser.Rasterise(outline.program, outline.length, mSettings, key.phaseX, key.phaseY, mScratch,
                          [this](int index, uint8_t r, uint8_t g, uint8_t b) {
                            SetPenColor(index, TColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f), 1.0f);
                          });
    // A cache at its cap starts afresh, and the pages with it; what was
    // drawn from them goes out first.
    if (mCache.IsFullFor(mScratch.size()) && mPages.GetRoomCount() > 0) EmptyPages();
    entry = mCache.Insert(key, mScratch);
    if (entry < 0) {
      OutputSpans(mScratch.data(), mScratch.size(), gx, gy);
      return;
    }
  }
  if (CanUsePages() && DrawFromPages(entry, gx, gy)) return;
  size_t count = 0;
  const TGlyphSpan* spans = mCache.GetSpans(entry, &count);
  OutputSpans(spans, count, gx, gy);
}

void TQzMiniVecDraw::OutputSpans(const TGlyphSpan* spans, size_t count, int gx, int gy) {
  for (size_t i = 0; i < count; ++i) {
    const TGlyphSpan& s = spans[i];
    OutputSpan(gx + s.x0, gx + s.x1, gy + s.row, mCoverageRamp[s.slot & 3][s.level & 31]);
  }
}

// Shapes bypass the cache and the pages, and with no colour sink passed, colours that the program
// defines do not reach the ramps.
void TQzMiniVecDraw::DrawShape(const uint8_t* program, size_t length, int x, int y) {
  const int qx = x + mPhaseX, qy = y + mPhaseY;
  const int gx = mOriginX + (qx >> 2), gy = mOriginY + (qy >> 2);
  mScratch.clear();
  mRasteriser.Rasterise(program, length, mSettings, qx & 3, qy & 3, mScratch);
  OutputSpans(mScratch.data(), mScratch.size(), gx, gy);
}

void TQzMiniVecDraw::SetPenColor(int index, const TColor& color, float alphaScale) {
  index &= 0xFF;
  const int r = Byte(color.red), g = Byte(color.green), b = Byte(color.blue);
  const int m = std::clamp(int(float(Byte(color.alpha)) * alphaScale), 0, 255);
  static constexpr int kLineAlphas[4] = {17, 40, 73, 128};
  for (int k = 0; k < 4; ++k) mLineRamp[index][k] = TColor32(r, g, b, kLineAlphas[k] * m / 256);
  TColor32* ramp = mCoverageRamp[SlotOfColor(index)];
  // With m at 255, level 0 gets 16 * 255 / 256 = 15 and level 15 gets 255. Colours that share a
  // slot in SlotOfColor overwrite each other here, and the last one set wins.
  for (int i = 0; i < 32; ++i) ramp[i] = TColor32(r, g, b, (i < 16 ? 16 * (i + 1) : 255) * m / 256);
}

void TQzMiniVecDraw::OutputSpan(int x0, int x1, int row, TColor32 color) {
  // Glyphs keep the order they were drawn in.
  if (mQuadCount) FlushQuads();
  if (mBatchCount + 2 > mBatchSize) FlushSpans();
  for (int end = 0; end < 2; ++end) {
    TTransformedLitVertex& v = mBatch[size_t(mBatchCount++)];
    v.position = TVec3(float(end ? x1 : x0) + (end ? mEndOffset : mStartOffset), float(row) + mRowOffset, 0.1f);
    v.rhw = 0.5f;
    v.color = color;
    v.u = v.v = 0;
  }
}

void TQzMiniVecDraw::Flush() {
  // Quads first: a page that cannot be drawn leaves its glyphs to the spans.
  FlushQuads();
  FlushSpans();
}

// With neither a target nor a renderer the spans are dropped, since the count is cleared either
// way.
void TQzMiniVecDraw::FlushSpans() {
  if (mBatchCount == 0) return;
  if (mTarget) {
    BlendIntoTarget();
  } else if (TRenderer* renderer = FindRenderer()) {
    RestoreEffect();
    renderer->DrawVertices(kLineList, TVertexSet(mBatch.data(), mBatchCount));
  }
  mBatchCount = 0;
}

void TQzMiniVecDraw::BlendSpan(uint32_t* row, int x0, int x1, TColor32 c, int blend) {
  const int alpha = c.GetAlpha();
  if (blend & kTextBlendAccumulate) {
    // Leaving at alpha 0 keeps the divisor sum above 0. Otherwise colours are averaged by alpha:
    // red 255 at alpha 64 over red 0 at alpha 192 gives 255 * 64 / 256 = 63, and the alpha sum of
    // 256 is capped at 255.
    if (alpha == 0) return;
    for (int x = x0; x < x1; ++x) {
      TColor32 d(row[x]);
      const int da = d.GetAlpha(), sum = alpha + da;
      auto mix = [&](int s, int t) { return (s * alpha + t * da) / sum; };
      row[x] = TColor32(mix(c.GetRed(), d.GetRed()), mix(c.GetGreen(), d.GetGreen()), mix(c.GetBlue(), d.GetBlue()),
                        std::min(255, sum))
                   .argb;
    }
  } else if (blend & kTextBlendReplace) {
    for (int x = x0; x < x1; ++x) row[x] = c.argb;
  } else {
    // Plain blending keeps the target's own alpha; red 255 at alpha 64 over red 0 gives 64.
    for (int x = x0; x < x1; ++x) {
      TColor32 d(row[x]);
      auto mix = [&](int s, int t) { return (s * alpha + t * (255 - alpha)) / 255; };
      row[x] = TColor32(mix(c.GetRed(), d.GetRed()), mix(c.GetGreen(), d.GetGreen()), mix(c.GetBlue(), d.GetBlue()),
                        d.GetAlpha())
                   .argb;
    }
  }
}

void TQzMiniVecDraw::BlendIntoTarget() {
  if (!mTargetPixels) return;
  for (int i = 0; i + 1 < mBatchCount; i += 2) {
    const TTransformedLitVertex& a = mBatch[size_t(i)];
    const TTransformedLitVertex& b = mBatch[size_t(i + 1)];
    const int y = int(a.position.y - mRowOffset);
    if (y < 0 || y >= mTargetHeight) continue;
    // On a target 100 wide, 95..110 is clipped to 95..100; a run wholly to the left ends with x1
    // at or below x0 and draws nothing.
    int x0 = std::max(int(a.position.x - mStartOffset), 0);
    int x1 = std::min(int(b.position.x - mEndOffset), mTargetWidth);
    if (x0 >= mTargetWidth) continue;
    BlendSpan(mTargetPixels + size_t(y) * size_t(mTargetPitch), x0, x1, a.color, mTargetBlend);
  }
}

void TQzMiniVecDraw::End() {
  // The flush must precede the unlock, because waiting spans are blended through mTargetPixels.
  Flush();
  RestoreEffect();
  if (mTarget) {
    if (mTargetPixels) mTarget->Unlock();
    mTarget.reset();
    mTargetPixels = nullptr;
  }
}
