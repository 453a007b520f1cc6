/*
 * Draws small filled outlines with the vector text drawer and checks what comes out. A test sets a
 * pen colour, calls Begin with an origin in pixels, draws glyphs at offsets in quarter pixels and
 * calls End, which must come before the output is read. Without a target the spans reach the fake
 * backend as line lists; with a texture passed to Begin they are blended into its pixels in
 * software. The drawer is one shared object with a glyph cache and counters, so the fixture makes
 * a new one for each test.
 */
#include "core/text/minivecdraw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/render/renderfakes.h"
#include "core/render/texturedata.h"
#include "support/logcapture.h"
#include "testfont.h"

namespace {

using renderfakes::DrawCall;
using renderfakes::FakeTexture;
using renderfakes::Kind;

// One horizontal line as the backend received it: both ends, the row, and the packed colour of its
// first vertex.
struct Span {
  float x0, x1, y;
  uint32_t color;
};

// The lines of every draw, two vertices each.
std::vector<Span> Lines(const std::vector<DrawCall>& draws) {
  std::vector<Span> lines;
  for (const DrawCall& d : draws) {
    EXPECT_EQ(d.type, kLineList);
    EXPECT_EQ(d.format, kVertexFormatTransformed);
    // The backend keeps vertices as raw bytes, so this cast holds only for the vertex format
    // checked just above.
    auto* v = reinterpret_cast<const TTransformedLitVertex*>(d.vertices.data());
    for (int i = 0; i + 1 < d.count; i += 2)
      lines.push_back({v[i].position.x, v[i + 1].position.x, v[i].position.y, v[i].color.argb});
  }
  return lines;
}

class MiniVecDrawTest : public renderfakes::FakeRendererTest {
 protected:
  void SetUp() override {
    FakeRendererTest::SetUp();
    // Destroying first gives a drawer with an empty cache and counters at zero, which the exact
    // counts in the tests rely on. Zero offsets then put the line ends on whole pixels.
    DestroyMiniVecDraw();
    drawer = GetMiniVecDraw();
    drawer->SetOffsets(0, 0, 0);
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
  }
  void TearDown() override {
    DestroyMiniVecDraw();
    FakeRendererTest::TearDown();
  }
  // The outline points into the vector's bytes, so the vector must stay alive and unchanged while
  // the outline is in use.
  TOutline Of(const std::vector<uint8_t>& program) { return {program.data(), program.size()}; }

  TQzMiniVecDraw* drawer = nullptr;
  // At scale 1 a font unit is a quarter pixel, so this box covers 2 x 2 pixels and gives two
  // spans, one for each row. Its fill index 1 is the colour the tests set with SetPenColor(1,
  // ...).
  std::vector<uint8_t> box = Outline().Fill(1).Box(0, 0, 8, 8).End().bytes;
};

TEST_F(MiniVecDrawTest, DrawsSpansAsLinesAtTheOriginWithTheFillColour) {
  drawer->SetPenColor(1, TColor(1, 0, 0, 1), 1.0f);
  drawer->Begin(10.0f, 20.0f);
  drawer->DrawGlyph(Of(box), 0, 0);
  drawer->End();
  std::vector<Span> lines = Lines(backend->draws);
  ASSERT_EQ(lines.size(), 2u);
  // Full coverage: the ramp's last level, 16 x 16 x 255 / 256.
  const uint32_t red = TColor32(255, 0, 0, 255).argb;
  EXPECT_EQ(lines[0].x0, 10.0f);
  EXPECT_EQ(lines[0].x1, 12.0f);
  EXPECT_EQ(lines[0].y, 20.0f);
  EXPECT_EQ(lines[0].color, red);
  EXPECT_EQ(lines[1].y, 21.0f);
  // The calibrated offsets move the ends.
  backend->draws.clear();
  // The offsets are for the left end, the right end and the row. With the glyph one pixel right
  // and one up: 10 + 1 - 0.5 = 10.5, 10 + 3 + 0.25 = 13.25 and 20 - 1 + 0.5 = 19.5.
  drawer->SetOffsets(-0.5f, 0.25f, 0.5f);
  drawer->Begin(10.0f, 20.0f);
  drawer->DrawGlyph(Of(box), 4, -4);
  drawer->End();
  lines = Lines(backend->draws);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x0, 10.5f);
  EXPECT_EQ(lines[0].x1, 13.25f);
  EXPECT_EQ(lines[0].y, 19.5f);
}

TEST_F(MiniVecDrawTest, AGlyphIsRasterisedOncePerSizeAndPhaseThenReplayed) {
  drawer->Begin(0, 0);
  drawer->DrawGlyph(Of(box), 0, 0);
  drawer->DrawGlyph(Of(box), 40, 8);  // whole pixels away: the same spans
  EXPECT_EQ(drawer->GetRasteriseCount(), 1u);
  EXPECT_EQ(drawer->GetReplayCount(), 1u);
  drawer->DrawGlyph(Of(box), 41, 8);  // a quarter pixel further
  EXPECT_EQ(drawer->GetRasteriseCount(), 2u);
  // A quarter pixel in the origin and 41 quarters in the glyph offset leave the same remainder, 1,
  // so the spans made for the glyph above are used again.
  drawer->Begin(0.25f, 0);  // the origin's phase counts the same way
  drawer->DrawGlyph(Of(box), 0, 0);
  EXPECT_EQ(drawer->GetRasteriseCount(), 2u);
  drawer->Settings().scaleX = 2;
  drawer->DrawGlyph(Of(box), 0, 0);
  EXPECT_EQ(drawer->GetRasteriseCount(), 3u);
  drawer->End();
  EXPECT_EQ(drawer->GetCache().GetGlyphCount(), 3u);
}

TEST_F(MiniVecDrawTest, TurningTextDoesNotGrowTheCacheWithoutBound) {
  drawer->Begin(100, 100);
  // 100 x 100 pixels: a few hundred spans at every angle.
  auto big = Outline().Fill(1).Box(0, 0, 200, 200).End().bytes;
  drawer->Settings().scaleX = drawer->Settings().scaleY = 2;
  size_t largest = 0;
  // A full turn in steps of a tenth of a degree: each angle needs spans of its own, so the cache
  // fills until it has to be cleared.
  for (int degree = 0; degree < 3600; ++degree) {
    const float a = float(degree) * 0.1f * 3.14159265f / 180.0f;
    drawer->Settings().cosine = std::cos(a);
    drawer->Settings().sine = std::sin(a);
    drawer->DrawGlyph(Of(big), 0, 0);
    // Measured after each glyph, because a later clear would hide the peak.
    largest = std::max(largest, drawer->GetCache().GetByteSize());
  }
  drawer->End();
  // Shows that the limit was really reached; otherwise the two bounds below would prove nothing.
  EXPECT_GT(drawer->GetCache().GetClearCount(), 0u);
  EXPECT_LE(drawer->GetCache().GetSpanCount(), size_t(1) << 20);
  EXPECT_LE(largest, size_t(24) << 20);
}

TEST_F(MiniVecDrawTest, FullBatchesAreFlushedAsTheyFill) {
  drawer->Begin(0, 0);
  // 4 x 200 pixels: 200 spans, more than one batch of 128.
  auto tall = Outline().Fill(1).Box(0, 0, 16, 200).End().bytes;
  drawer->Settings().scaleY = 4;
  drawer->DrawGlyph(Of(tall), 0, 0);
  drawer->End();
  ASSERT_EQ(backend->draws.size(), 2u);
  // 200 spans make 400 vertices: 256 fill the first batch, and End sends the remaining 144.
  EXPECT_EQ(backend->draws[0].count, TQzMiniVecDraw::kBatchVertices);
  EXPECT_EQ(backend->draws[1].count, 400 - TQzMiniVecDraw::kBatchVertices);
}

TEST_F(MiniVecDrawTest, PenColoursFillTheLineAndCoverageRamps) {
  drawer->SetPenColor(1, TColor(0, 1, 0, 1), 0.5f);
  const int m = 127;  // 255 x 0.5
  // Level 0 gives 16 x 127 / 256 = 7 and level 15 gives 127. A level past the ramp, such as 20
  // below, counts as 255 and gives 126.
  for (int level = 0; level < 16; ++level)
    EXPECT_EQ(drawer->GetCoverageColor(3, level).GetAlpha(), 16 * (level + 1) * m / 256) << level;
  EXPECT_EQ(drawer->GetCoverageColor(3, 20).GetAlpha(), 255 * m / 256);
  // Coverage scales the alpha alone; the colour channels keep their full value.
  EXPECT_EQ(drawer->GetCoverageColor(3, 0).GetGreen(), 255);
  // Pens and other colours have slots of their own.
  drawer->SetPenColor(kPenColor0, TColor(1, 1, 1, 1), 1.0f);
  drawer->SetPenColor(7, TColor(0, 0, 1, 1), 1.0f);
  EXPECT_EQ(drawer->GetCoverageColor(0, 15).GetRed(), 255);
  EXPECT_EQ(drawer->GetCoverageColor(2, 15).GetBlue(), 255);
  // Slot 3 still holds the green of colour 1, so filling slots 0 and 2 did not touch it.
  EXPECT_EQ(drawer->GetCoverageColor(3, 15).GetGreen(), 255);
}

TEST_F(MiniVecDrawTest, DrawLineLightsPartialEndPixels) {
  drawer->SetPenColor(5, TColor(1, 1, 1, 1), 1.0f);
  drawer->SetLineColor(5);
  drawer->Begin(0, 0);
  // Both ends are inclusive. Pixel 0 has quarters 1 to 3 lit and pixel 3 has quarters 12 to 14,
  // three each, so both take the third ramp value; the two pixels between them are full and take
  // the last.
  drawer->DrawLine(1, 14, 8);  // quarter 1 of pixel 0 to quarter 2 of pixel 3, row 2
  drawer->DrawLine(20, 23, 0);  // all of pixel 5
  drawer->End();
  std::vector<Span> lines = Lines(backend->draws);
  ASSERT_EQ(lines.size(), 5u);
  auto alpha = [](uint32_t c) { return int(c >> 24); };
  // One entry for each number of lit quarters, one to four. The divisions round down to 16, 39, 72
  // and 127, so even a full pixel of a line stays at about half alpha.
  const int ramp[4] = {17 * 255 / 256, 40 * 255 / 256, 73 * 255 / 256, 128 * 255 / 256};
  EXPECT_EQ(lines[0].x0, 0.0f);
  EXPECT_EQ(lines[0].y, 2.0f);
  EXPECT_EQ(alpha(lines[0].color), ramp[2]);
  EXPECT_EQ(alpha(lines[1].color), ramp[3]);
  EXPECT_EQ(alpha(lines[2].color), ramp[3]);
  EXPECT_EQ(lines[3].x0, 3.0f);
  EXPECT_EQ(alpha(lines[3].color), ramp[2]);
  EXPECT_EQ(lines[4].x0, 5.0f);
  EXPECT_EQ(alpha(lines[4].color), ramp[3]);
}

// Texture data of a device that makes page textures but cannot upload into them.
class RefusingUploads : public renderfakes::FakeData {
 public:
  // Claiming a device texture makes the drawer try glyph pages; the refused upload below then
  // forces it back to spans.
  bool HasDeviceTexture() const override { return true; }
  bool UploadSubRect(const TRect&, const uint32_t*, int) override { return false; }
};

TEST_F(MiniVecDrawTest, GlyphsOfAPageThatCannotBeUploadedDrawAsSpans) {
  LogCapture log;
  // Must be set before the first glyph is drawn, since the page's texture data is made on demand.
  SetTextureDataFactory([] { return std::make_unique<RefusingUploads>(); });
  drawer->SetPenColor(1, TColor(1, 0, 0, 1), 1.0f);
  // The second pass meets a page that has already failed: it must draw the same spans without
  // adding a page or logging the warning again.
  for (int pass = 0; pass < 2; ++pass) {
    backend->draws.clear();
    drawer->Begin(10.0f, 20.0f);
    drawer->DrawGlyph(Of(box), 0, 0);
    drawer->DrawGlyph(Of(box), 40, 0);
    drawer->End();
    // Both glyphs as their spans, in the order drawn.
    std::vector<Span> lines = Lines(backend->draws);
    ASSERT_EQ(lines.size(), 4u) << pass;
    EXPECT_EQ(lines[0].x0, 10.0f);
    EXPECT_EQ(lines[1].y, 21.0f);
    EXPECT_EQ(lines[2].x0, 20.0f);
    EXPECT_EQ(lines[3].x1, 22.0f);
  }
  EXPECT_EQ(drawer->GetPages().GetPageCount(), 1);
  EXPECT_EQ(log.Count("A glyph page could not be uploaded; text is drawn from spans"), 1);
  // The factory is shared by the whole program, so it is reset for the tests that follow.
  SetTextureDataFactory(nullptr);
}

// Software blending into a texture: 4 x 2 pixels, one glyph of 2 x 2 pixels
// at (1, 0), with the fill colour's alpha at 128 (half of 255, rounded down).
class BlendTest : public MiniVecDrawTest {
 protected:
  // Pixels are stored row by row, four to a row, so the glyph at (1, 0) covers indices 1, 2, 5 and
  // 6.
  std::shared_ptr<FakeTexture> Target(uint32_t fill) {
    auto t = std::make_shared<FakeTexture>(Kind::Surface, 4, 2);
    std::fill(t->Data().pixels.begin(), t->Data().pixels.end(), fill);
    return t;
  }
  void Draw(const std::shared_ptr<FakeTexture>& target, int blend, float alpha = 0.5f) {
    drawer->SetPenColor(1, TColor(1, 0, 0, 1), alpha);
    drawer->Begin(1, 0, target, blend);
    drawer->DrawGlyph(Of(box), 0, 0);
    drawer->End();
  }
};

TEST_F(BlendTest, OverModeMixesColoursAndKeepsTheAlpha) {
  auto t = Target(TColor32(0, 0, 255, 200).argb);
  Draw(t, kTextBlendOver);
  // Full coverage at half alpha: 256 x 127 / 256 = 127. Over the opaque-looking blue this gives
  // red 127 and blue 128, while the target's own alpha stays 200.
  const int a = 16 * 16 * 127 / 256;
  EXPECT_EQ(TColor32(t->Data().pixels[1]).argb, TColor32((255 * a) / 255, 0, (255 * (255 - a)) / 255, 200).argb);
  EXPECT_EQ(t->Data().pixels[0], TColor32(0, 0, 255, 200).argb);
  EXPECT_EQ(t->Data().pixels[3], TColor32(0, 0, 255, 200).argb);
  EXPECT_TRUE(backend->draws.empty());
}

TEST_F(BlendTest, ReplaceModeWritesColourAndAlpha) {
  auto t = Target(0xFFFFFFFFu);
  Draw(t, kTextBlendReplace);
  // The old white has no share in the result: the colour is pure red and the alpha is the span's
  // own 127.
  EXPECT_EQ(t->Data().pixels[2], TColor32(255, 0, 0, 16 * 16 * 127 / 256).argb);
  EXPECT_EQ(t->Data().pixels[4 + 1], TColor32(255, 0, 0, 16 * 16 * 127 / 256).argb);
}

TEST_F(BlendTest, AccumulateModeAddsAlphasAndSkipsTransparentSpansOnly) {
  auto t = Target(TColor32(0, 0, 255, 0).argb);
  Draw(t, kTextBlendAccumulate, 0.0f);
  EXPECT_EQ(t->Data().pixels[1], TColor32(0, 0, 255, 0).argb);
  // The same batch goes on: after transparent spans, opaque ones blend.
  drawer->SetPenColor(1, TColor(1, 0, 0, 1), 0.0f);
  drawer->Begin(1, 0, t, kTextBlendAccumulate);
  drawer->DrawGlyph(Of(box), 0, 0);
  drawer->SetPenColor(1, TColor(1, 0, 0, 1), 1.0f);
  // One pixel further right, so pixel 1 is touched by the transparent glyph alone and pixel 2 by
  // both. Pixel 2 had alpha 0, so its old blue has no weight and the result is pure red.
  drawer->DrawGlyph(Of(box), 4, 0);
  drawer->End();
  EXPECT_EQ(t->Data().pixels[1], TColor32(0, 0, 255, 0).argb);
  EXPECT_EQ(t->Data().pixels[2], TColor32(255, 0, 0, 255).argb);
  // Two half-covered layers add up.
  auto u = Target(TColor32(0, 0, 255, 100).argb);
  Draw(u, kTextBlendAccumulate);
  const int a = 16 * 16 * 127 / 256;
  const TColor32 p(u->Data().pixels[1]);
  EXPECT_EQ(p.GetAlpha(), std::min(255, a + 100));
  // Colours are weighted by their alphas: with a = 127 the sum is 227, so red is 255 x 127 / 227 =
  // 142 and blue is 255 x 100 / 227 = 112.
  EXPECT_EQ(p.GetRed(), 255 * a / (a + 100));
  EXPECT_EQ(p.GetBlue(), 255 * 100 / (a + 100));
}

TEST_F(BlendTest, SpansOutsideTheTextureAreClippedOrDropped) {
  auto t = Target(0);
  drawer->SetPenColor(1, TColor(1, 1, 1, 1), 1.0f);
  // From this origin the box covers columns 3 and 4 and rows -1 and 0. The other two glyphs begin
  // at columns 13 and -2, outside the four columns.
  drawer->Begin(3, -1, t, kTextBlendReplace);
  drawer->DrawGlyph(Of(box), 0, 0);     // half right of the texture, half above
  drawer->DrawGlyph(Of(box), 40, 0);    // wholly right
  drawer->DrawGlyph(Of(box), -20, 0);   // wholly left
  drawer->End();
  // Only row 0, pixel 3 lies inside.
  std::vector<uint32_t> expected(8, 0);
  expected[3] = 0xFFFFFFFFu;
  // Comparing all eight pixels also catches a span that runs past the right edge into the start of
  // the next row.
  EXPECT_EQ(t->Data().pixels, expected);
}

}  // namespace
