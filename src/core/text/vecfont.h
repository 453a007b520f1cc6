#pragma once
// TVecFont: the glyph table over one vector font file (".mvec", magic "MVC4").
// Each glyph is a record (code, extents, advance) and a small outline program
// drawn by the glyph drawer. The font finds glyphs by character code, gives
// their metrics in font units and works out the line box every text run is
// scaled to: the ascent of 'W', the deepest descent among the ASCII glyphs,
// and a fit factor per glyph that keeps tall glyphs inside the box.
//
// Every offset and count is checked against the file when the font is built;
// a file that fails any check gives an empty font (every lookup fails) and a
// log line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/tstring.h"

// The opcodes of a glyph's outline program.
enum TOutlineOpcode : uint8_t {
  kOutlineNewLayer = 1,   // -
  kOutlineLeftColor = 2,  // byte c
  kOutlineRightColor = 3, // byte c
  kOutlineMoveTo = 4,     // x, y (signed 16-bit, 1/128 font units)
  kOutlineLineTo = 5,     // x, y
  kOutlineCurveTo = 6,    // control x, y, then x, y
  kOutlineDefineColor = 7,// bytes r, g, b
  kOutlineEnd = 8,
};

// A glyph's outline program: where it starts and how many bytes of the font
// follow it (a program never runs past them).
struct TOutline {
  const uint8_t* program = nullptr;
  size_t length = 0;
};

class TVecFont {
 public:
  static constexpr size_t kHeaderSize = 12;
  static constexpr size_t kRecordSize = 18;
  static constexpr float kTopMargin = 0.15f;
  static constexpr float kBottomMargin = 0.05f;

  // Takes the bytes; name is for the log line of a refused file.
  explicit TVecFont(std::vector<uint8_t> bytes, const TString& name = TString());
  TVecFont(const TVecFont&) = delete;
  TVecFont& operator=(const TVecFont&) = delete;

  bool IsEmpty() const { return mCount == 0; }
  int32_t GetGlyphCount() const { return mCount; }
  // Binary search; -1 when the font has no glyph for the code.
  int32_t FindGlyph(uint32_t code) const;
  // The index must be valid.
  TOutline GetGlyphOutline(int32_t index) const;
  // Record values / 128; 0 for an invalid index.
  float GetAdvance(int32_t index) const { return Field(index, 12); }
  float GetMinX(int32_t index) const { return Field(index, 4); }
  float GetMaxX(int32_t index) const { return Field(index, 6); }
  float GetMinY(int32_t index) const { return Field(index, 8); }
  float GetMaxY(int32_t index) const { return Field(index, 10); }
  float GetAscent() const { return mAscent; }
  float GetDescent() const { return mDescent; }
  static float GetLineFraction() { return 1.0f - kTopMargin - kBottomMargin; }
  // The top (or bottom) line margin in font units.
  float GetLineMargin(bool top) const;
  // 1.0 for an invalid index.
  float GetGlyphScale(int32_t index) const;
  void SetStyle(bool flag, float value) {
    mStyleFlag = flag;
    mStyleValue = value;
  }
  bool GetStyleFlag() const { return mStyleFlag; }
  float GetScale() const { return mStyleValue; }
  size_t GetByteSize() const { return mBytes.size(); }

 private:
  // Checks the file; on failure logs why and leaves the font empty.
  bool Validate(const TString& name);
  float Field(int32_t index, size_t offset) const;

  std::vector<uint8_t> mBytes;
  int32_t mCount = 0;
  std::vector<uint32_t> mCodes;
  std::vector<float> mGlyphScales;
  float mAscent = 0;
  float mDescent = 0;
  bool mStyleFlag = false;
  float mStyleValue = 1.0f;
};
