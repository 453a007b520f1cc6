#include "core/text/glyphrasteriser.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <tuple>

#include "core/text/glyphcache.h"
#include "testfont.h"

namespace {

// Coverage (covered samples, 0..16) by (slot, row, pixel).
using Coverage = std::map<std::tuple<int, int, int>, int>;

Coverage Rasterise(const std::vector<uint8_t>& program, TGlyphSettings settings = {}, int phaseX = 0, int phaseY = 0) {
  TGlyphRasteriser r;
  std::vector<TGlyphSpan> spans;
  r.Rasterise(program.data(), program.size(), settings, phaseX, phaseY, spans);
  Coverage c;
  for (const TGlyphSpan& s : spans) {
    EXPECT_LT(s.x0, s.x1);
    for (int x = s.x0; x < s.x1; ++x) c[{s.slot, s.row, x}] = s.level + 1;
  }
  return c;
}

int At(const Coverage& c, int row, int x, int slot = 3) {
  auto it = c.find({slot, row, x});
  return it == c.end() ? 0 : it->second;
}

TEST(GlyphRasteriser, APixelInsideAFilledOutlineIsFullyCovered) {
  // Scale 1: a font unit is a quarter pixel, so this box is 2 x 2 pixels.
  Coverage c = Rasterise(Outline().Fill(1).Box(0, 0, 8, 8).End().bytes);
  EXPECT_EQ(c.size(), 4u);
  for (int row : {0, 1})
    for (int x : {0, 1}) EXPECT_EQ(At(c, row, x), 16) << row << "," << x;
}

TEST(GlyphRasteriser, EdgesCrossingAPixelGiveProportionalCoverage) {
  // Half of the second pixel column, and a quarter of the second row.
  Coverage c = Rasterise(Outline().Fill(1).Box(0, 0, 6, 5).End().bytes);
  EXPECT_EQ(At(c, 0, 0), 16);
  EXPECT_EQ(At(c, 0, 1), 8);
  EXPECT_EQ(At(c, 1, 0), 4);
  EXPECT_EQ(At(c, 1, 1), 2);
  // A diagonal edge through one pixel: partly covered.
  Coverage t = Rasterise(Outline().Fill(1).Move(0, 0).Line(4, 0).Line(0, 4).Line(0, 0).End().bytes);
  EXPECT_GT(At(t, 0, 0), 4);
  EXPECT_LT(At(t, 0, 0), 12);
  // The quarter-pixel phase moves the samples: the box then straddles two pixels.
  Coverage p = Rasterise(Outline().Fill(1).Box(0, 0, 4, 4).End().bytes, {}, 2, 0);
  EXPECT_EQ(At(p, 0, 0), 8);
  EXPECT_EQ(At(p, 0, 1), 8);
}

TEST(GlyphRasteriser, FillLayersAreEvenOddAndColoursChooseTheirSlot) {
  // A box with a hole: the hole is not covered.
  Coverage c = Rasterise(Outline().Fill(1).Box(0, 0, 12, 12).Box(4, 4, 8, 8).End().bytes);
  EXPECT_EQ(At(c, 0, 0), 16);
  EXPECT_EQ(At(c, 1, 1), 0);
  EXPECT_EQ(At(c, 1, 2), 16);
  // A second colour defined by the program draws in slot 2 and is reported.
  TGlyphRasteriser r;
  std::vector<TGlyphSpan> spans;
  std::vector<int> defined;
  auto program = Outline().Color(10, 20, 30).Fill(2).Box(0, 0, 4, 4).End().bytes;
  r.Rasterise(program.data(), program.size(), {}, 0, 0, spans,
              [&](int index, uint8_t red, uint8_t, uint8_t) { defined.push_back(index * 1000 + red); });
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].slot, 2);
  EXPECT_EQ(defined, std::vector<int>{1010});
  // A new layer counts its colours from those defined so far: colour 1 of
  // the second layer is colour index 2.
  auto layered = Outline().Color(1, 1, 1).Color(2, 2, 2).Op(kOutlineNewLayer).Fill(1).Box(0, 0, 4, 4).End().bytes;
  Coverage l = Rasterise(layered);
  EXPECT_EQ(At(l, 0, 0, 2), 16);
  EXPECT_EQ(At(l, 0, 0, 3), 0);
}

TEST(GlyphRasteriser, AProgramCutShortOrWithAnUnknownOpcodeEndsWhereItStops) {
  Outline open;
  open.Fill(1).Move(0, 0).Line(8, 0).Line(8, 8).Line(0, 8);
  const Coverage expected = Rasterise(Outline(open).End().bytes);
  std::vector<uint8_t> closed = Outline(open).Line(0, 0).End().bytes;
  // Cut inside the last line's operands, and with no end mark at all.
  for (size_t cut : {closed.size() - 2, closed.size() - 4, closed.size() - 6}) {
    std::vector<uint8_t> part(closed.begin(), closed.begin() + long(cut));
    EXPECT_EQ(Rasterise(part), expected) << cut;
  }
  EXPECT_EQ(Rasterise(Outline(open).Op(99).Line(0, 0).End().bytes), expected);
  // Nothing at all, or only an end mark: no spans.
  EXPECT_TRUE(Rasterise({}).empty());
  EXPECT_TRUE(Rasterise(Outline().End().bytes).empty());
}

TEST(GlyphRasteriser, AnEdgeLeftWithoutItsPairCoversNothing) {
  // A run opens at each crossing and is drawn only when the next one closes
  // it: a contour left open adds nothing past its last crossing.
  Outline box;
  box.Fill(1).Box(0, 0, 8, 8);
  const Coverage closed = Rasterise(Outline(box).End().bytes);
  ASSERT_EQ(closed.size(), 4u);
  for (const auto& extra : {Outline().Move(16, 0).Line(16, 8), Outline().Move(16, 0).Line(24, 8).Line(16, 8)}) {
    Outline program(box);
    program.bytes.insert(program.bytes.end(), extra.bytes.begin(), extra.bytes.end());
    EXPECT_EQ(Rasterise(program.End().bytes), closed);
  }
  EXPECT_TRUE(Rasterise(Outline().Fill(1).Move(0, 0).Line(8, 0).Line(8, 8).Line(0, 8).End().bytes).empty());
}

TEST(GlyphRasteriser, AGlyphWithManyEdgesIsDrawnWhole) {
  // 30 x 20 one-pixel boxes, two pixels apart: 1200 edges.
  Outline grid;
  grid.Fill(1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) grid.Box(float(8 * x), float(8 * y), float(8 * x + 4), float(8 * y + 4));
  TGlyphRasteriser r;
  std::vector<TGlyphSpan> spans;
  auto program = grid.End().bytes;
  r.Rasterise(program.data(), program.size(), {}, 0, 0, spans);
  EXPECT_GE(r.GetEdgeCount(), 1200u);
  ASSERT_EQ(spans.size(), 600u);
  for (const TGlyphSpan& s : spans) {
    EXPECT_EQ(s.x1 - s.x0, 1);
    EXPECT_EQ(s.x0 % 2, 0);
    EXPECT_EQ(s.row % 2, 0);
    EXPECT_EQ(s.level, 15);
  }
}

TEST(GlyphRasteriser, ItalicLeansAStemRightByAThirdOfItsHeight) {
  // A stem 12 units (3 pixels) tall standing on the baseline.
  auto stem = Outline().Fill(1).Box(0, -12, 4, 0).End().bytes;
  TGlyphSettings italic;
  italic.italic = true;
  Coverage upright = Rasterise(stem), leaning = Rasterise(stem, italic);
  EXPECT_EQ(At(upright, -3, 0), 16);
  EXPECT_EQ(At(upright, -1, 0), 16);
  // The top moves right by 4 units (one pixel) at its top edge, the bottom
  // by nothing at the baseline.
  EXPECT_LT(At(leaning, -3, 0), 4);
  EXPECT_GT(At(leaning, -3, 1), 12);
  EXPECT_GT(At(leaning, -1, 0), 8);
  EXPECT_LT(At(leaning, -1, 1), 8);
}

TEST(GlyphRasteriser, PensStrokeTheOutlineAndAZeroFirstPenDrawsNoOutline) {
  auto box = Outline().Fill(1).Box(0, 0, 16, 16).End().bytes;
  TGlyphSettings pen;
  pen.pen[0] = 1;
  Coverage stroked = Rasterise(box, pen);
  // The pen (slot 0) covers the outside border; the fill wins inside.
  EXPECT_GT(At(stroked, 2, -1, 0), 0);
  EXPECT_EQ(At(stroked, 2, 2, 0), 0);
  EXPECT_EQ(At(stroked, 2, 2), 16);
  TGlyphSettings onlySecond;
  onlySecond.pen[1] = 3;
  EXPECT_EQ(Rasterise(box, onlySecond), Rasterise(box));
  // Two pens: the second draws in slot 1.
  TGlyphSettings both;
  both.pen[0] = 1;
  both.pen[1] = 3;
  Coverage twice = Rasterise(box, both);
  EXPECT_GT(At(twice, 2, -2, 1), 0);
}

TEST(GlyphRasteriser, RotationTurnsTheOutline) {
  // A bar 4 pixels wide and 1 high, turned by 90 degrees, stands 4 high.
  auto bar = Outline().Fill(1).Box(0, 0, 16, 4).End().bytes;
  TGlyphSettings turned;
  turned.cosine = 0;
  turned.sine = 1;
  Coverage c = Rasterise(bar, turned);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(At(c, row, -1), 16) << row;
  EXPECT_EQ(At(c, 0, 0), 0);
}

TEST(GlyphRasteriser, HugeOrBrokenScalesStayBounded) {
  auto box = Outline().Fill(1).Box(-100, -100, 100, 100).End().bytes;
  TGlyphSettings huge;
  huge.scaleX = huge.scaleY = 1e6f;
  TGlyphRasteriser r;
  std::vector<TGlyphSpan> spans;
  r.Rasterise(box.data(), box.size(), huge, 0, 0, spans);
  ASSERT_FALSE(spans.empty());
  // Rows and columns are cut at the rasteriser's reach.
  for (const TGlyphSpan& s : spans) {
    EXPECT_GE(s.row, -TGlyphRasteriser::kMaxRows - 1);
    EXPECT_LE(s.row, TGlyphRasteriser::kMaxRows);
    EXPECT_GE(s.x0, -TGlyphRasteriser::kHalfWidth);
    EXPECT_LE(s.x1, TGlyphRasteriser::kHalfWidth);
  }
  TGlyphSettings broken;
  broken.scaleX = std::numeric_limits<float>::infinity();
  broken.scaleY = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(Rasterise(box, broken).empty());
}

TEST(GlyphCache, FindsStoredGlyphsAndEmptiesItselfAtItsLimit) {
  TGlyphCache cache(100, 4);
  uint8_t outlines[8] = {};
  std::vector<TGlyphSpan> spans(30);
  for (int i = 0; i < 3; ++i) {
    TGlyphKey key;
    key.outline = outlines + i;
    ASSERT_TRUE(cache.Add(key, spans));
  }
  EXPECT_EQ(cache.GetSpanCount(), 90u);
  TGlyphKey first;
  first.outline = outlines;
  const TGlyphSpan* found = nullptr;
  size_t count = 0;
  EXPECT_TRUE(cache.Find(first, &found, &count));
  EXPECT_EQ(count, 30u);
  // The same outline at another phase or size is another glyph.
  TGlyphKey other = first;
  other.phaseX = 1;
  EXPECT_FALSE(cache.Find(other, &found, &count));
  other = first;
  other.settings.scaleX = 2;
  EXPECT_FALSE(cache.Find(other, &found, &count));
  // A fourth glyph would pass 100 spans: the cache starts afresh.
  TGlyphKey fourth;
  fourth.outline = outlines + 3;
  EXPECT_TRUE(cache.Add(fourth, spans));
  EXPECT_EQ(cache.GetClearCount(), 1u);
  EXPECT_EQ(cache.GetGlyphCount(), 1u);
  EXPECT_FALSE(cache.Find(first, &found, &count));
  // A glyph larger than the whole store is not kept.
  EXPECT_FALSE(cache.Add(first, std::vector<TGlyphSpan>(101)));
  // The glyph limit counts too.
  for (int i = 4; i < 8; ++i) {
    TGlyphKey key;
    key.outline = outlines + i;
    cache.Add(key, std::vector<TGlyphSpan>(1));
  }
  EXPECT_LE(cache.GetGlyphCount(), 4u);
  EXPECT_EQ(cache.GetClearCount(), 2u);
}

}  // namespace
