#pragma once
// TGlyphRasteriser: turns one glyph's outline program into anti-aliased
// horizontal spans. The program is read into straight edges (curves flattened
// at thirds, outline pens stroked into closed polygons), the edges are
// scan-converted with 4 x 4 samples per pixel (one sample at the middle of
// each quarter pixel), and each pixel row comes out as runs of equal
// coverage: one span per run, its level the number of covered samples less
// one (0..15), its slot the coverage ramp it draws with.
//
// Every read stays inside the program's bytes: an unknown opcode or an
// operand cut off by the end finishes the glyph with what was read. Edge
// counts and the rows and columns covered are bounded, so a hostile or huge
// glyph costs bounded time and memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One run of a pixel row, relative to the glyph's pixel position: pixels x0
// to x1 (x1 excluded) on the row.
struct TGlyphSpan {
  int16_t x0 = 0;
  int16_t x1 = 0;
  int16_t row = 0;
  uint8_t level = 0;  // covered samples - 1
  uint8_t slot = 0;   // coverage ramp
};
static_assert(sizeof(TGlyphSpan) == 8);

// How a glyph is drawn: scales from font units to quarter pixels, the two
// outline pens (pixels; 0 none, pen 1 only with pen 0), the slant and the
// rotation (sine 0: none).
struct TGlyphSettings {
  float scaleX = 1;
  float scaleY = 1;
  float pen[2] = {0, 0};
  bool italic = false;
  float cosine = 1;
  float sine = 0;

  bool operator==(const TGlyphSettings&) const = default;
};

// Colour indices: 0 none, 1..253 fill colours, 254 and 255 the pens.
constexpr int kPenColor0 = 255;
constexpr int kPenColor1 = 254;
// The coverage slot of a colour index.
inline int SlotOfColor(int index) {
  if (index == kPenColor0) return 0;
  if (index == kPenColor1) return 1;
  return index == 1 ? 3 : 2;
}

class TGlyphRasteriser {
 public:
  static constexpr int kSlots = 4;
  static constexpr int kHalfWidth = 1600;   // coverage pixels each side of the glyph's position
  static constexpr int kMaxRows = 2048;     // pixel rows each side of it
  static constexpr size_t kMaxEdges = 65536;
  static constexpr size_t kPointBuffer = 1024;

  // Colours that a program defines (opcode 7): index, red, green, blue.
  using ColorSink = std::function<void(int index, uint8_t r, uint8_t g, uint8_t b)>;

  TGlyphRasteriser();

  // The spans of the program drawn with the settings at the quarter-pixel
  // phase (0..3 each way), appended to out.
  void Rasterise(const uint8_t* program, size_t length, const TGlyphSettings& settings, int phaseX, int phaseY,
                 std::vector<TGlyphSpan>& out, const ColorSink& colors = nullptr);

  // Edges of the last glyph (for tests and statistics).
  size_t GetEdgeCount() const { return mEdgeCount; }
  size_t GetEdgeCapacity() const { return mEdges.size(); }

 private:
  // A point in quarter pixels (sample rows at whole y) with the floor of
  // its y, or y not a number when it does not lie in the plane; and the
  // edge from the point before it (layer << 8 | colour), if any.
  struct Point {
    float x, y;
    int row;
    int edge;
  };
  static constexpr int kNoEdge = -1;
  // An edge as the scan conversion walks it: it crosses the sample rows
  // first..last (y0 < s <= y1), with x at row first and advancing by slope.
  struct Edge {
    float x, slope;  // quarter pixels
    int32_t first, last;
    uint8_t color;  // fill layers: the colour; pens: the colour when going up, 0 going down
    uint8_t layer;
  };

  // Plain: no slant, turn or pen, and a scale that keeps every point finite.
  template <bool kPlain>
  void Interpret(const uint8_t* program, size_t length, const ColorSink& colors);
  // The edges between consecutive placed points.
  void AddEdges(const Point* points, size_t count);
  // The first count plain points placed, and the edges between them.
  void AddPlainEdges(size_t count);
  Point Place(float x, float y) const;
  // The closed polygon a pen draws round a segment (font units), placed;
  // returns the number of points.
  int Stroke(int pen, float x0, float y0, float x1, float y1, Point* points) const;
  // Room for more edges; false when the list is at its cap.
  bool GrowEdges();
  // Room for the edge at count in a list the caller holds as edges and
  // capacity (renewed when it grows); false when the list is at its cap.
  bool MakeRoom(size_t count, Edge*& edges, size_t& capacity);
  void ScanConvertOneColour(std::vector<TGlyphSpan>& out);
  void ScanConvert(std::vector<TGlyphSpan>& out);
  void AddRun(int slot, int from, int to);
  void EmitRow(int row, std::vector<TGlyphSpan>& out);

  TGlyphSettings mSettings;
  float mPhaseX = 0, mPhaseY = 0;
  std::vector<Edge> mEdges;  // the first mEdgeCount in use
  size_t mEdgeCount = 0;
  bool mEdgesCut = false;
  int mLayerCount = 2;
  // What the edges cover (for plain glyphs, all their points: a little
  // more at most), and whether they all fill one layer with one colour.
  float mMinX = 0, mMaxX = 0;
  int mFirstRow = 0, mLastRow = 0;
  int mKind = -1;  // layer << 8 | colour of the last edge
  bool mOneColour = true;
  bool mClosed = true;  // every contour ends where it starts, every segment an edge
  std::vector<Point> mPoints;
  // Plain glyphs: points as read (1/128 font units) with the edge to each (as above),
  // and placed.
  std::vector<float> mRawX, mRawY, mPlacedX, mPlacedY;
  std::vector<int32_t> mRows, mTags;
  // One-colour glyphs: per sample row and pixel of the glyph's box, the
  // sample columns where an edge crosses (a bit each), kept all zero between
  // glyphs; and the spans of the rows swept so far.
  std::vector<uint8_t> mCrossings;
  std::vector<TGlyphSpan> mRowSpans;
  // Other glyphs: coverage rows, one per slot, with the pixels touched.
  std::vector<uint8_t> mCoverage[kSlots];
  int mDirtyLow[kSlots], mDirtyHigh[kSlots];
  // An edge crossing the current sample row.
  struct Active {
    float x, slope;
    int32_t last;
    uint8_t color, layer;
  };
  std::vector<Active> mActive;
};
