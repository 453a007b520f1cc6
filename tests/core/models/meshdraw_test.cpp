// Meshes and skins drawn: each hands its own array, primitive type and
// indices to the renderer in one indexed draw, a mesh without indices draws
// nothing, and a skin draws its bind pose until it is deformed, then the
// deformed vertices.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "core/render/effect.h"
#include "modelfixture.h"
#include "support/p3dfixtures.h"

namespace {

// Draws pile up in backend->drawn3d across calls of DrawMesh, each with its type, vertex format
// and points, so a test that counts them clears the list first or allows for earlier ones.
class MeshDrawTest : public ModelFileTest {
 protected:
  // Drawn with a plain effect that lets the renderer batch.
  void DrawMesh(TMesh& mesh) {
    Draw3d([&] {
      renderer->SetEffect(effect);
      mesh.Draw();
    });
  }
  std::shared_ptr<TEffect> effect = std::make_shared<TEffect>();
};

// Builds an unlit mesh straight through the constructor. The normals are set, so none are left for
// the constructor to generate.
std::shared_ptr<TMeshImpl> VertexMesh(const std::vector<TVec3>& positions, const std::vector<uint16_t>& indices,
                                      int type) {
  auto vertices = std::make_unique<TVertex[]>(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    vertices[i].position = positions[i];
    vertices[i].normal = TVec3(0, 0, 1);
  }
  return std::make_shared<TMeshImpl>("Vertices", std::move(vertices), int(positions.size()), indices, type);
}

// The lit counterpart: the array of TLitVertex picks the other constructor, and the mesh then
// draws in the lit format. Colours keep their defaults.
std::shared_ptr<TMeshImpl> LitMesh(const std::vector<TVec3>& positions, const std::vector<uint16_t>& indices,
                                   int type) {
  auto vertices = std::make_unique<TLitVertex[]>(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) vertices[i].position = positions[i];
  return std::make_shared<TMeshImpl>("Lit", std::move(vertices), int(positions.size()), indices, type);
}

// Every vertex wholly on the skin's bone 0.
std::vector<TVertexWeights> OnFirstBone(int count) {
  // Just the first bone slot is set and the rest stays as constructed; in the skin test below such
  // vertices follow bone 0 by its full movement.
  std::vector<TVertexWeights> weights(count);
  for (TVertexWeights& w : weights) w.bones[0] = 0;
  return weights;
}

// The positions picked by the indices.
std::vector<TVec3> Picked(const std::vector<TVec3>& positions, const std::vector<uint16_t>& indices) {
  // What an indexed draw should deliver: {3, 2, 1, 0} over the quad gives its corners backwards,
  // and an index used twice gives its point twice.
  std::vector<TVec3> picked;
  for (uint16_t index : indices) picked.push_back(positions[index]);
  return picked;
}

TEST_F(MeshDrawTest, AMeshHandsItsOwnArrayTypeAndIndices) {
  const std::vector<TVec3> quad = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  // The indices stand here as well as in the mesh, so the expected points do not come from the
  // object being tested.
  struct Case {
    const char* name;
    std::shared_ptr<TMeshImpl> mesh;
    std::vector<uint16_t> indices;
    int type, format;
  };
  const Case cases[] = {
      {"vertices, list",
       VertexMesh(quad, {0, 1, 2, 2, 1, 3}, kTriangleList),
       {0, 1, 2, 2, 1, 3},
       kTriangleList,
       kVertexFormatNormal},
      {"vertices, strip",
       VertexMesh(quad, {3, 2, 1, 0}, kTriangleStrip),
       {3, 2, 1, 0},
       kTriangleStrip,
       kVertexFormatNormal},
      {"lit, fan", LitMesh(quad, {0, 1, 3, 2}, kTriangleFan), {0, 1, 3, 2}, kTriangleFan, kVertexFormatLit},
      {"lit, lines", LitMesh(quad, {0, 3}, kLineList), {0, 3}, kLineList, kVertexFormatLit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the draw of the case before would still be in the list and the size below would be
    // 2.
    backend->drawn3d.clear();
    DrawMesh(*c.mesh);
    ASSERT_EQ(backend->drawn3d.size(), 1u);
    EXPECT_EQ(backend->drawn3d[0].type, c.type);
    EXPECT_EQ(backend->drawn3d[0].format, c.format);
    // Also checks order and repeats: the list of six indices has to give six points from four
    // vertices.
    EXPECT_EQ(backend->drawn3d[0].points, Picked(quad, c.indices));
  }
  EXPECT_EQ(LogLines("Draw"), 0);
}

TEST_F(MeshDrawTest, AMeshWithoutIndicesDrawsNothing) {
  const std::vector<TVec3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Both vertex kinds have three good vertices, so it is the missing indices alone that stop the
  // draw.
  for (const auto& mesh : {VertexMesh(triangle, {}, kTriangleList), LitMesh(triangle, {}, kTriangleStrip)}) {
    DrawMesh(*mesh);
    EXPECT_TRUE(backend->drawn3d.empty());
  }
  // Nor does a skin over one, deformed or not.
  TSkinMesh skin("Skin", VertexMesh(triangle, {}, kTriangleList), OnFirstBone(3), {TMat4()}, {"a"});
  DrawMesh(skin);
  // Deforming works on the vertices and needs no indices, so this has to go through although
  // nothing can be drawn after it.
  skin.Skin(TSkeleton("rig", {TBone("a", "na", -1, TranslationMatrix({1, 0, 0}))}));
  DrawMesh(skin);
  EXPECT_TRUE(backend->drawn3d.empty());
}

TEST_F(MeshDrawTest, ASkinDrawsItsBindPoseUntilDeformedThenItsOwnVertices) {
  const std::vector<TVec3> strip = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (auto inner : {VertexMesh(strip, {0, 1, 2, 3}, kTriangleStrip), LitMesh(strip, {0, 1, 2, 3}, kTriangleStrip)}) {
    SCOPED_TRACE(inner->GetVertices() ? "vertices" : "lit vertices");
    backend->drawn3d.clear();
    // One bone and an identity matrix, so the skin moves by just what the bone does.
    TSkinMesh skin("Skin", inner, OnFirstBone(4), {TMat4()}, {"a"});
    DrawMesh(skin);
    // Comes between the two draws: the first has to show the bind pose, and the second each point
    // two up z, (1, 1, 0) becoming (1, 1, 2).
    skin.Skin(TSkeleton("rig", {TBone("a", "na", -1, TranslationMatrix({0, 0, 2}))}));
    DrawMesh(skin);
    ASSERT_EQ(backend->drawn3d.size(), 2u);
    EXPECT_EQ(backend->drawn3d[0].points, strip);
    std::vector<TVec3> moved = strip;
    for (TVec3& p : moved) p.z += 2;
    EXPECT_EQ(backend->drawn3d[1].points, moved);
    EXPECT_EQ(backend->drawn3d[1].type, kTriangleStrip);
    // The skin's own array is of the same kind as the inner mesh's, so the vertex format does not
    // change when it is deformed.
    EXPECT_EQ(backend->drawn3d[1].format, inner->GetVertices() ? kVertexFormatNormal : kVertexFormatLit);
    // The inner mesh is never changed.
    EXPECT_EQ(inner->GetVertexCount(), 4);
    // The last vertex, still at z 0 after the skin's copy went to z 2. Other skins over the same
    // mesh would otherwise start from a moved pose.
    EXPECT_EQ(inner->GetVertices() ? inner->GetVertices()[3].position : inner->GetLitVertices()[3].position,
              TVec3(1, 1, 0));
  }
}

}  // namespace
