#pragma once
// TQzMiniVecDraw: the engine's vector glyph drawer. It rasterises glyph
// outlines into anti-aliased spans (TGlyphRasteriser), keeps every glyph's
// spans in its glyph cache and replays them on later draws, and outputs the
// spans either to the screen, as one-pixel lines through the renderer, or
// into a locked texture, blended in software.
//
// Drivers disagree about which pixels a one-pixel line lights; Calibrate
// measures the span end offsets on the actual device (at creation when no
// frame is open, and after every device reset).
//
// One instance (GetMiniVecDraw), main thread only, used inside the
// renderer's frame by the text layout.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/render/drawtypes.h"
#include "core/text/glyphcache.h"
#include "core/text/glyphrasteriser.h"
#include "core/text/vecfont.h"

class TTexture;

// Blend options of a target texture.
enum TTextBlend : int32_t {
  kTextBlendOver = 0,        // colour over the pixel, its alpha kept
  kTextBlendAccumulate = 1,  // alphas add up, colours mix by alpha
  kTextBlendReplace = 2,     // the span's colour and alpha replace the pixel
};

class TQzMiniVecDraw {
 public:
  static constexpr int kBatchVertices = 256;
  static constexpr int kSmallBatchVertices = 64;
  static constexpr int kCalibrationTests = 128;

  TQzMiniVecDraw();
  ~TQzMiniVecDraw();
  TQzMiniVecDraw(const TQzMiniVecDraw&) = delete;
  TQzMiniVecDraw& operator=(const TQzMiniVecDraw&) = delete;

  // Drawing settings, written by the text layout before each glyph.
  TGlyphSettings& Settings() { return mSettings; }

  // The origin for the following glyphs (float pixels) and the target: null
  // for the screen, or a texture that stays locked until End or another
  // target.
  void Begin(float x, float y, const std::shared_ptr<TTexture>& target = nullptr, int blend = kTextBlendOver);
  // One glyph at (x, y) quarter pixels from the origin.
  void DrawGlyph(const TOutline& outline, int x, int y);
  // A shape that is not worth caching (a cursor bar, an underline): drawn
  // from its program at once.
  void DrawShape(const uint8_t* program, size_t length, int x, int y);
  // The line and coverage ramps of a colour index (0..255).
  void SetPenColor(int index, const TColor& color, float alphaScale);
  void Flush();
  void End();

  void Calibrate();
  // A horizontal line in the current line colour with partial end pixels:
  // quarter pixels x0 to x1 (both included) on quarter-pixel row y.
  void DrawLine(int x0, int x1, int y);
  // The colour index whose line ramp DrawLine uses.
  void SetLineColor(int index) { mLineColor = index & 0xFF; }

  // The calibrated offsets of span starts, span ends and rows.
  float GetStartOffset() const { return mStartOffset; }
  float GetEndOffset() const { return mEndOffset; }
  float GetRowOffset() const { return mRowOffset; }
  void SetOffsets(float start, float end, float row);
  int GetBatchSize() const { return mBatchSize; }

  TGlyphCache& GetCache() { return mCache; }
  size_t GetRasteriseCount() const { return mRasterised; }
  size_t GetReplayCount() const { return mReplayed; }
  TColor32 GetCoverageColor(int slot, int level) const { return mCoverageRamp[slot & 3][level & 31]; }

 private:
  bool RunCalibration(bool* allDark);
  void OutputSpan(int x0, int x1, int row, TColor32 color);
  void BlendIntoTarget();

  TGlyphSettings mSettings;
  int mOriginX = 0, mOriginY = 0;
  int mPhaseX = 0, mPhaseY = 0;
  TColor32 mLineRamp[256][4];
  TColor32 mCoverageRamp[TGlyphRasteriser::kSlots][32];
  int mLineColor = 0;
  std::vector<TTransformedLitVertex> mBatch;
  int mBatchCount = 0;
  int mBatchSize = kBatchVertices;
  float mStartOffset = 0.25f, mEndOffset = 0.25f, mRowOffset = 0.25f;
  std::shared_ptr<TTexture> mTarget;
  int mTargetBlend = kTextBlendOver;
  uint32_t* mTargetPixels = nullptr;
  int mTargetWidth = 0, mTargetHeight = 0, mTargetPitch = 0;
  TGlyphRasteriser mRasteriser;
  std::vector<TGlyphSpan> mScratch;
  TGlyphCache mCache;
  size_t mRasterised = 0;
  size_t mReplayed = 0;
};

// The drawer, made on first use.
TQzMiniVecDraw* GetMiniVecDraw();
// The drawer when it exists.
TQzMiniVecDraw* FindMiniVecDraw();
void DestroyMiniVecDraw();
// After a device reset: calibrates the drawer (making it when needed).
void CalibrateMiniVecDraw();
