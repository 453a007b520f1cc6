/*
 * Checks a font file's bytes once, then answers lookups and metrics from them. The constructor
 * validates before it reads any record, and refused bytes are dropped, which leaves the glyph
 * count at 0. Character codes are copied out for the binary search, while extents, advances and
 * outlines are decoded from the bytes on request. The line box comes from those extents, so the
 * codes must be in place first.
 */
#include "core/text/vecfont.h"

#include <algorithm>
#include <cstring>

#include "core/base/byteorder.h"
#include "core/base/log.h"

namespace {

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

TVecFont::TVecFont(std::vector<uint8_t> bytes, const TString& name) : mBytes(std::move(bytes)) {
  if (!Validate(name)) {
    mBytes.clear();
    return;
  }
  mCount = Read16(&mBytes[4]);
  mCodes.resize(size_t(mCount));
  for (int32_t i = 0; i < mCount; ++i) mCodes[size_t(i)] = ReadLittleEndian32(&mBytes[kHeaderSize + kRecordSize * size_t(i)]);

  // A font without a 'W' has no ascent to measure: 0.
  int32_t w = FindGlyph('W');
  // Y grows downwards, so the top of the 'W' is negative and is negated here.
  mAscent = w >= 0 ? -GetMinY(w) : 0.0f;
  mDescent = 0.0f;
  // Codes ascend, so the loop can stop at the first one past ASCII. The underscore is left out so
  // that it does not deepen the line box.
  for (int32_t i = 0; i < mCount && mCodes[size_t(i)] < 128; ++i)
    if (mCodes[size_t(i)] != '_') mDescent = std::max(mDescent, GetMaxY(i));

  // Both margins depend on ascent and descent together, so both must be final here. Ascent 6 and
  // descent 2 give margins of 1.5 and 0.5, a box of 7.5 above and 2.5 below; a glyph rising 10
  // then gets the factor 7.5 / 10 = 0.75.
  const float top = mAscent + GetLineMargin(true);
  const float bottom = mDescent + GetLineMargin(false);
  mGlyphScales.assign(size_t(mCount), 1.0f);
  for (int32_t i = 0; i < mCount; ++i) {
    float h = top > 0 ? -GetMinY(i) / top : 0.0f;
    float v = bottom > 0 ? GetMaxY(i) / bottom : 0.0f;
    float m = std::max(h, v);
    if (m > 1.0f) mGlyphScales[size_t(i)] = 1.0f / m;
  }
}

bool TVecFont::Validate(const TString& name) {
  const char* why = nullptr;
  const size_t size = mBytes.size();
  if (size < kHeaderSize || std::memcmp(mBytes.data(), "MVC4", 4) != 0) {
    why = "no MVC4 header";
  } else {
    const size_t count = Read16(&mBytes[4]);
    if (kHeaderSize + kRecordSize * count > size) {
      why = "the glyph table runs past the end of the file";
    } else {
      uint32_t previous = 0;
      for (size_t i = 0; i < count && !why; ++i) {
        const uint8_t* record = &mBytes[kHeaderSize + kRecordSize * i];
        uint32_t code = ReadLittleEndian32(record);
        uint32_t offset = ReadLittleEndian32(record + 14);
        // Equal neighbouring codes pass; FindGlyph may then return either one.
        if (i > 0 && code < previous)
          why = "the glyph codes are not in ascending order";
        else if (offset >= size)
          why = "a glyph's outline lies outside the file";
        previous = code;
      }
    }
  }
  if (!why) return true;
  // Bytes that are no font at all (or none) just make an empty font.
  if (size > 0) WriteLog("ERROR: Vector font %s refused: %s", name, why);
  return false;
}

int32_t TVecFont::FindGlyph(uint32_t code) const {
  int32_t low = 0, high = mCount - 1;
  while (low <= high) {
    int32_t middle = (low + high) / 2;
    uint32_t c = mCodes[size_t(middle)];
    if (c == code) return middle;
    if (c < code)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

TOutline TVecFont::GetGlyphOutline(int32_t index) const {
  if (index < 0 || index >= mCount) return {};
  uint32_t offset = ReadLittleEndian32(&mBytes[kHeaderSize + kRecordSize * size_t(index) + 14]);
  // The length runs to the end of the file, not to the next glyph, so the end opcode is what
  // closes a program.
  return {mBytes.data() + offset, mBytes.size() - offset};
}

float TVecFont::Field(int32_t index, size_t offset) const {
  if (index < 0 || index >= mCount) return 0.0f;
  // The cast to int16_t restores the sign: 0xFF80 is -128, which gives -1.0.
  return float(int16_t(Read16(&mBytes[kHeaderSize + kRecordSize * size_t(index) + offset]))) / 128.0f;
}

float TVecFont::GetLineMargin(bool top) const {
  return (mAscent + mDescent) * (top ? kTopMargin : kBottomMargin) / GetLineFraction();
}

float TVecFont::GetGlyphScale(int32_t index) const {
  if (index < 0 || index >= mCount) return 1.0f;
  return mGlyphScales[size_t(index)];
}
