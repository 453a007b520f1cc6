#pragma once
// TQzMiniVecDraw: the engine's vector glyph drawer. It rasterises glyph
// outlines into anti-aliased spans (TGlyphRasteriser), keeps every glyph's
// spans in its glyph cache and replays them on later draws, and outputs the
// spans either to the screen, as one-pixel lines through the renderer, or
// into a locked texture, blended in software.
//
// On the screen a cached glyph is drawn faster from the glyph pages
// (TGlyphPages): its spans are blended once into a page, and every draw is
// a textured quad per coverage slot, many per draw call. The page holds the
// coverage in white (each span's level in the white ramp, replacing the
// pixel), and the quad is tinted with the slot's current colour; each slot's
// spans cover a pixel at most once and the slots are drawn in the order the
// spans come, so a quad blends every pixel as its spans would. Keeping
// coverage rather than colours keeps one picture per glyph for every pen
// colour and fade. Glyphs without room on a page, a blend mode under which
// the page's empty pixels would show, or a device without page textures
// fall back to the spans.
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
#include "core/text/glyphpages.h"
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
  static constexpr int kBatchQuads = 512;
  // Pages that filled up are emptied for new glyphs at most once in this
  // many frames; meanwhile glyphs without room draw from their spans.
  static constexpr uint32_t kEmptyInterval = 60;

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

  // Whether cached glyphs on the screen come from the glyph pages (on at
  // first); off, every glyph draws from its spans.
  void SetGlyphPages(bool on);
  bool IsUsingGlyphPages() const { return mPagesOn; }
  TGlyphPages& GetPages() { return mPages; }
  // Glyphs drawn from the pages so far.
  size_t GetPageDrawCount() const { return mPageDraws; }

  // Blends one colour over pixels x0 to x1 (x1 excluded) of a row, as the
  // blend options of a target say.
  static void BlendSpan(uint32_t* row, int x0, int x1, TColor32 color, int blend);

  TGlyphCache& GetCache() { return mCache; }
  size_t GetRasteriseCount() const { return mRasterised; }
  size_t GetReplayCount() const { return mReplayed; }
  TColor32 GetCoverageColor(int slot, int level) const { return mCoverageRamp[slot & 3][level & 31]; }

 private:
  bool RunCalibration(bool* allDark);
  void OutputSpan(int x0, int x1, int row, TColor32 color);
  void OutputSpans(const TGlyphSpan* spans, size_t count, int gx, int gy);
  void FlushSpans();
  void BlendIntoTarget();

  // Glyph pages (minivecdrawpages.cpp).
  bool CanUsePages() const;
  // Draws the cached glyph from the pages, placing it first when needed;
  // false when it must draw from its spans.
  bool DrawFromPages(int32_t entry, int gx, int gy);
  TGlyphCache::TPlacement Place(int32_t entry, const TGlyphLayer** layers, size_t* count);
  // Sends every draw that may use the pages on to the device, then frees
  // the pages' room and forgets where glyphs were.
  void EmptyPages();
  void FlushQuads();
  bool DrawnThisFrame(int page) const;
  // Whether the entry's picture has reached the device (with its page's uploads).
  bool IsOnDevice(int32_t entry, int page) const;
  // The 2D effect as the spans found it: no texture, its own filter.
  void RestoreEffect();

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

  TGlyphPages mPages;
  bool mPagesOn = true;
  bool mPagesFailed = false;  // an upload failed: spans until the next device reset
  TColor32 mWhiteRamp[16];
  std::vector<TTransformedLitVertex> mQuads;
  std::vector<uint16_t> mQuadIndices;
  int mQuadCount = 0;
  int mQuadPage = -1;
  // The glyphs of the quads, drawn from their spans when the page cannot be uploaded.
  struct QuadGlyph {
    int32_t entry;
    int x, y;
  };
  std::vector<QuadGlyph> mQuadGlyphs;
  bool mEffectOnPage = false;
  int32_t mSavedFilter = 1;
  bool mEmptied = false;
  uint32_t mEmptiedFrame = 0;
  size_t mPageDraws = 0;
  // A page is written on the device only before its first draw of a frame:
  // after it, the device would have to finish the frame's draws so far
  // first. Glyphs placed meanwhile draw from their spans until the next
  // frame uploads them. Per page, the frame of its last draw (plus one);
  // per cache entry, the page's upload count that brings its picture.
  std::vector<uint32_t> mPageDrawnFrame;
  std::vector<uint32_t> mEntryUpload;
};

// The drawer, made on first use.
TQzMiniVecDraw* GetMiniVecDraw();
// The drawer when it exists.
TQzMiniVecDraw* FindMiniVecDraw();
void DestroyMiniVecDraw();
// After a device reset: calibrates the drawer (making it when needed).
void CalibrateMiniVecDraw();
