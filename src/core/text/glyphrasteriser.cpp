#include "core/text/glyphrasteriser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "core/text/vecfont.h"

namespace {

constexpr float kUnit = 1.0f / 128.0f;
constexpr int kLayers = 256;
constexpr float kRowLimit = float(TGlyphRasteriser::kMaxRows * 4);

int FloorDiv4(int v) { return v >> 2; }  // arithmetic shift: floor for negatives too

// To the nearest sample, halves away from zero (the value is clamped first).
int RoundQuarter(float v) {
  const int r = int(std::fabs(v) + 0.5f);
  return v < 0 ? -r : r;
}

int16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  if constexpr (std::endian::native == std::endian::big) v = uint16_t(v >> 8 | v << 8);
  return int16_t(v);
}

// Into [low, high]; not a number goes to low.
float ClampX(float x, float low, float high) { return x > low ? (x < high ? x : high) : low; }

uint32_t Swap32(uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

// floor for finite values well inside the int range.
int FloorInt(float v) {
  const int i = int(v);
  return i - (float(i) > v);
}

// Two sample rows of one pixel: whether each starts inside (2 bits, at bit
// 8) and its crossings (4 columns each, bits 0-7) give the samples covered
// (bits 0-3) and whether each row ends inside (2 bits, at bit 8).
constexpr std::array<uint16_t, 1024> MakePairTable() {
  std::array<uint16_t, 1024> table{};
  for (int carry = 0; carry < 4; ++carry)
    for (int bits = 0; bits < 256; ++bits) {
      int covered = 0, out = 0;
      for (int row = 0; row < 2; ++row) {
        int inside = (carry >> row) & 1;
        for (int column = 0; column < 4; ++column) {
          inside ^= (bits >> (4 * row + column)) & 1;
          covered += inside;
        }
        out |= inside << row;
      }
      table[size_t(carry << 8 | bits)] = uint16_t(covered | out << 8);
    }
  return table;
}
constexpr std::array<uint16_t, 1024> kPairTable = MakePairTable();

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
  mPoints.resize(1024);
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
  if (mOneColour)
    ScanConvertOneColour(out);
  else
    ScanConvert(out);
}

template <bool kPlain>
void TGlyphRasteriser::Interpret(const uint8_t* program, size_t length, const ColorSink& colors) {
  const float scaleX = mSettings.scaleX, scaleY = mSettings.scaleY, phaseX = mPhaseX, phaseY = mPhaseY - 0.5f;
  auto place = [&](float x, float y) -> Point {
    if constexpr (kPlain) {
      y = y * scaleY + phaseY;
      return {x * scaleX + phaseX, y, FloorInt(y), kNoEdge};
    } else {
      return Place(x, y);
    }
  };
  // The placed points, each with the edge from the one before; turned into
  // edges whenever the buffer fills, the last point kept to go on from.
  Point* const points = mPoints.data();
  const size_t capacity = mPoints.size();
  size_t count = 0;
  auto push = [&](Point p, int edge) {
    p.edge = edge;
    points[count++] = p;
    if (count == capacity) {
      AddEdges<kPlain>(points, count);
      points[0] = points[count - 1];
      count = 1;
    }
  };

  int layer = 2, colorBase = 0, colorCount = 0, leftColor = 0, rightColor = 0;
  // What a segment adds: the pens' outlines first, then the edge itself in
  // the fill colour.
  float cx = 0, cy = 0;
  Point current = place(0, 0);
  push(current, kNoEdge);
  auto segment = [&](float x, float y) {
    const Point next = place(x, y);
    const int color = leftColor ? leftColor : rightColor;
    if constexpr (!kPlain) {
      for (int pen = 0; pen < 2 && mSettings.pen[pen] > 0; ++pen) {
        Point outline[14];
        const int n = Stroke(pen, cx, cy, x, y, outline);
        for (int i = 0; i <= n && n; ++i) push(outline[i % n], i ? pen << 8 : kNoEdge);
        push(current, kNoEdge);
      }
    }
    push(next, color ? layer << 8 | color : kNoEdge);
    cx = x;
    cy = y;
    current = next;
  };

  size_t pos = 0;
  auto fits = [&](size_t n) { return pos + n <= length; };
  auto read = [&](float& x, float& y) {
    x = float(Read16(program + pos)) * kUnit;
    y = float(Read16(program + pos + 2)) * kUnit;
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
        }
        break;
      case kOutlineLeftColor:
      case kOutlineRightColor: {
        if (!(more = fits(1))) break;
        int value = colorValue(program[pos]);
        (program[pos - 1] == kOutlineLeftColor ? leftColor : rightColor) = value;
        ++pos;
        break;
      }
      case kOutlineMoveTo:
        if (!(more = fits(4))) break;
        read(cx, cy);
        current = place(cx, cy);
        push(current, kNoEdge);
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
        for (int i = 0; i < 2; ++i)
          segment(kCurveWeights[i][0] * x0 + kCurveWeights[i][1] * qx + kCurveWeights[i][2] * x,
                  kCurveWeights[i][0] * y0 + kCurveWeights[i][1] * qy + kCurveWeights[i][2] * y);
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
  AddEdges<kPlain>(points, count);
}

template <bool kPlain>
void TGlyphRasteriser::AddEdges(const Point* points, size_t n) {
  // The edge list and what it covers live in locals meanwhile.
  Edge* edges = mEdges.data();
  size_t count = mEdgeCount, capacity = mEdges.size();
  float minX = mMinX, maxX = mMaxX;
  int firstRow = mFirstRow, lastRow = mLastRow, kind = mKind;
  bool oneColour = mOneColour;
  for (size_t i = 1; i < n; ++i) {
    Point from = points[i - 1], to = points[i];
    // None when both ends fall in one sample row.
    if (to.edge == kNoEdge || from.row == to.row) continue;
    const int layer = to.edge >> 8, color = to.edge & 0xFF;
    const bool up = to.y < from.y;
    if (up) std::swap(from, to);
    float x0 = from.x, y0 = from.y;
    const float slope = (to.x - x0) / (to.y - y0);
    // The sample rows s with y0 < s <= y1.
    int first = from.row + 1, last = to.row;
    if constexpr (!kPlain) {
      // (A point off the plane fails both tests.)
      if (!(to.y >= -kRowLimit && y0 <= kRowLimit)) continue;
      if (y0 < -kRowLimit) {
        x0 += (-kRowLimit - y0) * slope;
        y0 = -kRowLimit;
      }
      first = FloorInt(y0) + 1;
      last = FloorInt(std::min(to.y, kRowLimit));
      if (first > last) continue;
    }
    if (count == capacity) {
      mEdgeCount = count;
      if (!GrowEdges()) break;
      edges = mEdges.data();
      capacity = mEdges.size();
    }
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

// Each edge marks the sample where it crosses each of its rows in a grid of
// the glyph's pixels (4 bytes a pixel, a bit per sample); a sweep along each
// pixel row then counts the samples inside from the running parity, pixel
// by pixel, and emits the runs of equal coverage. Whether a sample is inside
// depends only on the crossings left of it, so the edges need no sorting.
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
  const float lowX = float(left * 4), highX = float(right * 4 + 3);
  const int origin = left * 4;
  const uint8_t slot = uint8_t(SlotOfColor(mEdges.front().color));
  const auto edges = std::span(mEdges.data(), mEdgeCount);
  const int topRow = FloorDiv4(mFirstRow), bottomRow = FloorDiv4(mLastRow);
  const int bandRows = std::max(1, int(kMaxGridPixels / size_t(width)));
  const size_t gridSize = size_t(width) * 4 * size_t(std::min(bandRows, bottomRow - topRow + 1));
  if (mCrossings.size() < gridSize) mCrossings.resize(gridSize);
  if (mRowSpans.size() < kRowSpanBuffer) mRowSpans.resize(kRowSpanBuffer);
  if (mChanges.size() < size_t(shown) + 1) mChanges.resize(size_t(shown) + 1);
  uint8_t* const grid = mCrossings.data();
  uint32_t* const changes = mChanges.data();
  TGlyphSpan* const spans = mRowSpans.data();
  size_t used = 0;

  for (int top = topRow; top <= bottomRow; top += bandRows) {
    const int bottom = std::min(top + bandRows - 1, bottomRow);
    const int lastSample = bottom * 4 + 3;
    // Each edge goes on from where the band above left it.
    for (Edge& e : edges) {
      const int stop = std::min(e.last, lastSample);
      int s = e.first;
      if (s > stop) continue;
      float x = e.x;
      const float slope = e.slope;
      uint8_t* cells = grid + size_t(FloorDiv4(s) - top) * size_t(width) * 4;
      auto cross = [&](int row) {
        const int sample = RoundQuarter(ClampX(x, lowX, highX)) - origin;
        cells[(sample & ~3) | row] ^= uint8_t(1u << (sample & 3));
        x += slope;
      };
      // A pixel row at a time: whole ones unrolled.
      for (int row = s & 3; s <= stop; row = 0, cells += size_t(width) * 4) {
        const int end = std::min(3, row + (stop - s));
        if (row == 0 && end == 3) {
          cross(0);
          cross(1);
          cross(2);
          cross(3);
        } else {
          for (int k = row; k <= end; ++k) cross(k);
        }
        s += end - row + 1;
      }
      e.x = x;
      e.first = s;
    }
    for (int row = top; row <= bottom; ++row) {
      if (used + size_t(shown) + 1 > kRowSpanBuffer) {
        out.insert(out.end(), spans, spans + used);
        used = 0;
      }
      // The pixels where the coverage changes (pixel << 8 | coverage), with
      // no branches: a record is written at every pixel and kept only where
      // the coverage differs from the pixel before.
      uint8_t* cells = grid + size_t(row - top) * size_t(width) * 4;
      uint32_t* change = changes;
      unsigned upper = 0, lower = 0;  // whether the sample rows are inside, at bit 8
      unsigned run = 0;
      for (int i = 0; i < shown; ++i) {
        uint32_t bits;
        std::memcpy(&bits, cells + 4 * i, 4);
        std::memset(cells + 4 * i, 0, 4);
        // Two sample rows a byte: 4 bits of the first, 4 of the second.
        if constexpr (std::endian::native == std::endian::big) bits = Swap32(bits);
        bits |= bits >> 4;
        const unsigned a = kPairTable[upper | (bits & 0xFF)], b = kPairTable[lower | ((bits >> 16) & 0xFF)];
        const unsigned covered = (a + b) & 31;
        upper = a & 0x300;
        lower = b & 0x300;
        *change = uint32_t(i) << 8 | covered;
        change += covered != run;
        run = covered;
      }
      *change = uint32_t(shown) << 8;
      change += run != 0;
      std::memset(cells + 4 * shown, 0, size_t(width - shown) * 4);
      // A span from each change to the next, where the coverage is not 0.
      TGlyphSpan* next = spans + used;
      for (const uint32_t* c = changes; c + 1 < change; ++c) {
        TGlyphSpan span;
        span.x0 = int16_t(left + int(c[0] >> 8));
        span.x1 = int16_t(left + int(c[1] >> 8));
        span.row = int16_t(row);
        span.level = uint8_t((c[0] & 31) - 1);
        span.slot = slot;
        *next = span;
        next += (c[0] & 31) != 0;
      }
      used = size_t(next - spans);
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
