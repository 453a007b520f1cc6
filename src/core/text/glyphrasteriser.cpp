#include "core/text/glyphrasteriser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/vecfont.h"

namespace {

constexpr float kUnit = 1.0f / 128.0f;
constexpr int kLayers = 256;
constexpr float kRowLimit = float(TGlyphRasteriser::kMaxRows * 4);

int FloorDiv4(int v) { return v >> 2; }  // arithmetic shift: floor for negatives too

// To the nearest sample, halves away from zero (the value is clamped first).
int RoundQuarter(float v) { return int(v + std::copysign(0.5f, v)); }

int16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  if constexpr (std::endian::native == std::endian::big) v = uint16_t(v >> 8 | v << 8);
  return int16_t(v);
}

// Into [low, high]; not a number goes to low.
float ClampX(float x, float low, float high) { return x > low ? (x < high ? x : high) : low; }

// A span as one word (the fields' bits in the order they lie in memory on
// a little-endian machine), and stored as such.
constexpr uint64_t SpanBits(int x0, int x1, int row, uint8_t level, uint8_t slot) {
  return uint64_t(uint16_t(x0)) | uint64_t(uint16_t(x1)) << 16 | uint64_t(uint16_t(row)) << 32 |
         uint64_t(level) << 48 | uint64_t(slot) << 56;
}
void StoreSpan(TGlyphSpan* to, uint64_t bits) {
  if constexpr (std::endian::native == std::endian::little) {
    *to = std::bit_cast<TGlyphSpan>(bits);
  } else {
    to->x0 = int16_t(bits);
    to->x1 = int16_t(bits >> 16);
    to->row = int16_t(bits >> 32);
    to->level = uint8_t(bits >> 48);
    to->slot = uint8_t(bits >> 56);
  }
}

#if defined(__SSE2__)
// Pixels swept at a time: sixteen in a vector register.
constexpr int kWordPixels = 16;

// Sixteen pixels of four sample rows: upper holds the crossings of rows 0
// and 1 (bits 0-3 and 4-7 of a byte a pixel), lower those of rows 2 and 3.
// Gives the samples inside per pixel (0-16 a byte); inside holds whether
// each row starts inside (bits 0, 4, 1 and 5 of every byte) and is left
// with whether each row ends inside.
inline __m128i Coverage16(__m128i upper, __m128i lower, __m128i& inside) {
  auto bytes = [](int b) { return _mm_set1_epi8(char(b)); };
  // Inside each pixel: the parity of the crossings up to each sample...
  upper = _mm_xor_si128(upper, _mm_and_si128(_mm_slli_epi64(upper, 1), bytes(0xEE)));
  upper = _mm_xor_si128(upper, _mm_and_si128(_mm_slli_epi64(upper, 2), bytes(0xCC)));
  lower = _mm_xor_si128(lower, _mm_and_si128(_mm_slli_epi64(lower, 1), bytes(0xEE)));
  lower = _mm_xor_si128(lower, _mm_and_si128(_mm_slli_epi64(lower, 2), bytes(0xCC)));
  // ...and of those in the pixels before it, all four rows at once.
  const __m128i parity = _mm_or_si128(_mm_and_si128(_mm_srli_epi64(upper, 3), bytes(0x11)),
                                      _mm_and_si128(_mm_srli_epi64(lower, 2), bytes(0x22)));
  __m128i before = _mm_slli_si128(parity, 1);
  before = _mm_xor_si128(before, _mm_slli_si128(before, 1));
  before = _mm_xor_si128(before, _mm_slli_si128(before, 2));
  before = _mm_xor_si128(before, _mm_slli_si128(before, 4));
  before = _mm_xor_si128(before, _mm_slli_si128(before, 8));
  before = _mm_xor_si128(before, inside);
  // The last pixel's state, to every byte.
  __m128i last = _mm_srli_si128(_mm_xor_si128(before, parity), 15);
  last = _mm_unpacklo_epi8(last, last);
  inside = _mm_shuffle_epi32(_mm_shufflelo_epi16(last, 0), 0);
  auto fill = [](__m128i v) {
    v = _mm_or_si128(v, _mm_slli_epi64(v, 1));
    return _mm_or_si128(v, _mm_slli_epi64(v, 2));
  };
  upper = _mm_xor_si128(upper, fill(_mm_and_si128(before, bytes(0x11))));
  lower = _mm_xor_si128(lower, fill(_mm_and_si128(_mm_srli_epi64(before, 1), bytes(0x11))));
  // The samples set in each byte: counted in pairs and fours of bits, the
  // two halves summed there (at most 8 a four), then the fours (up to 16).
  auto fours = [&bytes](__m128i v) {
    v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi64(v, 1), bytes(0x55)));
    return _mm_add_epi8(_mm_and_si128(v, bytes(0x33)), _mm_and_si128(_mm_srli_epi64(v, 2), bytes(0x33)));
  };
  const __m128i v = _mm_add_epi8(fours(upper), fours(lower));
  return _mm_add_epi8(_mm_and_si128(v, bytes(0x0F)), _mm_and_si128(_mm_srli_epi64(v, 4), bytes(0x0F)));
}

// Sixteen 0xFF bytes then sixteen zeros: the first n bytes kept, from 16 - n.
alignas(16) constexpr uint8_t kKeepBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#else
constexpr int kWordPixels = 8;

uint32_t Swap32(uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

// Eight bytes, the first in the lowest bits.
uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = uint64_t(Swap32(uint32_t(v))) << 32 | Swap32(uint32_t(v >> 32));
  return v;
}

// Eight pixels of two sample rows, a byte each: the crossings of one row
// in bits 0-3, of the other in bits 4-7. Gives the samples inside per
// pixel (0-8 a byte); inside holds whether each row starts inside (bits 0
// and 4 of every byte) and is left with whether each row ends inside.
inline uint64_t CountInside(uint64_t v, uint64_t& inside) {
  constexpr uint64_t kBytes = 0x0101010101010101ULL;
  // Inside each pixel: the parity of the crossings up to each sample...
  v ^= (v << 1) & (0xEE * kBytes);
  v ^= (v << 2) & (0xCC * kBytes);
  // ...and of those in the pixels before it.
  const uint64_t parity = (v >> 3) & (0x11 * kBytes);
  uint64_t before = parity << 8;
  before ^= before << 8;
  before ^= before << 16;
  before ^= before << 32;
  before ^= inside;
  inside = ((before ^ parity) >> 56) * kBytes;
  v ^= before * 15;
  // The samples set in each byte.
  v -= (v >> 1) & (0x55 * kBytes);
  v = (v & (0x33 * kBytes)) + ((v >> 2) & (0x33 * kBytes));
  return (v + (v >> 4)) & (0x0F * kBytes);
}
#endif

// The bit of each sample column in a pixel's byte of the crossing grid.
constexpr uint8_t kSampleBit[4] = {1, 2, 4, 8};

// floor for finite values well inside the int range.
int FloorInt(float v) {
  const int i = int(v);
  return i - (float(i) > v);
}

// The quadratic Bezier's weights (1 - t)^2, 2t(1 - t) and t^2 at t = 1/3
// and 2/3, worked out in floats.
constexpr float CurveWeight(int i, int k) {
  const float t = float(i) / 3.0f, u = 1.0f - t;
  return k == 0 ? u * u : k == 1 ? 2 * t * u : t * t;
}
constexpr float kCurveWeights[2][3] = {{CurveWeight(1, 0), CurveWeight(1, 1), CurveWeight(1, 2)},
                                       {CurveWeight(2, 0), CurveWeight(2, 1), CurveWeight(2, 2)}};

// The crossing grid holds at most this many pixels; taller glyphs are
// scan-converted in bands of rows.
constexpr size_t kMaxGridPixels = size_t(1) << 16;
// Spans gathered before they are appended to the caller's list.
constexpr size_t kRowSpanBuffer = 4096;

}  // namespace

TGlyphRasteriser::TGlyphRasteriser() {
  for (int s = 0; s < kSlots; ++s) {
    mCoverage[s].assign(size_t(2 * kHalfWidth), 0);
    mDirtyLow[s] = 2 * kHalfWidth;
    mDirtyHigh[s] = -1;
  }
  mEdges.resize(512);
  mPoints.resize(kPointBuffer);
  // Plain glyphs' points, with room past the end for a last group of four.
  for (auto* v : {&mRawX, &mRawY, &mPlacedX, &mPlacedY}) v->resize(kPointBuffer + 4);
  for (auto* v : {&mRows, &mTags}) v->resize(kPointBuffer + 4);
}

void TGlyphRasteriser::Rasterise(const uint8_t* program, size_t length, const TGlyphSettings& settings, int phaseX,
                                 int phaseY, std::vector<TGlyphSpan>& out, const ColorSink& colors) {
  mSettings = settings;
  mPhaseX = float(phaseX);
  mPhaseY = float(phaseY);
  mEdgeCount = 0;
  mEdgesCut = false;
  mLayerCount = 2;
  mOneColour = true;
  mKind = -1;
  mMinX = std::numeric_limits<float>::infinity();
  mMaxX = -mMinX;
  mFirstRow = std::numeric_limits<int>::max();
  mLastRow = std::numeric_limits<int>::min();
  if (!program) return;
  // Font coordinates stay within +-256 units, so up to this scale every
  // point lies within the rows the rasteriser reaches.
  constexpr float kPlainScale = 16;
  const bool plain = !settings.italic && settings.sine == 0 && !(settings.pen[0] > 0) &&
                     std::fabs(settings.scaleX) < kPlainScale && std::fabs(settings.scaleY) < kPlainScale;
  if (plain)
    Interpret<true>(program, length, colors);
  else
    Interpret<false>(program, length, colors);
  if (mEdgeCount == 0) return;
  // The parity sweep needs every sample row crossed an even number of times.
  if (mOneColour && mClosed && !mEdgesCut)
    ScanConvertOneColour(out);
  else
    ScanConvert(out);
}

template <bool kPlain>
void TGlyphRasteriser::Interpret(const uint8_t* program, size_t length, const ColorSink& colors) {
  // The points, each with the edge from the one before; turned into edges
  // whenever the buffer fills, the last point kept to go on from. Plain
  // glyphs keep them as read (1/128 font units) and place them all at once.
  Point* const points = mPoints.data();
  float* const rawX = mRawX.data();
  float* const rawY = mRawY.data();
  int32_t* const tags = mTags.data();
  const size_t capacity = kPointBuffer;
  size_t count = 0;
  // Until a segment is drawn or the buffer first fills, the only point is
  // the start, which a move replaces (so that it stays out of the bounds).
  bool flushed = false;
  auto flush = [&] {
    flushed = true;
    if constexpr (kPlain) {
      AddPlainEdges(count);
      rawX[0] = rawX[count - 1];
      rawY[0] = rawY[count - 1];
    } else {
      AddEdges(points, count);
      points[0] = points[count - 1];
    }
    count = 1;
  };
  auto push = [&](Point p, int edge) {
    p.edge = edge;
    points[count] = p;
    if (++count == capacity) flush();
  };
  auto pushRaw = [&](float x, float y, int edge) {
    rawX[count] = x;
    rawY[count] = y;
    tags[count] = edge;
    if (++count == capacity) flush();
  };

  int layer = 2, colorBase = 0, colorCount = 0, leftColor = 0, rightColor = 0;
  // The colour of the edges from here on (the left one when set), and the
  // edge it makes: layer << 8 | colour, or none.
  int color = 0, edgeKind = kNoEdge;
  auto setColors = [&] {
    color = leftColor ? leftColor : rightColor;
    edgeKind = color ? layer << 8 | color : kNoEdge;
  };
  // Whether every contour ends where it starts with every segment an edge.
  bool closed = true;
  float startX = 0, startY = 0;
  // What a segment adds: the pens' outlines first, then the edge itself in
  // the fill colour.
  float cx = 0, cy = 0;
  Point current{};
  if constexpr (kPlain) {
    pushRaw(0, 0, kNoEdge);
  } else {
    current = Place(0, 0);
    push(current, kNoEdge);
  }
  auto segment = [&](float x, float y) {
    closed &= color != 0;
    if constexpr (kPlain) {
      pushRaw(x, y, edgeKind);
    } else {
      const Point next = Place(x, y);
      for (int pen = 0; pen < 2 && mSettings.pen[pen] > 0; ++pen) {
        Point outline[14];
        const int n = Stroke(pen, cx, cy, x, y, outline);
        for (int i = 0; i <= n && n; ++i) push(outline[i % n], i ? pen << 8 : kNoEdge);
        push(current, kNoEdge);
      }
      push(next, edgeKind);
      current = next;
    }
    cx = x;
    cy = y;
  };

  size_t pos = 0;
  auto fits = [&](size_t n) { return pos + n <= length; };
  auto read = [&](float& x, float& y) {
    x = float(Read16(program + pos));
    y = float(Read16(program + pos + 2));
    if constexpr (!kPlain) {
      x *= kUnit;
      y *= kUnit;
    }
    pos += 4;
  };
  auto colorValue = [&](uint8_t c) {
    int value = c ? c + colorBase : 0;
    return value > 253 ? 0 : value;  // never a pen's index
  };
  bool more = true;
  while (more && pos < length) {
    switch (program[pos++]) {
      case kOutlineNewLayer:
        if (mLayerCount < kLayers) {
          layer = mLayerCount++;
          colorBase = colorCount;
          leftColor = rightColor = 0;
          setColors();
        }
        break;
      case kOutlineLeftColor:
      case kOutlineRightColor: {
        if (!(more = fits(1))) break;
        int value = colorValue(program[pos]);
        (program[pos - 1] == kOutlineLeftColor ? leftColor : rightColor) = value;
        setColors();
        ++pos;
        break;
      }
      case kOutlineMoveTo:
        if (!(more = fits(4))) break;
        closed = closed && cx == startX && cy == startY;
        read(cx, cy);
        startX = cx;
        startY = cy;
        if constexpr (kPlain) {
          if (count == 1 && !flushed) count = 0;
          pushRaw(cx, cy, kNoEdge);
        } else {
          current = Place(cx, cy);
          push(current, kNoEdge);
        }
        break;
      case kOutlineLineTo: {
        if (!(more = fits(4))) break;
        float x, y;
        read(x, y);
        segment(x, y);
        break;
      }
      case kOutlineCurveTo: {
        if (!(more = fits(8))) break;
        // Flattened at t = 1/3, 2/3 and 1.
        float qx, qy, x, y;
        read(qx, qy);
        read(x, y);
        const float x0 = cx, y0 = cy;
        auto at = [&](const float (&w)[3]) { segment(w[0] * x0 + w[1] * qx + w[2] * x, w[0] * y0 + w[1] * qy + w[2] * y); };
        at(kCurveWeights[0]);
        at(kCurveWeights[1]);
        segment(x, y);
        break;
      }
      case kOutlineDefineColor:
        if (!(more = fits(3))) break;
        if (colorCount < 253) {
          ++colorCount;
          if (colors) colors(colorCount, program[pos], program[pos + 1], program[pos + 2]);
        }
        pos += 3;
        break;
      default:  // the end mark, or an opcode this reader does not know
        more = false;
        break;
    }
  }
  if constexpr (kPlain)
    AddPlainEdges(count);
  else
    AddEdges(points, count);
  mClosed = closed && cx == startX && cy == startY;
}

inline bool TGlyphRasteriser::MakeRoom(size_t count, Edge*& edges, size_t& capacity) {
  if (count < capacity) return true;
  mEdgeCount = count;
  if (!GrowEdges()) return false;
  edges = mEdges.data();
  capacity = mEdges.size();
  return true;
}

// Places the plain glyph's points, four at a time where the processor
// allows, then makes the edges between them.
void TGlyphRasteriser::AddPlainEdges(size_t n) {
  // The points are in 1/128 font units: the unit is a power of two, so
  // folding it into the scale changes no result.
  const float scaleX = mSettings.scaleX * kUnit, scaleY = mSettings.scaleY * kUnit;
  const float phaseX = mPhaseX, phaseY = mPhaseY - 0.5f;
  float *const rawX = mRawX.data(), *const rawY = mRawY.data();
  float *const xs = mPlacedX.data(), *const ys = mPlacedY.data();
  int32_t* const rows = mRows.data();
  const int32_t* const tags = mTags.data();
#if defined(__SSE2__)
  // The buffers have room for a last group of four.
  const __m128 sx = _mm_set1_ps(scaleX), sy = _mm_set1_ps(scaleY), px = _mm_set1_ps(phaseX),
               py = _mm_set1_ps(phaseY);
  // The last group is filled with the last point, which leaves the bounds as they are.
  for (size_t i = n; i < (n + 3) / 4 * 4; ++i) {
    rawX[i] = rawX[n - 1];
    rawY[i] = rawY[n - 1];
  }
  __m128 low = _mm_set1_ps(mMinX), high = _mm_set1_ps(mMaxX);
  __m128i lowRow = _mm_set1_epi32(mFirstRow - 1), highRow = _mm_set1_epi32(mLastRow);
  for (size_t i = 0; i < n; i += 4) {
    const __m128 x = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(rawX + i), sx), px);
    const __m128 y = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(rawY + i), sy), py);
    _mm_storeu_ps(xs + i, x);
    _mm_storeu_ps(ys + i, y);
    // Floor: truncated, less one where that went up.
    const __m128i t = _mm_cvttps_epi32(y);
    const __m128i row = _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), y)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + i), row);
    low = _mm_min_ps(low, x);
    high = _mm_max_ps(high, x);
    const __m128i below = _mm_cmplt_epi32(row, lowRow), above = _mm_cmpgt_epi32(row, highRow);
    lowRow = _mm_or_si128(_mm_and_si128(below, row), _mm_andnot_si128(below, lowRow));
    highRow = _mm_or_si128(_mm_and_si128(above, row), _mm_andnot_si128(above, highRow));
  }
  alignas(16) float lows[4], highs[4];
  alignas(16) int32_t rowLows[4], rowHighs[4];
  _mm_store_ps(lows, low);
  _mm_store_ps(highs, high);
  _mm_store_si128(reinterpret_cast<__m128i*>(rowLows), lowRow);
  _mm_store_si128(reinterpret_cast<__m128i*>(rowHighs), highRow);
  // Every point's x and row bound the edges (the first sample row an edge
  // crosses is the one after its lower end's).
  for (int k = 0; k < 4; ++k) {
    mMinX = std::min(mMinX, lows[k]);
    mMaxX = std::max(mMaxX, highs[k]);
    mFirstRow = std::min(mFirstRow, rowLows[k] + 1);
    mLastRow = std::max(mLastRow, rowHighs[k]);
  }
#else
  for (size_t i = 0; i < n; ++i) {
    xs[i] = rawX[i] * scaleX + phaseX;
    ys[i] = rawY[i] * scaleY + phaseY;
    rows[i] = FloorInt(ys[i]);
    mMinX = std::min(mMinX, xs[i]);
    mMaxX = std::max(mMaxX, xs[i]);
    mFirstRow = std::min(mFirstRow, rows[i] + 1);
    mLastRow = std::max(mLastRow, rows[i]);
  }
#endif
  // The edge list and what it covers live in locals meanwhile.
  Edge* edges = mEdges.data();
  size_t count = mEdgeCount, capacity = mEdges.size();
  int kind = mKind;
  bool oneColour = mOneColour;
  float x0 = xs[0], y0 = ys[0];
  int row0 = rows[0];
  for (size_t i = 1; i < n; ++i) {
    const float x1 = xs[i], y1 = ys[i];
    const int row1 = rows[i], tag = tags[i];
    // None when there is no colour or both ends fall in one sample row.
    if ((tag != kNoEdge) & (row0 != row1)) {
      const bool up = y1 < y0;
      const float lowX = up ? x1 : x0, lowY = up ? y1 : y0, highX = up ? x0 : x1, highY = up ? y0 : y1;
      const int first = (up ? row1 : row0) + 1, last = up ? row0 : row1;
      if (!MakeRoom(count, edges, capacity)) break;
      const float slope = (highX - lowX) / (highY - lowY);
      Edge& e = edges[count++];
      e.x = lowX + slope * (float(first) - lowY);
      e.slope = slope;
      e.first = first;
      e.last = last;
      e.layer = uint8_t(tag >> 8);
      e.color = uint8_t(tag);
      if (tag != kind) {
        oneColour = oneColour && kind < 0;
        kind = tag;
      }
    }
    x0 = x1;
    y0 = y1;
    row0 = row1;
  }
  mEdgeCount = count;
  mKind = kind;
  mOneColour = oneColour;
}

void TGlyphRasteriser::AddEdges(const Point* points, size_t n) {
  // The edge list and what it covers live in locals meanwhile.
  Edge* edges = mEdges.data();
  size_t count = mEdgeCount, capacity = mEdges.size();
  float minX = mMinX, maxX = mMaxX;
  int firstRow = mFirstRow, lastRow = mLastRow, kind = mKind;
  bool oneColour = mOneColour;
  for (size_t i = 1; i < n; ++i) {
    Point from = points[i - 1], to = points[i];
    if (to.edge == kNoEdge) continue;
    // A point off the plane leaves its contour open.
    if (std::isnan(from.y) || std::isnan(to.y)) {
      oneColour = false;
      continue;
    }
    // None when both ends fall in one sample row.
    if (from.row == to.row) continue;
    const int layer = to.edge >> 8, color = to.edge & 0xFF;
    const bool up = to.y < from.y;
    if (up) std::swap(from, to);
    float x0 = from.x, y0 = from.y;
    const float slope = (to.x - x0) / (to.y - y0);
    // The sample rows s with y0 < s <= y1.
    if (!(to.y >= -kRowLimit && y0 <= kRowLimit)) continue;
    if (y0 < -kRowLimit) {
      x0 += (-kRowLimit - y0) * slope;
      y0 = -kRowLimit;
    }
    const int first = FloorInt(y0) + 1;
    const int last = FloorInt(std::min(to.y, kRowLimit));
    if (first > last) continue;
    if (!MakeRoom(count, edges, capacity)) break;
    Edge& e = edges[count++];
    e.x = x0 + slope * (float(first) - y0);
    e.slope = slope;
    e.first = first;
    e.last = last;
    e.layer = uint8_t(layer);
    // Pens count the winding: up +1 (with the pen's colour), down -1.
    e.color = uint8_t(layer < 2 ? (up ? 255 - layer : 0) : color);
    const int edgeKind = layer << 8 | e.color;
    if (edgeKind != kind) {
      oneColour = oneColour && kind < 0 && layer >= 2;
      kind = edgeKind;
    }
    firstRow = std::min(firstRow, first);
    lastRow = std::max(lastRow, last);
    // (An infinite slope can leave x0 not a number: the comparisons skip it.)
    minX = x0 < minX ? x0 : minX;
    maxX = x0 > maxX ? x0 : maxX;
    minX = to.x < minX ? to.x : minX;
    maxX = to.x > maxX ? to.x : maxX;
  }
  mEdgeCount = count;
  mMinX = minX;
  mMaxX = maxX;
  mFirstRow = firstRow;
  mLastRow = lastRow;
  mKind = kind;
  mOneColour = oneColour;
}

bool TGlyphRasteriser::GrowEdges() {
  if (mEdges.size() >= kMaxEdges) {
    mEdgesCut = true;
    return false;
  }
  mEdges.resize(std::max<size_t>(512, mEdges.size() * 2));
  return true;
}

// Slant, scale and turn; then the phase, with the samples at the middle of
// each quarter-pixel row.
TGlyphRasteriser::Point TGlyphRasteriser::Place(float x, float y) const {
  if (mSettings.italic) x -= y / 3.0f;
  x *= mSettings.scaleX;
  y *= mSettings.scaleY;
  if (mSettings.sine != 0) {
    const float rx = x * mSettings.cosine - y * mSettings.sine;
    const float ry = x * mSettings.sine + y * mSettings.cosine;
    x = rx;
    y = ry;
  }
  x += mPhaseX;
  y += mPhaseY - 0.5f;
  if (!std::isfinite(x) || !std::isfinite(y)) return {x, std::numeric_limits<float>::quiet_NaN(), 0, kNoEdge};
  // Rows past the limit all count as one row beyond it.
  return {x, y, FloorInt(std::clamp(y, -kRowLimit - 1, kRowLimit + 1)), kNoEdge};
}

// Two half circles, round the start point from +n through -d to -n and
// round the end point from -n through +d to +n.
int TGlyphRasteriser::Stroke(int pen, float x0, float y0, float x1, float y1, Point* points) const {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length) || mSettings.scaleX == 0 || mSettings.scaleY == 0) return 0;
  const float width = mSettings.pen[pen];
  const float rx = width * 4.0f / mSettings.scaleX, ry = width * 4.0f / mSettings.scaleY;
  const float ux = dx / length, uy = dy / length;  // d
  const float nx = -uy, ny = ux;                   // n
  const int step = width <= 2 ? 90 : width <= 4 ? 45 : 30;
  int count = 0;
  for (int end = 0; end < 2; ++end) {
    const float cx = end ? x1 : x0, cy = end ? y1 : y0;
    const int from = end ? 270 : 90;
    for (int a = from; a <= from + 180; a += step) {
      const float r = float(a) * 3.14159265358979f / 180.0f;
      const float c = std::cos(r), s = std::sin(r);
      points[count++] = Place(cx + (c * ux + s * nx) * rx, cy + (c * uy + s * ny) * ry);
    }
  }
  return count;
}

inline void TGlyphRasteriser::AddRun(int slot, int from, int to) {
  const int lowest = -kHalfWidth * 4, highest = kHalfWidth * 4;
  from = std::max(from, lowest);
  to = std::min(to, highest);
  if (to <= from) return;
  uint8_t* row = mCoverage[slot].data() + kHalfWidth;
  const int p0 = FloorDiv4(from), p1 = FloorDiv4(to - 1);
  if (p0 == p1) {
    row[p0] = uint8_t(row[p0] + (to - from));
  } else {
    row[p0] = uint8_t(row[p0] + (4 - (from - p0 * 4)));
    for (int p = p0 + 1; p < p1; ++p) row[p] = uint8_t(row[p] + 4);
    row[p1] = uint8_t(row[p1] + (to - p1 * 4));
  }
  mDirtyLow[slot] = std::min(mDirtyLow[slot], p0 + kHalfWidth);
  mDirtyHigh[slot] = std::max(mDirtyHigh[slot], p1 + kHalfWidth);
}
void TGlyphRasteriser::EmitRow(int row, std::vector<TGlyphSpan>& out) {
  for (int slot = 0; slot < kSlots; ++slot) {
    int low = mDirtyLow[slot], high = mDirtyHigh[slot];
    if (low > high) continue;
    uint8_t* coverage = mCoverage[slot].data();
    int p = low;
    while (p <= high) {
      uint8_t c = coverage[p];
      int end = p + 1;
      while (end <= high && coverage[end] == c) ++end;
      if (c) {
        TGlyphSpan span;
        span.x0 = int16_t(p - kHalfWidth);
        span.x1 = int16_t(end - kHalfWidth);
        span.row = int16_t(row);
        span.level = uint8_t(std::min<int>(c, 16) - 1);
        span.slot = uint8_t(slot);
        out.push_back(span);
      }
      p = end;
    }
    std::memset(coverage + low, 0, size_t(high - low + 1));
    mDirtyLow[slot] = 2 * kHalfWidth;
    mDirtyHigh[slot] = -1;
  }
}

// Each edge marks the sample where it crosses each of its sample rows in a
// grid of the glyph's box (a byte per pixel and sample row, a bit per
// sample column). A sweep along each pixel row then finds the samples
// inside from the running parity of the crossings, eight pixels at a time,
// and emits the runs of equal coverage. Whether a sample is inside depends
// only on the crossings left of it, so the edges need no sorting.
void TGlyphRasteriser::ScanConvertOneColour(std::vector<TGlyphSpan>& out) {
  // Columns of the grid: the box with a pixel to spare each side (x is
  // advanced row by row, so it may stray a little past the ends), within
  // reach; the column at +kHalfWidth only takes crossings past the last pixel.
  const float reach = float(kHalfWidth * 4);
  auto column = [reach](float x) { return FloorDiv4(RoundQuarter(ClampX(x, -reach, reach))); };
  const int left = std::max(column(mMinX) - 1, -kHalfWidth);
  const int right = std::max(std::min(column(mMaxX) + 1, kHalfWidth), left);
  const int width = right - left + 1;
  const int shown = std::min(right, kHalfWidth - 1) - left + 1;
  // Room for whole words, the one after the last included.
  const size_t stride = size_t(width + kWordPixels) & ~size_t(kWordPixels - 1);
  const float lowX = float(left * 4), highX = float(right * 4 + 3);
  const int origin = left * 4;
  const uint8_t slot = uint8_t(SlotOfColor(mEdges.front().color));
  const auto edges = std::span(mEdges.data(), mEdgeCount);
  const int topRow = FloorDiv4(mFirstRow), bottomRow = FloorDiv4(mLastRow);
  const int bandRows = std::max(1, int(kMaxGridPixels / stride));
  const size_t gridSize = stride * 4 * size_t(std::min(bandRows, bottomRow - topRow + 1));
  if (mCrossings.size() < gridSize) mCrossings.resize(gridSize);
  if (mRowSpans.size() < kRowSpanBuffer) mRowSpans.resize(kRowSpanBuffer);
  uint8_t* const grid = mCrossings.data();
  TGlyphSpan* const spans = mRowSpans.data();
  size_t used = 0;

  // Glyphs well inside reach, whose x strays less than a quarter sample
  // from its edge however many rows it is advanced (each add errs by at most
  // half a unit in the last place), need no clamping.
  const float largest = std::max(std::fabs(mMinX), std::fabs(mMaxX));
  const bool tame = largest < reach - 8 && float(mLastRow - mFirstRow + 1) * (largest + 16) < 4194304.0f;

  for (int top = topRow; top <= bottomRow; top += bandRows) {
    const int bottom = std::min(top + bandRows - 1, bottomRow);
    const int lastSample = bottom * 4 + 3;
    // The samples crossed, relative to the grid: x only grows or only
    // shrinks along an edge, so its ends bound them.
    int lowest = std::numeric_limits<int>::max(), highest = std::numeric_limits<int>::min();
    // Other glyphs clamp x into the grid at every row.
    auto walkClamped = [&] {
      auto sampleOf = [&](float x) { return RoundQuarter(ClampX(x, lowX, highX)) - origin; };
      // Each edge goes on from where the band above left it.
      for (Edge& e : edges) {
        const int stop = std::min(e.last, lastSample);
        int s = e.first;
        if (s > stop) continue;
        float x = e.x;
        const float slope = e.slope;
        int sample = sampleOf(x);
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
        uint8_t* row = grid + size_t(s - top * 4) * stride;
        for (; s <= stop; ++s, row += stride) {
          sample = sampleOf(x);
          row[sample >> 2] ^= uint8_t(1u << (sample & 3));
          x += slope;
        }
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
        e.x = x;
        e.first = s;
      }
    };
    // Tame glyphs: the glyph's ends bound the samples crossed, and for a
    // glyph right of zero halves round up without a look at the sign.
    // With one band every edge is walked whole, from its first row.
    auto walkTame = [&](auto rightOfZero, auto oneBand) {
      lowest = std::clamp(RoundQuarter(mMinX) - origin - 1, 0, width * 4 - 1);
      highest = std::clamp(RoundQuarter(mMaxX) - origin + 1, 0, width * 4 - 1);
      for (Edge& e : edges) {
        const int stop = decltype(oneBand)::value ? e.last : std::min(e.last, lastSample);
        if (!decltype(oneBand)::value && e.first > stop) continue;
        float x = e.x;
        const float slope = e.slope;
        uint8_t* row = grid + size_t(e.first - top * 4) * stride;
        for (int rows = stop - e.first + 1; rows > 0; --rows, row += stride) {
          int sample;
          if constexpr (decltype(rightOfZero)::value)
            sample = int(x + 0.5f) - origin;
          else
            sample = RoundQuarter(x) - origin;
          row[unsigned(sample) >> 2] ^= kSampleBit[sample & 3];
          x += slope;
        }
        if constexpr (!decltype(oneBand)::value) {
          e.x = x;
          e.first = stop + 1;
        }
      }
    };
    const bool oneBand = bottomRow - topRow < bandRows;
    if (tame && mMinX >= 0.5f && oneBand)
      walkTame(std::true_type(), std::true_type());
    else if (tame && mMinX >= 0.5f)
      walkTame(std::true_type(), std::false_type());
    else if (tame)
      walkTame(std::false_type(), std::false_type());
    else
      walkClamped();
    if (lowest > highest) continue;
    // Pixels left and right of every crossing are outside (the contours
    // are closed): the words from the first crossed pixel to the last.
    const int firstWord = FloorDiv4(lowest) & ~(kWordPixels - 1);
    const int lastWord = std::min(FloorDiv4(highest), shown - 1) & ~(kWordPixels - 1);
    const int crossedEnd = FloorDiv4(highest) + 1;
    for (int row = top; row <= bottom; ++row) {
      if (used + size_t(shown) + 1 > kRowSpanBuffer) {
        out.insert(out.end(), spans, spans + used);
        used = 0;
      }
      uint8_t* const rows[4] = {grid + size_t(row - top) * 4 * stride, rows[0] + stride, rows[1] + stride,
                                rows[2] + stride};
      // The span of the run so far is written at next with its end still
      // to come, and kept when the run covers anything.
      TGlyphSpan* next = spans + used;
      const uint64_t rowBits = SpanBits(0, 0, row, 0, slot);
      StoreSpan(next, rowBits | SpanBits(left + firstWord, 0, 0, 0xFF, 0));
      // Whether each sample row is inside before the word, and the run's
      // coverage.
#if defined(__SSE2__)
      __m128i inside = _mm_setzero_si128(), previous = inside;
      uint64_t run = 0;
      for (int word = firstWord; word <= lastWord; word += 16) {
        auto take = [word](uint8_t* row) {
          const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + word));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + word), _mm_setzero_si128());
          return bits;
        };
        const __m128i bits0 = take(rows[0]), bits1 = take(rows[1]), bits2 = take(rows[2]), bits3 = take(rows[3]);
        __m128i covered = Coverage16(_mm_or_si128(bits0, _mm_slli_epi64(bits1, 4)),
                                     _mm_or_si128(bits2, _mm_slli_epi64(bits3, 4)), inside);
        // Past the last pixel shown, nothing.
        if (shown - word < 16)
          covered = _mm_and_si128(
              covered, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepBytes + 16 - (shown - word))));
        // The pixels whose coverage differs from the one before end the run
        // (kept when it covers anything) and open the next.
        const __m128i shifted = _mm_or_si128(_mm_slli_si128(covered, 1), previous);
        previous = _mm_srli_si128(covered, 15);
        alignas(16) uint8_t coverage[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(coverage), covered);
        for (unsigned at = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(covered, shifted))) ^ 0xFFFFu; at;
             at &= at - 1) {
          const int i = std::countr_zero(at);
          const int x = left + word + i;
          next->x1 = int16_t(x);
          next += run != 0;
          run = coverage[i];
          StoreSpan(next, rowBits | SpanBits(x, 0, 0, uint8_t(run - 1), 0));
        }
      }
#else
      uint64_t insideUpper = 0, insideLower = 0;
      uint64_t run = 0;
      for (int word = firstWord; word <= lastWord; word += 8) {
        uint64_t bits[4];
        for (int k = 0; k < 4; ++k) {
          bits[k] = Load64(rows[k] + word);
          std::memset(rows[k] + word, 0, 8);
        }
        uint64_t covered = CountInside(bits[0] | bits[1] << 4, insideUpper) +
                           CountInside(bits[2] | bits[3] << 4, insideLower);
        // Past the last pixel shown, nothing.
        if (shown - word < 8) covered &= (uint64_t(1) << (8 * (shown - word))) - 1;
        // The pixels whose coverage differs from the one before end the run
        // (kept when it covers anything) and open the next.
        const uint64_t changed = covered ^ (covered << 8 | run);
        for (uint64_t at = (changed + 0x7F7F7F7F7F7F7F7FULL) & 0x8080808080808080ULL; at; at &= at - 1) {
          const unsigned byte = unsigned(std::countr_zero(at)) & ~7u;
          const int x = left + word + int(byte / 8);
          next->x1 = int16_t(x);
          next += run != 0;
          run = (covered >> byte) & 0xFF;
          StoreSpan(next, rowBits | SpanBits(x, 0, 0, uint8_t(run - 1), 0));
        }
      }
#endif
      // A run still open ends with the last word, or at the last pixel shown.
      const int end = lastWord + kWordPixels;
      next->x1 = int16_t(left + std::min(end, shown));
      next += run != 0;
      used = size_t(next - spans);
      // Crossings past the last pixel shown.
      if (crossedEnd > end)
        for (uint8_t* r : rows) std::memset(r + end, 0, size_t(crossedEnd - end));
    }
  }
  out.insert(out.end(), spans, spans + used);
}

// Glyphs of several colours, layers or pens: the edges crossing each sample
// row are walked in x order and the colour in force decides each run.
void TGlyphRasteriser::ScanConvert(std::vector<TGlyphSpan>& out) {
  const auto edges = std::span(mEdges.data(), mEdgeCount);
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });
  const int first = mFirstRow, last = mLastRow;

  uint8_t fills[kLayers];
  int pens[2];
  // Layers 0 and 1 are the pens; fills start at 2 (used without a new-layer opcode too).
  const int layers = std::max(mLayerCount, 3);
  const float reach = float((kHalfWidth + 1) * 4);
  size_t next = 0;
  int firstEnd = last;  // the lowest last row among the active edges
  std::vector<Active>& active = mActive;
  active.clear();
  int row = FloorDiv4(first);
  for (int s = first; s <= last; ++s) {
    if (FloorDiv4(s) != row) {
      EmitRow(row, out);
      row = FloorDiv4(s);
    }
    if (s > firstEnd) {
      std::erase_if(active, [s](const Active& a) { return a.last < s; });
      firstEnd = last;
      for (const Active& a : active) firstEnd = std::min(firstEnd, a.last);
    }
    while (next < edges.size() && edges[next].first <= s) {
      const Edge& e = edges[next++];
      active.push_back({e.x, e.slope, e.last, e.color, e.layer});
      firstEnd = std::min(firstEnd, e.last);
    }
    const size_t n = active.size();
    if (n == 0) continue;
    // In x order (nearly sorted from the last row).
    for (size_t i = 1; i < n; ++i) {
      const Active a = active[i];
      size_t j = i;
      for (; j > 0 && active[j - 1].x > a.x; --j) active[j] = active[j - 1];
      active[j] = a;
    }
    std::memset(fills, 0, size_t(layers));
    pens[0] = pens[1] = 0;
    int color = 0, previous = 0;
    for (const Active& e : active) {
      const int x = RoundQuarter(ClampX(e.x, -reach, reach));
      if (color) AddRun(SlotOfColor(color), previous, x);
      if (e.layer < 2)
        pens[e.layer] += e.color ? 1 : -1;
      else
        fills[e.layer] = fills[e.layer] ? 0 : e.color;
      color = 0;
      for (int l = layers - 1; l >= 2 && !color; --l) color = fills[l];
      if (!color && pens[1]) color = kPenColor1;
      if (!color && pens[0]) color = kPenColor0;
      previous = x;
    }
    for (Active& a : active) a.x += a.slope;
  }
  EmitRow(row, out);
}
