#include "core/text/glyphrasteriser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/text/vecfont.h"

namespace {

constexpr float kUnit = 1.0f / 128.0f;
constexpr int kLayers = 256;

int FloorDiv4(int v) { return v >> 2; }  // arithmetic shift: floor for negatives too

// To the nearest sample, halves away from zero (the value is clamped first).
int RoundQuarter(float v) { return v >= 0 ? int(v + 0.5f) : -int(-v + 0.5f); }

int16_t Read16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

// floor for finite values well inside the int range.
int FloorInt(float v) {
  const int i = int(v);
  return i - (float(i) > v);
}

// Two sample rows of one pixel: 8 bits of crossings (4 columns each) and
// whether each row starts inside (2 bits) give the samples covered (bits
// 0-3) and whether each row ends inside (bits 4-5).
constexpr std::array<uint8_t, 1024> MakePairTable() {
  std::array<uint8_t, 1024> table{};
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
      table[size_t(carry << 8 | bits)] = uint8_t(covered | out << 4);
    }
  return table;
}
constexpr std::array<uint8_t, 1024> kPairTable = MakePairTable();

// Samples covered in a pixel whose rows are all inside or outside (4 bits).
constexpr uint8_t kWholeRows[16] = {0, 4, 4, 8, 4, 8, 8, 12, 4, 8, 8, 12, 8, 12, 12, 16};

// The crossing grid holds at most this many pixels; taller glyphs are
// scan-converted in bands of rows.
constexpr size_t kMaxGridPixels = size_t(1) << 16;

}  // namespace

TGlyphRasteriser::TGlyphRasteriser() {
  for (int s = 0; s < kSlots; ++s) {
    mCoverage[s].assign(size_t(2 * kHalfWidth), 0);
    mDirtyLow[s] = 2 * kHalfWidth;
    mDirtyHigh[s] = -1;
  }
  mEdges.reserve(512);
}

void TGlyphRasteriser::Rasterise(const uint8_t* program, size_t length, const TGlyphSettings& settings, int phaseX,
                                 int phaseY, std::vector<TGlyphSpan>& out, const ColorSink& colors) {
  mSettings = settings;
  mPhaseX = float(phaseX);
  mPhaseY = float(phaseY);
  mEdges.clear();
  mEdgesCut = false;
  mLayer = 2;
  mLayerCount = 2;
  mColorBase = 0;
  mColorCount = 0;
  mLeftColor = mRightColor = 0;
  if (program) Interpret(program, length, colors);
  ScanConvert(out);
}

void TGlyphRasteriser::Interpret(const uint8_t* program, size_t length, const ColorSink& colors) {
  size_t pos = 0;
  float cx = 0, cy = 0;
  auto fits = [&](size_t n) { return pos + n <= length; };
  auto point = [&](float& x, float& y) {
    x = float(Read16(program + pos)) * kUnit;
    y = float(Read16(program + pos + 2)) * kUnit;
    pos += 4;
  };
  auto colorValue = [&](uint8_t c) {
    int value = c ? c + mColorBase : 0;
    return value > 253 ? 0 : value;  // never a pen's index
  };
  while (pos < length) {
    switch (program[pos++]) {
      case kOutlineNewLayer:
        if (mLayerCount < kLayers) {
          mLayer = mLayerCount++;
          mColorBase = mColorCount;
          mLeftColor = mRightColor = 0;
        }
        break;
      case kOutlineLeftColor:
      case kOutlineRightColor: {
        if (!fits(1)) return;
        int value = colorValue(program[pos]);
        (program[pos - 1] == kOutlineLeftColor ? mLeftColor : mRightColor) = value;
        ++pos;
        break;
      }
      case kOutlineMoveTo:
        if (!fits(4)) return;
        point(cx, cy);
        break;
      case kOutlineLineTo: {
        if (!fits(4)) return;
        float x, y;
        point(x, y);
        AddLine(cx, cy, x, y);
        cx = x;
        cy = y;
        break;
      }
      case kOutlineCurveTo: {
        if (!fits(8)) return;
        float qx, qy, x, y;
        point(qx, qy);
        point(x, y);
        // Flattened at t = 1/3, 2/3 and 1.
        float px = cx, py = cy;
        for (int i = 1; i <= 3; ++i) {
          float t = float(i) / 3.0f, u = 1.0f - t;
          float nx = i == 3 ? x : u * u * cx + 2 * t * u * qx + t * t * x;
          float ny = i == 3 ? y : u * u * cy + 2 * t * u * qy + t * t * y;
          AddLine(px, py, nx, ny);
          px = nx;
          py = ny;
        }
        cx = x;
        cy = y;
        break;
      }
      case kOutlineDefineColor:
        if (!fits(3)) return;
        if (mColorCount < 253) {
          ++mColorCount;
          if (colors) colors(mColorCount, program[pos], program[pos + 1], program[pos + 2]);
        }
        pos += 3;
        break;
      default:  // the end mark, or an opcode this reader does not know
        return;
    }
  }
}

void TGlyphRasteriser::AddLine(float x0, float y0, float x1, float y1) {
  if (mSettings.pen[0] > 0) {
    Stroke(0, x0, y0, x1, y1);
    if (mSettings.pen[1] > 0) Stroke(1, x0, y0, x1, y1);
  }
  int color = mLeftColor ? mLeftColor : mRightColor;
  if (color) AddEdge(x0, y0, x1, y1, mLayer, color);
}

// A closed polygon of two half circles, round the start point from +n
// through -d to -n and round the end point from -n through +d to +n.
void TGlyphRasteriser::Stroke(int pen, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length) || mSettings.scaleX == 0 || mSettings.scaleY == 0) return;
  const float width = mSettings.pen[pen];
  const float rx = width * 4.0f / mSettings.scaleX, ry = width * 4.0f / mSettings.scaleY;
  const float ux = dx / length, uy = dy / length;  // d
  const float nx = -uy, ny = ux;                   // n
  const int step = width <= 2 ? 90 : width <= 4 ? 45 : 30;
  float px[14], py[14];
  int count = 0;
  for (int end = 0; end < 2; ++end) {
    const float cx = end ? x1 : x0, cy = end ? y1 : y0;
    const int from = end ? 270 : 90;
    for (int a = from; a <= from + 180; a += step) {
      const float r = float(a) * 3.14159265358979f / 180.0f;
      const float c = std::cos(r), s = std::sin(r);
      px[count] = cx + (c * ux + s * nx) * rx;
      py[count] = cy + (c * uy + s * ny) * ry;
      ++count;
    }
  }
  for (int i = 0; i < count; ++i) {
    int j = (i + 1) % count;
    AddEdge(px[i], py[i], px[j], py[j], pen, 0);
  }
}

void TGlyphRasteriser::AddEdge(float x0, float y0, float x1, float y1, int layer, int color) {
  if (mEdges.size() >= kMaxEdges) {
    mEdgesCut = true;
    return;
  }
  auto place = [this](float& x, float& y) {
    if (mSettings.italic) x -= y / 3.0f;
    x *= mSettings.scaleX;
    y *= mSettings.scaleY;
    if (mSettings.sine != 0) {
      float rx = x * mSettings.cosine - y * mSettings.sine;
      float ry = x * mSettings.sine + y * mSettings.cosine;
      x = rx;
      y = ry;
    }
    // Samples sit at the middle of each quarter-pixel row.
    x += mPhaseX;
    y += mPhaseY - 0.5f;
  };
  place(x0, y0);
  place(x1, y1);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  bool up = y1 < y0;
  if (up) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  const float limit = float(kMaxRows * 4);
  if (y1 < -limit || y0 > limit || y0 == y1) return;
  const float slope = (x1 - x0) / (y1 - y0);
  if (y0 < -limit) {
    x0 += (-limit - y0) * slope;
    y0 = -limit;
  }
  if (y1 > limit) y1 = limit;
  // The sample rows s with y0 < s <= y1; none when both ends fall in one row.
  const int first = FloorInt(y0) + 1, last = FloorInt(y1);
  if (first > last) return;
  Edge e;
  e.x = x0 + slope * (float(first) - y0);
  e.slope = slope;
  e.first = first;
  e.last = last;
  e.layer = uint8_t(layer);
  // Pens count the winding: up +1 (with the pen's colour), down -1.
  e.color = uint8_t(layer < 2 ? (up ? 255 - layer : 0) : color);
  mEdges.push_back(e);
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

// Most glyphs fill one layer with one colour: whether a sample is covered is
// then the parity of the crossings left of it in its row, whatever the order
// in which the edges are walked.
bool TGlyphRasteriser::IsOneColour() const {
  const Edge& front = mEdges.front();
  if (front.layer < 2) return false;
  for (const Edge& e : mEdges)
    if (e.layer != front.layer || e.color != front.color) return false;
  return true;
}

// Each edge marks the sample where it crosses each of its rows in a grid of
// the glyph's pixels (16 bits a pixel, one per sample); a sweep along each
// pixel row then counts the samples inside from the running parity, pixel
// by pixel, and emits the runs of equal coverage.
void TGlyphRasteriser::ScanConvertOneColour(std::vector<TGlyphSpan>& out) {
  float minX = mEdges.front().x, maxX = minX;
  int firstRow = mEdges.front().first, lastRow = mEdges.front().last;
  for (const Edge& e : mEdges) {
    // (An infinite slope makes the end not a number: the comparisons skip it.)
    const float end = e.x + e.slope * float(e.last - e.first);
    for (float v : {e.x, end}) {
      if (v < minX) minX = v;
      if (v > maxX) maxX = v;
    }
    firstRow = std::min(firstRow, e.first);
    lastRow = std::max(lastRow, e.last);
  }
  // Columns of the grid: the box with a pixel to spare each side (x is
  // advanced row by row, so it may stray a little past the ends), within
  // reach; the column at +kHalfWidth only takes crossings past the last pixel.
  const float reach = float(kHalfWidth * 4);
  const int left = std::max(FloorDiv4(RoundQuarter(std::max(minX, -reach))) - 1, -kHalfWidth);
  const int right = std::min(FloorDiv4(RoundQuarter(std::min(maxX, reach))) + 1, kHalfWidth);
  const int width = right - left + 1;
  const int shown = std::min(right, kHalfWidth - 1) - left + 1;
  const float lowX = float(left * 4), highX = float(right * 4 + 3);
  const int slot = SlotOfColor(mEdges.front().color);
  const int bandRows = std::max(1, int(kMaxGridPixels / size_t(width)));
  const size_t gridSize = size_t(width) * size_t(std::min(bandRows, FloorDiv4(lastRow) - FloorDiv4(firstRow) + 1));
  if (mCrossings.size() < gridSize) mCrossings.resize(gridSize);
  uint16_t* const grid = mCrossings.data();

  for (int top = FloorDiv4(firstRow); top <= FloorDiv4(lastRow); top += bandRows) {
    const int bottom = std::min(top + bandRows - 1, FloorDiv4(lastRow));
    const int lastSample = bottom * 4 + 3;
    // Each edge goes on from where the band above left it.
    for (Edge& e : mEdges) {
      const int stop = std::min(e.last, lastSample);
      float x = e.x;
      int s = e.first;
      for (; s <= stop; ++s) {
        const int sample = RoundQuarter(x > lowX ? (x < highX ? x : highX) : lowX) - left * 4;
        grid[size_t(((s >> 2) - top) * width + (sample >> 2))] ^= uint16_t(1u << ((s & 3) * 4 + (sample & 3)));
        x += e.slope;
      }
      e.x = x;
      e.first = s;
    }
    for (int row = top; row <= bottom; ++row) {
      uint16_t* cells = grid + size_t(row - top) * size_t(width);
      int inside = 0, whole = 0, run = 0, runStart = 0;
      auto emit = [&](int end) {
        TGlyphSpan span;
        span.x0 = int16_t(left + runStart);
        span.x1 = int16_t(left + end);
        span.row = int16_t(row);
        span.level = uint8_t(run - 1);
        span.slot = uint8_t(slot);
        out.push_back(span);
      };
      for (int i = 0; i < shown; ++i) {
        int covered = whole;
        if (const unsigned bits = cells[i]) {
          cells[i] = 0;
          const unsigned upper = kPairTable[(inside & 3) << 8 | (bits & 0xFF)];
          const unsigned lower = kPairTable[(inside >> 2) << 8 | bits >> 8];
          covered = int((upper & 15) + (lower & 15));
          inside = int(upper >> 4 | (lower >> 4) << 2);
          whole = kWholeRows[inside];
        }
        if (covered != run) {
          if (run) emit(i);
          run = covered;
          runStart = i;
        }
      }
      if (run) emit(shown);
      for (int i = shown; i < width; ++i) cells[i] = 0;
    }
  }
}

void TGlyphRasteriser::ScanConvert(std::vector<TGlyphSpan>& out) {
  if (mEdges.empty()) return;
  if (IsOneColour()) {
    ScanConvertOneColour(out);
    return;
  }
  std::sort(mEdges.begin(), mEdges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });
  int last = mEdges.front().last;
  for (const Edge& e : mEdges) last = std::max(last, e.last);
  const int first = mEdges.front().first;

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
    while (next < mEdges.size() && mEdges[next].first <= s) {
      const Edge& e = mEdges[next++];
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
      const int x = RoundQuarter(std::clamp(e.x, -reach, reach));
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
