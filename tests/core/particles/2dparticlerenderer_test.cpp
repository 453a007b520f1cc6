// The 2D particle renderer: quad geometry, colours, buffers, the effect's
// blend state around a render, and draws split for 16-bit indices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/particles/2dparticlerenderer.h"
#include "core/render/effect.h"
#include "renderfakes.h"
#include "core/settings/settings.h"
#include "support/testpicture.h"

namespace {

using renderfakes::FakeRendererTest;

// A record with the renderer's default channels.
std::vector<float> DefaultRecord(const T2dParticleRenderer& renderer) {
  // The tests rely on this layout of the ten floats: position in 0 and 1, up vector in 2 and 3,
  // scale in 4, colour in 5 to 8.
  return std::vector<float>(renderer.GetChannelDefaults(), renderer.GetChannelDefaults() + 10);
}

// With the default up vector (0, -1) and scale 1, a 32 by 16 picture reaches 16 to each side and 8
// up and down: 99.5 - 16 = 83.5 and 99.5 - 8 = 91.5. The corners run top left, top right, bottom
// left, bottom right.
TEST(T2dParticleRenderer, QuadCornersFollowPositionScaleAndUp) {
  T2dParticleRenderer renderer;
  renderer.SetImage(std::make_shared<TestPicture>(32, 16, true));
  std::vector<float> record = DefaultRecord(renderer);
  TLitVertex quad[4];
  renderer.BuildQuad(quad, record.data(), TVec3(99.5f, 99.5f, 0), 1.0f);
  const float upright[4][2] = {{83.5f, 91.5f}, {115.5f, 91.5f}, {83.5f, 107.5f}, {115.5f, 107.5f}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(quad[c].position.x, upright[c][0]) << c;
    EXPECT_FLOAT_EQ(quad[c].position.y, upright[c][1]) << c;
    EXPECT_EQ(quad[c].u, uv[c][0]);
    EXPECT_EQ(quad[c].v, uv[c][1]);
    EXPECT_EQ(quad[c].color.argb, 0xFFFFFFFFu);
  }
  // Up (1, 0): a quarter turn clockwise; the image's top edge faces +x.
  record[2] = 1;
  record[3] = 0;
  renderer.BuildQuad(quad, record.data(), TVec3(0, 0, 0), 1.0f);
  // The top edge's midpoint at C + U * h / 2, the right edge's at C + (-uy, ux) * w / 2.
  EXPECT_FLOAT_EQ((quad[0].position.x + quad[1].position.x) / 2, 8.0f);
  // Corners 0 and 1 come out as (8, -16) and (8, 16), so their y averages to 0.
  EXPECT_FLOAT_EQ((quad[0].position.y + quad[1].position.y) / 2, 0.0f);
  EXPECT_FLOAT_EQ((quad[1].position.x + quad[3].position.x) / 2, 0.0f);
  EXPECT_FLOAT_EQ((quad[1].position.y + quad[3].position.y) / 2, 16.0f);
}

// Every corner is the very float of x = C.x - uy S.x ox - ux S.y oy and
// y = C.y - uy S.y oy + ux S.x ox, for any position, scale and up vector.
TEST(T2dParticleRenderer, CornersAreExactlyTheFormulasFloats) {
  T2dParticleRenderer renderer;
  renderer.SetImage(std::make_shared<TestPicture>(37, 23, true));
  const float offsets[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
  uint32_t seed = 7;
  auto next = [&seed](float low, float high) {
    // The unsigned product wraps at 2^32, so the fixed seed gives the same sequence on each run.
    // The upper 24 bits fit a float exactly, and their quotient stays below 1.
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * float(seed >> 8) / float(1u << 24);
  };
  std::vector<float> record = DefaultRecord(renderer);
  for (int n = 0; n < 2000; ++n) {
    record[0] = next(-900, 900);
    record[1] = next(-700, 700);
    record[2] = next(-3, 3);
    record[3] = next(-3, 3);
    record[4] = next(0, 4);
    const TVec3 offset(next(-1, 800), next(-1, 600), next(0, 1));
    TLitVertex quad[4];
    renderer.BuildQuad(quad, record.data(), offset, 1.0f);
    const float sx = 37.0f * record[4], sy = 23.0f * record[4];
    const float cx = record[0] + offset.x, cy = record[1] + offset.y, ux = record[2], uy = record[3];
    for (int c = 0; c < 4; ++c) {
      const float ox = offsets[c][0], oy = offsets[c][1];
      // The grouping of these products matters: the same terms multiplied in another order can
      // round differently and change the last bit.
      const float x = cx - uy * sx * ox - ux * sy * oy, y = cy - uy * sy * oy + ux * sx * ox;
      // memcmp compares bit patterns, so a difference in the last place, or -0 against +0, fails
      // here where EXPECT_FLOAT_EQ would pass.
      ASSERT_EQ(std::memcmp(&quad[c].position.x, &x, sizeof x), 0) << n << ", corner " << c;
      ASSERT_EQ(std::memcmp(&quad[c].position.y, &y, sizeof y), 0) << n << ", corner " << c;
      ASSERT_EQ(quad[c].position.z, offset.z);
    }
  }
}

// The colour is pColor packed by TColor32, in range or not.
TEST(T2dParticleRenderer, TheColourIsTheColourPacked) {
  T2dParticleRenderer renderer;
  std::vector<float> record = DefaultRecord(renderer);
  uint32_t seed = 11;
  const float special[] = {0.0f, 1.0f, -0.0f, 1.0000001f, -1e-7f, 0.99999994f, 2.5f, -3.0f, NAN, INFINITY, 1e12f};
  for (int n = 0; n < 3000; ++n) {
    for (int i = 0; i < 4; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The top four bits choose a special value in 3 of 16 cases; the other channels spread from
      // -0.1 to 1.1, a little past both ends of the valid range.
      record[5 + size_t(i)] = (seed >> 28) < 3 ? special[(seed >> 8) % std::size(special)]
                                                : float(seed >> 8) / float(1u << 24) * 1.2f - 0.1f;
    }
    TLitVertex quad[4];
    renderer.BuildQuad(quad, record.data(), TVec3(), 1.0f);
    // The expected value comes from TColor32 itself, so this checks that BuildQuad agrees with it,
    // not how a channel is rounded.
    const TColor32 packed(TColor(record[5], record[6], record[7], record[8]));
    ASSERT_EQ(quad[0].color.argb, packed.argb) << record[5] << " " << record[6] << " " << record[7] << " " << record[8];
  }
}

// Only the top byte follows the opacity; red, green and blue stay FF7F00. Half of 255 is 127.5,
// which is cut to 0x7F, for green as for alpha. An opacity of 9 acts as 1, and NaN as 0.
TEST(T2dParticleRenderer, OpacityScalesTheAlphaByte) {
  T2dParticleRenderer renderer;
  std::vector<float> record = DefaultRecord(renderer);
  record[5] = 1.0f;
  record[6] = 0.5f;
  record[7] = 0.0f;
  TLitVertex quad[4];
  struct {
    float opacity;
    uint32_t colour;
  } cases[] = {{1.0f, 0xFFFF7F00u}, {0.5f, 0x7FFF7F00u}, {0.0f, 0x00FF7F00u}, {NAN, 0x00FF7F00u}, {9.0f, 0xFFFF7F00u}};
  for (const auto& c : cases) {
    renderer.BuildQuad(quad, record.data(), TVec3(), c.opacity);
    EXPECT_EQ(quad[3].color.argb, c.colour) << c.opacity;
  }
}

TEST(T2dParticleRenderer, BuffersGrowToTwiceTheNeedAndNoFurther) {
  T2dParticleRenderer renderer;
  // A need of 100 quads is doubled to 200: 200 * 4 = 800 vertices and 200 * 6 = 1200 indices. The
  // 150 asked for next still fit, so nothing grows.
  renderer.EnsureBuffers(100);
  EXPECT_EQ(T2dParticleRenderer::GetVertexCapacity(), 800);
  EXPECT_EQ(T2dParticleRenderer::GetIndexCount(), 1200);
  renderer.EnsureBuffers(150);
  EXPECT_EQ(T2dParticleRenderer::GetVertexCapacity(), 800);
  renderer.EnsureBuffers(1000000);
  // The vertex buffer stops at 32768 quads however many are asked for, and the index buffer at the
  // quads of a single draw.
  EXPECT_EQ(T2dParticleRenderer::GetVertexCapacity(), 16384 * 2 * 4);
  EXPECT_EQ(T2dParticleRenderer::GetIndexCount(), T2dParticleRenderer::kMaxQuadsPerDraw * 6);
}

// SetUp opens a 2D pass on the fake renderer, AddParticles fills the list to render and Finish
// closes the pass. The tests call Finish before they look at backend->draws.
class ParticleRendering : public FakeRendererTest {
 protected:
  void SetUp() override {
    FakeRendererTest::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running, so no test renders without an
    // open pass.
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
  }
  // Live records at the given x positions.
  void AddParticles(T2dParticleRenderer& particles, int n) {
    // The vector gets its full size before pointers into it are taken; growing it inside the loop
    // could move the floats and leave the list pointing at freed memory.
    records.assign(static_cast<size_t>(n) * 10, 0.0f);
    live.Clear();
    for (int i = 0; i < n; ++i) {
      std::memcpy(&records[static_cast<size_t>(i) * 10], particles.GetChannelDefaults(), 10 * sizeof(float));
      records[static_cast<size_t>(i) * 10] = static_cast<float>(i);
      live.PushBack(&records[static_cast<size_t>(i) * 10]);
    }
  }
  void Finish() {
    renderer->End2d();
    renderer->EndDraw();
  }

  // Owns the floats that the list below only points to, so it has to stay unchanged in size until
  // Render is done.
  std::vector<float> records;
  TQzLinkList<float*> live;
};

TEST_F(ParticleRendering, DrawsWithItsBlendModeAndRestoresTheEffect) {
  T2dParticleRenderer particles;
  auto picture = std::make_shared<TestPicture>(8, 8, true);
  particles.SetImage(picture);
  // 2.9 selects mode 2: the fraction is dropped, not rounded.
  const float additive[1] = {2.9f};
  particles.SetOption("blendmode", additive);
  particles.SetOption("other", additive);
  EXPECT_EQ(particles.GetBlendMode(), 2);
  AddParticles(particles, 3);
  auto effect = renderer->Get2dEffect();
  particles.Render(TVec3(10, 20, 0), 1.0f, live, 3);
  // The effect is back at mode 0 once Render returns, while the recorded draw checked below
  // carries mode 2.
  EXPECT_EQ(effect->GetBlendMode(), 0);
  EXPECT_EQ(effect->GetAlphaTestThreshold(), 1);
  Finish();
  ASSERT_EQ(backend->draws.size(), 1u);
  EXPECT_EQ(backend->draws[0].blendMode, 2);
  // Three particles share one draw: 3 * 4 vertices and 3 * 6 indices.
  EXPECT_EQ(backend->draws[0].count, 12);
  EXPECT_EQ(backend->draws[0].indices.size(), 18u);
  EXPECT_EQ(backend->draws[0].texture.get(), picture.get());
}

TEST_F(ParticleRendering, OpaqueModeSwitchesTheAlphaTestOffWhileDrawing) {
  T2dParticleRenderer particles;
  const float opaque[1] = {1};
  particles.SetOption("blendmode", opaque);
  AddParticles(particles, 1);
  auto effect = renderer->Get2dEffect();
  particles.Render(TVec3(), 1.0f, live, 1);
  EXPECT_EQ(effect->GetAlphaTestThreshold(), 1);
  Finish();
  ASSERT_EQ(backend->draws.size(), 1u);
  EXPECT_EQ(backend->draws[0].blendMode, 1);
}

TEST_F(ParticleRendering, NothingIsDrawnForCapacityZero) {
  T2dParticleRenderer particles;
  AddParticles(particles, 2);
  // Two records are live, so it is the zero in the last argument that keeps the draw list empty.
  particles.Render(TVec3(), 1.0f, live, 0);
  Finish();
  EXPECT_TRUE(backend->draws.empty());
}

TEST_F(ParticleRendering, LargeRendersAreSplitSoIndicesNeverOverflow) {
  T2dParticleRenderer particles;
  // Five quads more than one draw may hold, which forces a second draw.
  const int n = T2dParticleRenderer::kMaxQuadsPerDraw + 5;
  AddParticles(particles, n);
  particles.Render(TVec3(), 1.0f, live, n);
  Finish();
  int quads = 0;
  for (const auto& draw : backend->draws) {
    quads += draw.count / 4;
    // Indices count from the start of their own draw, so each must lie below that draw's vertex
    // count.
    for (uint16_t index : draw.indices) ASSERT_LT(index, draw.count);
  }
  // The sum shows that no quad is lost or drawn twice where the draws are split.
  EXPECT_EQ(quads, n);
  EXPECT_GE(backend->draws.size(), 2u);
}

TEST_F(ParticleRendering, WithoutIndexedDrawingEachParticleIsTwoTriangles) {
  SetConfig("brokenindexedverts", "1");
  T2dParticleRenderer particles;
  // The setting is read when the renderer is constructed, so it can be put back at once: this
  // renderer keeps indexed drawing off.
  SetConfig("brokenindexedverts", "0");
  ASSERT_TRUE(particles.IsIndexedDrawingOff());
  particles.SetImage(std::make_shared<TestPicture>(32, 16, true));
  AddParticles(particles, 2);
  particles.Render(TVec3(100, 100, 0), 1.0f, live, 2);
  Finish();
  ASSERT_EQ(backend->draws.size(), 1u);
  const auto& draw = backend->draws[0];
  ASSERT_EQ(draw.count, 12);
  // The triangles use corners 0, 1, 2 and then 1, 3, 2, six vertices for each particle in place of
  // four.
  const float expectedUv[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  for (int v = 0; v < 6; ++v) {
    EXPECT_EQ(draw.Uv(v).first, expectedUv[v][0]) << v;
    EXPECT_EQ(draw.Uv(v).second, expectedUv[v][1]) << v;
  }
  TLitVertex first;
  std::memcpy(&first, draw.vertices.data(), sizeof first);
  // A centre at 100 would put the left edge at 100 - 16 = 84. The 83.5 shows that Render also
  // shifts the quad by half a pixel, to the 99.5 used in the first test.
  EXPECT_FLOAT_EQ(first.position.x, 83.5f);
  EXPECT_FLOAT_EQ(first.position.y, 91.5f);
}

}  // namespace
