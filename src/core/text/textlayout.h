#pragma once
// TTextLayout: a marked-up text laid out into lines of style runs inside a
// box, and drawn with the vector fonts through the glyph drawer. Layout runs
// only when the text, font, colour or rotation changes; drawing reuses the
// stored runs. Horizontal positions are quarter pixels while a line is built;
// run and line positions are stored in pixels.
//
// Lines wrap at the last blank or soft hyphen that fits; a word longer than
// the box is cut where it overflows (its first character always stays). A
// character the chosen face lacks is drawn from "fonts/default.mvec" in a run
// of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/text/markupparser.h"

class TTexture;
class TVecFont;

// Alignment flags (the script constants kHAlignCenter ... kNoWrap).
enum TTextAlign : int32_t {
  kTextAlignCenter = 1,
  kTextAlignRight = 2,
  kTextAlignVCenter = 4,
  kTextAlignBottom = 8,
  kTextNoWrap = 16,
};

struct TTextRun {
  TVecFont* font = nullptr;
  float scale = 0;             // font units to quarter pixels
  int32_t size = 0;            // pixels
  int32_t baseline = 0;        // quarter pixels below the line's top
  TVecFont* styledFont = nullptr;  // when the run is on the fallback font: the face it stands in for
  TColor color;
  bool bold = false, italic = false, underline = false, cursor = false;
  int32_t first = 0, last = -2;  // character indices; -2 while the run is open
  int32_t startX = 0, endX = 0;  // pixels from the line's start
  float italicShift = 0;       // quarter pixels the pen moves before the run
  TString linkId;
  TColor linkColor;
  float outlineSize = 0;
  TColor outlineColor;
  int32_t outlineTrack = 0;
  int32_t tabPosition = 0;     // quarter pixels; 0 none
  int32_t styleDepth = 0;
};

struct TTextLine {
  int32_t height = 0;          // pixels
  float outlineAllowance = 0;
  int32_t baseline = 0;        // quarter pixels
  int32_t anchor = 0;
  float offset = 0;
  std::vector<TTextRun> runs;
};

class TTextLayout {
 public:
  TTextLayout(const TString& text, int32_t width, int32_t height, int32_t flags, const TString& fontName, int32_t size,
              const TColor& color);

  void SetText(const TString& text);
  void SetFont(const TString& fontName, int32_t size);
  void SetColor(const TColor& color);
  // Degrees; about (originX, originY) from the layout's position.
  void SetRotation(float degrees, int32_t originX, int32_t originY);
  void SetFlags(int32_t flags);
  void SetBox(int32_t width, int32_t height);
  void SetLineSpacing(int32_t spacing) { mLineSpacing = spacing; }
  void SetScaleMode(bool on) { mScaleMode = on; }
  void SetFirstVisibleLine(float line) { mFirstVisible = line; }

  void Layout();
  // At the position (pixels; the screen's drawing offset is added when there
  // is no target), showing lines down to visibleHeight.
  void Draw(const TVec2& position, float visibleHeight, float scale, float alpha,
            const std::shared_ptr<TTexture>& target = nullptr);

  void GetBounds(TRect& rect, float scale) const;
  TString GetLinkAt(const TPoint& point) const;
  // null: no point. true when the hovered link changed.
  bool SetHoverLink(const TPoint* point);
  bool CanDisplay(uint32_t character, bool tryDefault) const;
  int32_t GetLastPageStart(float scale) const;

  const TString& GetText() const { return mText; }
  const TString& GetFontName() const { return mFontName; }
  int32_t GetSize() const { return mSize; }
  const TColor& GetColor() const { return mColor; }
  int32_t GetFlags() const { return mFlags; }
  int32_t GetLineCount() const { return int32_t(mLines.size()); }
  const std::vector<TTextLine>& GetLines() const { return mLines; }
  int32_t GetLineSpacing() const { return mLineSpacing; }
  float GetFirstVisibleLine() const { return mFirstVisible; }
  int32_t GetTotalHeight() const { return mTotalHeight; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  const TString& GetHoverLink() const { return mHoverLink; }
  // The characters of the text (code points), as the runs index them.
  const std::vector<uint32_t>& GetChars() const { return mChars; }
  // About what the text and its layout keep on the heap.
  size_t GetHeldBytes() const;

 private:
  struct Builder;
  void DrawRun(const TTextLine& line, const TTextRun& run, float x, float y, float scale, float alpha, bool outline);

  TString mText;
  std::vector<uint32_t> mChars;
  TMarkupParser mParser;
  int32_t mMinAnchor = 0, mVerticalBase = 0, mMaxRight = 0, mTotalHeight = 0;
  int32_t mWidth, mHeight;
  float mCos = 1, mSin = 0;
  int32_t mOriginX = 0, mOriginY = 0;
  bool mScaleMode = true;
  int32_t mLineSpacing = 0;
  std::vector<TTextLine> mLines;
  TString mFontName;
  int32_t mSize;
  TColor mColor;
  float mFirstVisible = 0;
  float mVerticalOffset = 0;
  TString mHoverLink;
  int32_t mFlags;
  float mDrawScale = 1;
  // Where the glyph drawer's origin was put for the current Draw.
  float mDrawX = 0, mDrawY = 0;
};
