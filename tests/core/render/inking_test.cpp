// The inking effect drawn through the renderer as the pass after a lit one:
// its outline goes out as 2D vertices under a pixel projection over the
// viewport, and the renderer's transforms come back after it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/render/effect3d.h"
#include "core/render/inkingeffect.h"
#include "renderfakes.h"

namespace {

using namespace renderfakes;

// Row vectors: clip = (x, y, z, z).
const TMat4 kDivideByZ(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);

// A triangle at z = 10 whose first corner faces away from the eye at the
// origin and the others towards it: its outline runs from (2, 0, 10) to
// (0, 2, 10).
std::vector<TVertex> Triangle() {
  std::vector<TVertex> v(3);
  v[0].position = TVec3(0, 0, 10);
  v[1].position = TVec3(4, 0, 10);
  v[2].position = TVec3(0, 4, 10);
  v[0].normal = TVec3(0, 0, -1);
  for (int i : {1, 2}) {
    v[i].normal = v[i].position;
    v[i].normal.Normalize();
  }
  return v;
}

class InkingTest : public FakeRendererTest {
 protected:
  void SetUp() override {
    FakeRendererTest::SetUp();
    lit = std::make_shared<T3dEffect>();
    ink = std::make_shared<TInkingEffect>();
    ink->SetInkColor(TColor(1, 0, 0, 1));
    ink->SetLineWidth(4);
    lit->SetNextPass(ink);
  }

  // One frame drawing the mesh in a 3D block under the viewport.
  void DrawFrame(const TRect& viewport, const std::vector<TVertex>& mesh, int type = kTriangleList,
                 const std::vector<uint16_t>& indices = {}) {
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->SetViewport(viewport);
    ASSERT_TRUE(renderer->Begin3d());
    renderer->SetProjectionMatrix(kDivideByZ);
    renderer->SetEffect(lit);
    const TVertexSet set(mesh.data(), int(mesh.size()));
    if (indices.empty())
      renderer->DrawVertices(type, set);
    else
      renderer->DrawIndexedVertices(type, set, indices.data(), int(indices.size()));
    after = renderer->GetProjectionMatrix();
    renderer->End3d();
    renderer->EndDraw();
  }

  // The draws of the outline.
  std::vector<DrawCall> Outlines() const {
    std::vector<DrawCall> found;
    for (const DrawCall& draw : backend->draws)
      if (draw.format == kVertexFormat2d) found.push_back(draw);
    return found;
  }

  std::shared_ptr<T3dEffect> lit;
  std::shared_ptr<TInkingEffect> ink;
  TMat4 after;
};

TEST_F(InkingTest, TheOutlineFollowsTheMeshUnderAPixelProjection) {
  DrawFrame(TRect(0, 0, 200, 100), Triangle());
  ASSERT_EQ(backend->draws.size(), 2u);
  const DrawCall& mesh = backend->draws[0];
  EXPECT_EQ(mesh.format, kVertexFormatNormal);
  EXPECT_EQ(mesh.projection, kDivideByZ);
  const DrawCall& outline = backend->draws[1];
  EXPECT_EQ(outline.format, kVertexFormat2d);
  EXPECT_EQ(outline.type, kTriangleList);
  ASSERT_EQ(outline.count, 6);
  EXPECT_EQ(outline.projection, TMat4::OrthoOffCenter(0, 200, 100, 0, 0, 1));
  EXPECT_EQ(outline.world, TMat4());
  EXPECT_EQ(outline.view, TMat4());
  EXPECT_EQ(outline.state.shadeMode, kShadeFlat);
  EXPECT_EQ(outline.state.cullMode, kCullNone);
  EXPECT_EQ(outline.Lit(0).color, TColor32(0xFFFF0000));
  EXPECT_NEAR((outline.Lit(0).position.x + outline.Lit(1).position.x) / 2, 120.0f, 1e-3);
  EXPECT_NEAR((outline.Lit(0).position.y + outline.Lit(1).position.y) / 2, 50.0f, 1e-3);
  EXPECT_EQ(after, kDivideByZ) << "the projection is put back";
}

TEST_F(InkingTest, AnotherViewportChangesTheProjectionNotTheWidth) {
  DrawFrame(TRect(0, 0, 200, 100), Triangle());
  DrawFrame(TRect(0, 0, 400, 200), Triangle());
  const std::vector<DrawCall> outlines = Outlines();
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0].projection, TMat4::OrthoOffCenter(0, 200, 100, 0, 0, 1));
  EXPECT_EQ(outlines[1].projection, TMat4::OrthoOffCenter(0, 400, 200, 0, 0, 1));
  for (const DrawCall& outline : outlines) {
    ASSERT_EQ(outline.count, 6);
    EXPECT_NEAR((outline.Lit(1).position - outline.Lit(0).position).Length(), 4.0f, 1e-3);
  }
  // The outline's first end doubles with the viewport.
  EXPECT_NEAR(outlines[1].Lit(0).position.x + outlines[1].Lit(1).position.x,
              2 * (outlines[0].Lit(0).position.x + outlines[0].Lit(1).position.x), 1e-3);
}

TEST_F(InkingTest, StripsFansAndIndexedTrianglesAreOutlined) {
  DrawFrame(TRect(0, 0, 200, 100), Triangle(), kTriangleStrip);
  DrawFrame(TRect(0, 0, 200, 100), Triangle(), kTriangleFan);
  // The second triangle names a vertex that is not there.
  DrawFrame(TRect(0, 0, 200, 100), Triangle(), kTriangleList, {0, 1, 2, 0, 1, 3});
  const std::vector<DrawCall> outlines = Outlines();
  ASSERT_EQ(outlines.size(), 3u);
  for (const DrawCall& outline : outlines) EXPECT_EQ(outline.count, 6);
}

TEST_F(InkingTest, VerticesWithoutNormalsGetNoOutline) {
  // The bytes of the outlined triangle, but in a format without normals:
  // the format decides, not what the bytes would give.
  const std::vector<TVertex> mesh = Triangle();
  ASSERT_TRUE(renderer->BeginDraw());
  renderer->SetViewport(TRect(0, 0, 200, 100));
  ASSERT_TRUE(renderer->Begin3d());
  renderer->SetProjectionMatrix(kDivideByZ);
  renderer->SetEffect(lit);
  renderer->DrawVertices(kTriangleList, TVertexSet(kVertexFormatLit, mesh.data(), 3));
  renderer->End3d();
  renderer->EndDraw();
  ASSERT_EQ(backend->draws.size(), 1u) << "the lit pass only";
  EXPECT_EQ(backend->draws[0].format, kVertexFormatLit);
}

}  // namespace
