// Span calibration: which offsets make a one-pixel line through the device
// light exactly the pixels of its span. 128 combinations of start, end and
// row offsets are drawn side by side into a render-target texture, which is
// read back (locked read-only) and checked pixel by pixel.
#include <cstdint>
#include <vector>

#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "core/settings/settings.h"
#include "core/text/minivecdraw.h"

namespace {

// A test takes four columns, so the 128 tests use columns 0 to 511, and only rows 0 to 3 are read
// back.
constexpr int kCalibrationWidth = 800;
constexpr int kCalibrationHeight = 512;

struct TestOffsets {
  float start, end, row;
};

// Start runs from -1 to -0.25, end from -1 to 0.75 and row from 0 to 0.75, in quarter steps. Test
// 77 gives start -0.75 (77 / 8 % 4 = 1), end 0.25 (77 % 8 = 5) and row 0.5 (77 / 32 = 2).
TestOffsets OffsetsOf(int h) {
  return {float((h / 8) % 4) * 0.25f - 1.0f, float(h % 8) * 0.25f - 1.0f, float(h / 32) * 0.25f};
}

bool Lit(uint32_t pixel) { return (pixel & 0x00FFFFFFu) != 0; }

int Brightness(uint32_t pixel) {
  TColor32 c(pixel);
  return c.GetRed() + c.GetGreen() + c.GetBlue();
}

}  // namespace

// Coordinates are in quarter pixels: the shift gives the pixel, the low two bits the quarter
// within it, and the ramp is indexed by coverage from 0 to 3. From 5 to 14, pixel 1 gets ramp[2],
// pixel 2 the full ramp[3] and pixel 3 ramp[2].
void TQzMiniVecDraw::DrawLine(int x0, int x1, int y) {
  const int first = x0 >> 2, last = x1 >> 2, row = mOriginY + (y >> 2);
  const TColor32* ramp = mLineRamp[mLineColor];
  if (first == last) {
    const int level = (x1 & 3) - (x0 & 3);
    if (level >= 0) OutputSpan(mOriginX + first, mOriginX + first + 1, row, ramp[level]);
    return;
  }
  OutputSpan(mOriginX + first, mOriginX + first + 1, row, ramp[3 - (x0 & 3)]);
  for (int p = first + 1; p < last; ++p) OutputSpan(mOriginX + p, mOriginX + p + 1, row, ramp[3]);
  OutputSpan(mOriginX + last, mOriginX + last + 1, row, ramp[x1 & 3]);
}

void TQzMiniVecDraw::Calibrate() {
  // After a device reset pages may be made and uploaded again.
  mPagesFailed = false;
  mPages.Retry();
  bool allDark = false;
  if (RunCalibration(&allDark)) return;
  // Some drivers light nothing at all with a full batch of lines.
  if (allDark && mBatchSize != kSmallBatchVertices) {
    mBatchSize = kSmallBatchVertices;
    // With the small batch set, RunCalibration cannot report all dark again, so there is no third
    // run. The small batch size stays in use afterwards.
    if (RunCalibration(&allDark)) return;
  }
}

bool TQzMiniVecDraw::RunCalibration(bool* allDark) {
  *allDark = false;
  TRenderer* renderer = FindRenderer();
  // True here means only that no retry is wanted; when the test cannot run, the offsets stay as
  // they were.
  if (!renderer || renderer->IsDrawing()) return true;
  std::shared_ptr<TTexture> texture = TTexture::Create(kCalibrationWidth, kCalibrationHeight, true, 1);
  if (!texture || !texture->IsRenderTarget()) return true;
  const bool debug = IsEnabled("debugtextcalibration");
  if (!renderer->BeginRenderTarget(texture)) return true;
  renderer->FillRect(TRect(0, 0, kCalibrationWidth, 4), TColor(0, 0, 0, 1));
  const bool in2d = renderer->Begin2d();
  SetPenColor(0, TColor(1, 1, 1, 1), 1.0f);
  SetLineColor(0);
  const float savedStart = mStartOffset, savedEnd = mEndOffset, savedRow = mRowOffset;
  Begin(0, 0, nullptr);
  for (int h = 0; h < kCalibrationTests; ++h) {
    TestOffsets o = OffsetsOf(h);
    // Flushing before the offsets change keeps the lines of two tests out of one batch.
    Flush();
    SetOffsets(o.start, o.end, o.row);
    // Both lines cover one whole pixel: for test 3 these are column 13 in row 1 and column 14 in
    // row 2.
    DrawLine(4 * (1 + 4 * h), 4 * (1 + 4 * h) + 3, 4);
    DrawLine(4 * (2 + 4 * h), 4 * (2 + 4 * h) + 3, 8);
  }
  End();
  if (in2d) renderer->End2d();
  renderer->EndRenderTarget();
  SetOffsets(savedStart, savedEnd, savedRow);

  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!texture->Lock(&pixels, &pitch, kLockReadOnly)) return true;
  if (debug) WriteLog("TEXT CALIBRATION pass 1");
  // The pitch counts pixels, not bytes, since it indexes 32-bit values.
  auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(pitch) + size_t(x)]; };
  int best = -1, bestValue = -1, darkTests = 0;
  for (int h = 0; h < kCalibrationTests; ++h) {
    const int b = 4 * h;
    const uint32_t lit1 = at(b + 1, 1), lit2 = at(b + 2, 2);
    // These six are all the direct neighbours of the two lit pixels; two of them touch both.
    const uint32_t dark[6] = {at(b, 1), at(b + 2, 1), at(b + 1, 0), at(b + 1, 2), at(b + 3, 2), at(b + 2, 3)};
    TestOffsets o = OffsetsOf(h);
    if (debug)
      WriteLog("TEXT CALIBRATION PIXELS x1: %f x2: %f y: %f: %08x %08x %08x %08x %08x %08x %08x %08x", o.start, o.end,
               o.row, lit1, lit2, dark[0], dark[1], dark[2], dark[3], dark[4], dark[5]);
    bool anyLit = Lit(lit1) || Lit(lit2);
    bool success = Lit(lit1) && Lit(lit2);
    for (uint32_t d : dark) {
      anyLit = anyLit || Lit(d);
      success = success && !Lit(d);
    }
    if (!anyLit) ++darkTests;
    if (!success) continue;
    if (debug) WriteLog("TEXT CALIBRATION SUCCESS: %f %f %f", o.start, o.end, o.row);
    const int value = Brightness(lit1) + Brightness(lit2);
    // Among the tests that pass the brightest wins, and a tie keeps the lower number.
    if (value > bestValue) {
      bestValue = value;
      best = h;
    }
  }
  texture->Unlock();
  if (best >= 0) {
    TestOffsets o = OffsetsOf(best);
    SetOffsets(o.start, o.end, o.row);
  } else if (darkTests > 75 && mBatchSize != kSmallBatchVertices) {
    *allDark = true;
    return false;
  } else {
    // Fixed offsets for when no test passed and a smaller batch is not worth trying or is already
    // in use.
    SetOffsets(-0.75f, -0.75f, 0.25f);
  }
  // Whatever a driver may have drawn on the screen meanwhile is cleared.
  const TRendererData& data = renderer->GetData();
  if (data.logicalWidth > 0 && data.logicalHeight > 0)
    renderer->FillRect(TRect(0, 0, data.logicalWidth, data.logicalHeight), TColor(0, 0, 0, 0));
  return true;
}
