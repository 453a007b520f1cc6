// Silhouettes under a camera at the origin looking along +z, whose
// projection divides x and y by z, over a 200 x 100 viewport: a point (x, y,
// z) lands on pixel ((x / z + 1) * 100, (1 - y / z) * 50).
#include "core/render/silhouette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "renderfakes.h"

namespace {

using namespace renderfakes;

// Row vectors: clip = (x, y, z, z).
const TMat4 kDivideByZ(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0);
const TColor kRed(1, 0, 0, 1);

// A vertex whose normal points along the view ray from the eye (a facing
// value of its length, 1 for a unit normal), against it (-1), or across it
// (0).
TVertex At(float x, float y, float z, float facing, const TVec3& eye = TVec3()) {
  TVertex vertex;
  vertex.position = TVec3(x, y, z);
  TVec3 ray = vertex.position - eye;
  ray.Normalize();
  vertex.normal = facing == 0 ? TVec3(ray.z, 0, -ray.x) : ray * facing;
  return vertex;
}

// A triangle whose first corner faces away from the other two: its edges
// 0-1 and 2-0 cross halfway.
std::vector<TVertex> Diagonal(float z = 10) { return {At(0, 0, z, -1), At(4, 0, z, 1), At(0, 4, z, 1)}; }

bool Finite(const TLitVertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z);
}

float Distance(const TVec3& a, const TVec3& b) { return (a - b).Length(); }

class SilhouetteTest : public FakeRendererTest {
 protected:
  void SetUp() override {
    FakeRendererTest::SetUp();
    renderer->SetViewport(TRect(0, 0, 200, 100));
    renderer->SetProjectionMatrix(kDivideByZ);
  }

  std::vector<TLitVertex> Build(const std::vector<TVertex>& vertices, const std::vector<uint16_t>* indices = nullptr,
                                int type = kTriangleList, float width = 3, const TColor& color = kRed) {
    TSilhouette silhouette(width, color);
    int count = -1;
    const TLitVertex* lines =
        silhouette.BuildLines(vertices.data(), int(vertices.size()), indices ? indices->data() : nullptr,
                              indices ? int(indices->size()) : 0, count, type);
    EXPECT_GE(count, 0);
    std::vector<TLitVertex> out(lines, lines + count);
    for (const TLitVertex& v : out) EXPECT_TRUE(Finite(v));
    return out;
  }
  std::vector<TLitVertex> Build(const std::vector<TVertex>& vertices, const std::vector<uint16_t>& indices,
                                int type = kTriangleList) {
    return Build(vertices, &indices, type);
  }
};

// Positions and colours equal, vertex for vertex.
void ExpectSame(const std::vector<TLitVertex>& a, const std::vector<TLitVertex>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position) << i;
    EXPECT_EQ(a[i].color, b[i].color) << i;
  }
}

TEST_F(SilhouetteTest, ADiagonalSegmentBecomesAQuadOfTheFullWidth) {
  std::vector<TLitVertex> quad = Build(Diagonal(), nullptr, kTriangleList, 3);
  ASSERT_EQ(quad.size(), 6u);
  // The crossings (2, 0, 10) and (0, 2, 10) on the screen.
  const TVec3 first(120, 50, 0), second(100, 40, 0);
  TVec3 along = second - first;
  along.Normalize();
  const TVec3 n = TVec3(-along.y, along.x, 0) * 1.5f;
  const TVec3 expected[6] = {first - n, first + n, second + n, second + n, second - n, first - n};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(quad[i].position.x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(quad[i].position.y, expected[i].y, 1e-3) << i;
    EXPECT_EQ(quad[i].position.z, 0.0f);
    EXPECT_EQ(quad[i].color, TColor32(0xFFFF0000));
  }
  // Across the segment the quad is as wide as the line.
  EXPECT_NEAR(Distance(quad[0].position, quad[1].position), 3.0f, 1e-3);
  EXPECT_NEAR(Distance(quad[3].position, quad[4].position), 3.0f, 1e-3);
  EXPECT_NEAR(Dot(quad[1].position - quad[0].position, second - first), 0.0f, 1e-3);
}

// The crossing lies where the facing value, taken as linear along the
// edge, is zero: a quarter of the way from a corner facing -1 to one facing
// 3, nearer the corner whose value is smaller.
TEST_F(SilhouetteTest, ACrossingLiesWhereTheFacingValueWouldBeZero) {
  const std::vector<TVertex> triangle = {At(0, 0, 10, -1), At(4, 0, 10, 3), At(0, 4, 10, 3)};
  std::vector<TLitVertex> quad = Build(triangle, nullptr, kTriangleList, 2);
  ASSERT_EQ(quad.size(), 6u);
  // (1, 0, 10) and (0, 1, 10) on the screen; the quad's corners lie a line's
  // half width either side of each end.
  const TVec3 first(110, 50, 0), second(100, 45, 0);
  for (const auto& [end, corners] : {std::pair{first, std::pair{0, 1}}, std::pair{second, std::pair{3, 4}}}) {
    const TVec3 middle = (quad[size_t(corners.first)].position + quad[size_t(corners.second)].position) * 0.5f;
    EXPECT_NEAR(middle.x, end.x, 1e-3);
    EXPECT_NEAR(middle.y, end.y, 1e-3);
  }
}

TEST_F(SilhouetteTest, TrianglesWhoseFacingValuesShareASignGiveNothing) {
  const std::vector<std::vector<TVertex>> meshes = {
      {At(0, 0, 10, -1), At(4, 0, 10, -1), At(0, 4, 10, -1)},
      {At(0, 0, 10, 1), At(4, 0, 10, 1), At(0, 4, 10, 1)},
      {At(0, 0, 10, 0), At(4, 0, 10, 1), At(0, 4, 10, 1)},  // 0 faces the eye
  };
  for (size_t i = 0; i < meshes.size(); ++i) EXPECT_TRUE(Build(meshes[i]).empty()) << i;
}

TEST_F(SilhouetteTest, TwoSilhouettesOfTwoColoursKeepTheirOwn) {
  std::vector<TLitVertex> red = Build(Diagonal(), nullptr, kTriangleList, 3, kRed);
  std::vector<TLitVertex> blue = Build(Diagonal(), nullptr, kTriangleList, 3, TColor(0, 0, 1, 0.5f));
  ASSERT_EQ(red.size(), 6u);
  ASSERT_EQ(blue.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(red[i].color, TColor32(0xFFFF0000));
    EXPECT_EQ(blue[i].color, TColor32(0x7F0000FF));
  }
}

TEST_F(SilhouetteTest, WithoutIndicesConsecutiveVerticesAreTheTriangles) {
  std::vector<TVertex> mesh = Diagonal();
  for (const TVertex& v : {At(0, 0, 10, 1), At(4, 0, 10, 1), At(0, 4, 10, 1)}) mesh.push_back(v);
  for (const TVertex& v : Diagonal(20)) mesh.push_back(v);
  const std::vector<uint16_t> list = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<TLitVertex> indexed = Build(mesh, list);
  ASSERT_EQ(indexed.size(), 12u) << "the first and third triangles";
  // Two vertices past the last whole triangle make none.
  mesh.push_back(At(1, 1, 10, -1));
  mesh.push_back(At(2, 1, 10, 1));
  ExpectSame(Build(mesh), indexed);
}

TEST_F(SilhouetteTest, StripsAndFansAreTheirTriangles) {
  const std::vector<TVertex> mesh = {At(0, 0, 10, -1), At(4, 0, 10, 1), At(0, 4, 10, 1), At(4, 4, 10, -1),
                                     At(8, 2, 10, 1)};
  struct Case {
    const char* name;
    int type;
    std::vector<uint16_t> indices;  // empty: none
    std::vector<uint16_t> triangles;
  };
  const std::vector<Case> cases = {
      {"strip", kTriangleStrip, {}, {0, 1, 2, 1, 2, 3, 2, 3, 4}},
      {"fan", kTriangleFan, {}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
      {"indexed strip", kTriangleStrip, {4, 3, 2, 1, 0}, {4, 3, 2, 3, 2, 1, 2, 1, 0}},
      {"indexed fan", kTriangleFan, {4, 3, 2, 1, 0}, {4, 3, 2, 4, 2, 1, 4, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TLitVertex> expected = Build(mesh, c.triangles);
    ASSERT_FALSE(expected.empty());
    ExpectSame(Build(mesh, c.indices.empty() ? nullptr : &c.indices, c.type), expected);
  }
  // Points and lines have no triangles; two vertices make no strip.
  EXPECT_TRUE(Build(mesh, nullptr, kPointList).empty());
  EXPECT_TRUE(Build(mesh, nullptr, kLineList).empty());
  EXPECT_TRUE(Build(mesh, nullptr, kLineStrip).empty());
  EXPECT_TRUE(Build({mesh[0], mesh[1]}, nullptr, kTriangleStrip).empty());
}

TEST_F(SilhouetteTest, ATriangleWithAnIndexPastTheVerticesIsLeftOut) {
  std::vector<TVertex> mesh = Diagonal();
  for (const TVertex& v : Diagonal(20)) mesh.push_back(v);
  const std::vector<TLitVertex> good = Build(mesh, std::vector<uint16_t>{0, 1, 2, 3, 4, 5});
  ASSERT_EQ(good.size(), 12u);
  ExpectSame(Build(mesh, std::vector<uint16_t>{0, 1, 2, 0, 1, 6, 65535, 2, 1, 3, 4, 5}), good);
  // An index list cut inside a triangle.
  ExpectSame(Build(mesh, std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 0, 1}), good);
}

// None of these may give a vertex that is not a number.
TEST_F(SilhouetteTest, SegmentsThatCannotBeDrawnAreSkipped) {
  struct Case {
    const char* name;
    std::vector<TVertex> triangle;
  };
  TVertex atEye;
  atEye.normal = TVec3(0, 0, 1);
  const std::vector<Case> cases = {
      {"a corner at the eye", {atEye, At(4, 0, 10, 1), At(0, 4, 10, 1)}},
      {"a corner at the eye, the others apart", {atEye, At(4, 0, 10, -1), At(0, 4, 10, 1)}},
      {"behind the eye", Diagonal(-10)},
      {"one end behind the eye", {At(0, 0, 10, -1), At(0, 0, -10, 1), At(4, 0, 10, 1)}},
      {"both crossings at one point", {At(0, 0, 10, -1), At(0, 0, 20, 1), At(0, 0, 20, 1)}},
      {"both crossings on one view ray", {At(0, 0, 10, -1), At(0, 0, 30, 1), At(0, 0, 20, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Build(c.triangle).empty());
    // Beside a good triangle only the good one's quad comes out.
    std::vector<TVertex> mesh = c.triangle;
    for (const TVertex& v : Diagonal()) mesh.push_back(v);
    ExpectSame(Build(mesh), Build(Diagonal()));
  }
}

TEST_F(SilhouetteTest, TheEyeIsFoundInTheModelsOwnSpace) {
  const std::vector<TLitVertex> placed = Build(Diagonal(10));
  ASSERT_EQ(placed.size(), 6u);
  // The same triangle at z = 0, moved 10 along z by the world matrix: its
  // facing values are taken from the eye as the model sees it, at z = -10.
  const TVec3 eye(0, 0, -10);
  const std::vector<TVertex> model = {At(0, 0, 0, -1, eye), At(4, 0, 0, 1, eye), At(0, 4, 0, 1, eye)};
  TMat4 world;
  world.r[3] = TVec4(0, 0, 10, 1);
  renderer->SetWorldMatrix(world);
  const std::vector<TLitVertex> moved = Build(model);
  ASSERT_EQ(moved.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(moved[i].position.x, placed[i].position.x, 1e-3) << i;
    EXPECT_NEAR(moved[i].position.y, placed[i].position.y, 1e-3) << i;
  }
}

TEST_F(SilhouetteTest, PixelsAreCountedFromTheViewportsCornerAndTheWidthStays) {
  const std::vector<TLitVertex> small = Build(Diagonal());
  renderer->SetViewport(TRect(50, 20, 250, 120));
  ExpectSame(Build(Diagonal()), small);
  renderer->SetViewport(TRect(0, 0, 400, 200));
  const std::vector<TLitVertex> large = Build(Diagonal());
  ASSERT_EQ(large.size(), 6u);
  // Pairs of vertices on either side of an end.
  for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 5}, std::pair{2, 4}, std::pair{3, 4}})
    EXPECT_NEAR(Distance(large[a].position, large[b].position), 3.0f, 1e-3) << a << "-" << b;
  // The segment's ends double with the viewport.
  EXPECT_NEAR((large[0].position.x + large[1].position.x) / 2, 240.0f, 1e-3);
  EXPECT_NEAR((large[0].position.y + large[1].position.y) / 2, 100.0f, 1e-3);
  EXPECT_NEAR((large[2].position.x + large[4].position.x) / 2, 200.0f, 1e-3);
  EXPECT_NEAR((large[2].position.y + large[4].position.y) / 2, 80.0f, 1e-3);
}

}  // namespace
