// Plain meshes from their messages: generated normals for each kind of
// triangle list, the checks on vertices and indices, saving and building
// back, registration under the file's item name.
#include "core/models/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/proto/p3dfile.pb.h"
#include "support/logcapture.h"
#include "support/p3dfixtures.h"

namespace {

using VxProtoBuf::Mesh;

// Create joins this base and the mesh's own name into the registered item name, so a mesh "M"
// becomes "models/test<M>".
const TString kBase = "models/test";

// Returned by value, so the message stays usable after the local file it was added to is gone. The
// fixed name "M" turns up again in the expected log lines.
Mesh MeshOf(const std::vector<TVec3>& positions, const std::vector<uint32_t>& indices,
            VxProtoBuf::PrimitiveType type = VxProtoBuf::PRIMITIVE_TRIANGLE_LIST) {
  VxProtoBuf::P3dFile file;
  return AddMesh(file, "M", positions, indices, type);
}

TVec3 Unit(TVec3 v) {
  v.Normalize();
  return v;
}

// Compares each component to within 1e-6, since generated normals go through a sum and a square
// root; where says which case and vertex failed.
void ExpectNear(const TVec3& actual, const TVec3& expected, const std::string& where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f) << where;
  EXPECT_NEAR(actual.y, expected.y, 1e-6f) << where;
  EXPECT_NEAR(actual.z, expected.z, 1e-6f) << where;
}

// normals holds one expected value for each vertex of mesh. An empty {} is the zero vector,
// expected where no whole triangle uses the vertex or the indices make no triangles.
struct NormalCase {
  const char* name;
  Mesh mesh;
  std::vector<TVec3> normals;
};

TEST(Mesh, GeneratesNormalsForEachKindOfTriangles) {
  // Components of the unit vectors along (1, 1, 1) and (0, 1, 1). In the fan the first triangle's
  // edges from the tip, (1, 0, -1) and (0, 1, -1), cross to (1, 1, 1), and the second triangle
  // gives (-1, 1, 1). The tip and vertex 2 lie on both, so their sum points along (0, 1, 1).
  const float r3 = 1 / std::sqrt(3.0f), r2 = 1 / std::sqrt(2.0f);
  VxProtoBuf::P3dFile file;
  std::vector<NormalCase> cases = {
      // Each corner: the faces around it, a face counting once per triangle
      // of it that uses the corner (AddCube's diagonals run 1-2, 5-6, 1-4,
      // 3-6, 2-4 and 3-5).
      {"cube",
       AddCube(file, "Cube"),
       {Unit({-1, -1, -1}), Unit({1, -2, -2}), Unit({-2, 1, -2}), Unit({2, 2, -1}), Unit({-2, -2, 1}), Unit({2, -1, 2}),
        Unit({-1, 2, 2}), Unit({1, 1, 1})}},
      // A fan over a tip above three rim points: every triangle starts at
      // the tip.
      {"fan",
       MeshOf({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {0, 1, 2, 3}, VxProtoBuf::PRIMITIVE_TRIANGLE_FAN),
       {{0, r2, r2}, {r3, r3, r3}, {0, r2, r2}, {-r3, r3, r3}}},
      // Five indices: the last two make no triangle.
      {"list with leftovers",
       MeshOf({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}, {6, 5, 5}}, {0, 1, 2, 3, 4}),
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {}, {}}},
      // A flat strip: the second triangle runs the other way round, and
      // still faces the same side as the first.
      {"strip",
       MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3}, VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP),
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}},
      {"two indices", MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}), {{}, {}, {}}},
      {"one index", MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {2}), {{}, {}, {}}},
      {"line list",
       MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, VxProtoBuf::PRIMITIVE_LINE_LIST),
       {{}, {}, {}}},
  };
  for (const NormalCase& c : cases) {
    auto mesh = TMeshImpl::Create(kBase, Reparsed(c.mesh));
    // Stops the test on a null mesh, which the lines below would dereference.
    ASSERT_TRUE(mesh) << c.name;
    // Must hold before the loop, which reads one vertex for each expected normal and would
    // otherwise run past the array.
    ASSERT_EQ(mesh->GetVertexCount(), int(c.normals.size())) << c.name;
    for (size_t i = 0; i < c.normals.size(); ++i)
      ExpectNear(mesh->GetVertices()[i].normal, c.normals[i], std::string(c.name) + " vertex " + std::to_string(i));
  }
}

TEST(Mesh, KeepsGivenNormals) {
  Mesh message = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 2, 1, 3});
  // None of these but (-1, 0, 0) has unit length, so a normal that was renormalised on the way
  // would show. The zero vector at 2 counts as not given.
  const TVec3 given[] = {{0.1f, 0.2f, 0.3f}, {-1, 0, 0}, {0, 0, 0}, {0.3f, -0.7f, 1e-30f}};
  for (int i = 0; i < 4; ++i) SetVec3(*message.mutable_vertices(i)->mutable_normal(), given[i]);

  auto mesh = TMeshImpl::Create(kBase, Reparsed(message));
  ASSERT_TRUE(mesh);
  const TVertex* v = mesh->GetVertices();
  // Compared without a tolerance: a given normal has to come through unchanged, down to the 1e-30
  // in the last one.
  EXPECT_EQ(v[0].normal, given[0]);
  EXPECT_EQ(v[1].normal, given[1]);
  EXPECT_EQ(v[3].normal, given[3]);
  // Only the vertex without one gets a normal, from both its triangles.
  ExpectNear(v[2].normal, {0, 0, 1}, "vertex 2");

  // Now each vertex has a normal and nothing is generated. The length of 2 tells the two apart: a
  // generated normal here would be (0, 0, 1).
  SetVec3(*message.mutable_vertices(2)->mutable_normal(), {0, 0, 2});
  auto allGiven = TMeshImpl::Create(kBase, Reparsed(message));
  EXPECT_EQ(allGiven->GetVertices()[2].normal, TVec3(0, 0, 2));
}

TEST(Mesh, KeepsTheLow16BitsOfEachIndex) {
  // 70,000 cut to 16 bits is 70,000 - 65,536 = 4464, so 4465 vertices are the fewest for which
  // that index is valid.
  std::vector<TVec3> positions(4465);
  Mesh message = MeshOf(positions, {70000, 0, 1}, VxProtoBuf::PRIMITIVE_POINT_LIST);
  auto mesh = TMeshImpl::Create(kBase, Reparsed(message));
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->GetIndexCount(), 3);
  EXPECT_EQ(mesh->GetIndices()[0], 4464);
}

TEST(Mesh, TurnsAwayIndicesPastTheVertices) {
  // Has to exist before the call whose messages it counts.
  LogCapture log;
  // The first triangle is good, but one bad index turns the whole mesh away. The message gives the
  // index and its place in the list, counted from 0: the 3 stands at 5.
  EXPECT_FALSE(TMeshImpl::Create(kBase, Reparsed(MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}))));
  EXPECT_EQ(log.Count("TMeshImpl : Mesh M has index 3 at 5, past its 3 vertices"), 1);
  // Cut to 16 bits first: 65,538 is index 2, which the vertices have.
  EXPECT_TRUE(TMeshImpl::Create(kBase, Reparsed(MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 65538}))));

  // The constructors are as careful: a triangle with a corner past the
  // vertices adds to no normal.
  auto vertices = std::make_unique<TVertex[]>(3);
  // Vertex 0 keeps its default position, so the triangle 0, 1, 2 lies flat and faces up z.
  vertices[1].position = TVec3(1, 0, 0);
  vertices[2].position = TVec3(0, 1, 0);
  // Built without Create and its index check, so the constructor itself has to skip the triangle
  // 0, 2, 9, whose last corner lies outside the three vertices.
  TMeshImpl direct("Direct", std::move(vertices), 3, {0, 1, 2, 0, 2, 9}, kTriangleList);
  ExpectNear(direct.GetVertices()[0].normal, {0, 0, 1}, "vertex 0");
}

TEST(Mesh, TurnsAwayMoreVerticesThan16BitIndicesReach) {
  LogCapture log;
  // One more than 16-bit indices can address: 65,537 vertices, while the indices run from 0 to
  // 65,535.
  std::vector<TVec3> positions(TMeshImpl::kMaxVertices + 1);
  EXPECT_FALSE(TMeshImpl::Create(kBase, Reparsed(MeshOf(positions, {0, 1, 2}))));
  EXPECT_EQ(log.Count("TMeshImpl : Mesh M has 65537 vertices, more than 16-bit indices reach"), 1);
  // Down to exactly the limit, where the highest index, 65,535, names the last vertex.
  positions.pop_back();
  auto largest = TMeshImpl::Create(kBase, Reparsed(MeshOf(positions, {65535, 1, 2})));
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->GetVertexCount(), 65536);
}

// An empty index list is no error, unlike an empty vertex list: the mesh is created, but with no
// triangles its normals stay zero.
TEST(Mesh, WithoutIndicesHasNothingToDraw) {
  auto mesh = TMeshImpl::Create(kBase, Reparsed(MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {})));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->GetIndexCount(), 0);
  // Null rather than a pointer to an empty array, so the count has to be looked at before the
  // indices are read.
  EXPECT_EQ(mesh->GetIndices(), nullptr);
  EXPECT_EQ(mesh->GetVertices()[0].normal, TVec3());
}

TEST(Mesh, UnknownVertexTypesAreLoggedWhenTheMeshHasVertices) {
  LogCapture log;
  Mesh message = MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // The message prints the type as a number, hence the 3 in the expected text.
  message.set_vertex_type(VxProtoBuf::VERTEX_RESERVED_3);
  EXPECT_FALSE(TMeshImpl::Create(kBase, Reparsed(message)));
  EXPECT_EQ(log.Count("TMeshImpl : Attempt to create a mesh with unknown vertex type 3"), 1);

  // Without vertices there is nothing to report.
  message.clear_vertices();
  EXPECT_FALSE(TMeshImpl::Create(kBase, Reparsed(message)));
  // Still 1, the line from the first attempt: the capture counts everything since it was made.
  EXPECT_EQ(log.Count("TMeshImpl : Attempt to create a mesh with unknown vertex type 3"), 1);
  // Even with a known type a message without vertices makes no mesh, so the failure just before
  // did not hang on the type.
  message.set_vertex_type(VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD);
  EXPECT_FALSE(TMeshImpl::Create(kBase, Reparsed(message)));
}

TEST(Mesh, PrimitiveTypesBothWays) {
  // One primitive type as the file writes it and as the engine holds it; each row is read one way
  // and saved the other.
  struct Row {
    VxProtoBuf::PrimitiveType file;
    int engine;
  };
  for (Row row :
       {Row{VxProtoBuf::PRIMITIVE_TRIANGLE_LIST, kTriangleList}, Row{VxProtoBuf::PRIMITIVE_TRIANGLE_FAN, kTriangleFan},
        Row{VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP, kTriangleStrip}, Row{VxProtoBuf::PRIMITIVE_LINE_LIST, kLineList},
        Row{VxProtoBuf::PRIMITIVE_LINE_STRIP, kLineStrip}, Row{VxProtoBuf::PRIMITIVE_POINT_LIST, kPointList}}) {
    // Three indices suit each of these types, so the same small mesh serves for the whole table.
    auto mesh = TMeshImpl::Create(kBase, Reparsed(MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, row.file)));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetPrimitiveType(), row.engine) << row.file;
    Mesh saved;
    mesh->Save(saved);
    EXPECT_EQ(saved.primitive_type(), row.file);
  }
  // An engine code without a file value is saved as a fan.
  TMeshImpl odd("Odd", std::make_unique<TLitVertex[]>(1), 1, {0}, 0);
  Mesh saved;
  odd.Save(saved);
  EXPECT_EQ(saved.primitive_type(), VxProtoBuf::PRIMITIVE_TRIANGLE_FAN);
}

TEST(Mesh, SavesWhatItWasBuiltFrom) {
  VxProtoBuf::P3dFile file;
  Mesh cube = AddCube(file, "Cube");
  // Eighths are exact in float, so the texture coordinates can be compared for equality later.
  // They differ for each vertex: vertex 3 gets u 0.375 and v 0.625.
  for (int i = 0; i < 8; ++i) {
    VxProtoBuf::Vec2& uv = *cube.mutable_vertices(i)->mutable_texcoord();
    uv.set_x(i * 0.125f);
    uv.set_y(1 - i * 0.125f);
  }
  // The normals are generated here. Saving writes them out, and building from the saved message
  // has to keep them, which is why again is compared with this mesh and not with the cube message.
  auto mesh = TMeshImpl::Create(kBase, Reparsed(cube));
  ASSERT_TRUE(mesh);
  Mesh saved;
  mesh->Save(saved);
  EXPECT_EQ(saved.vertex_type(), VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD);
  auto again = TMeshImpl::Create(kBase, Reparsed(saved));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetName(), TString("Cube"));
  EXPECT_EQ(again->GetPrimitiveType(), kTriangleList);
  // Six faces of two triangles, three indices each.
  ASSERT_EQ(again->GetIndexCount(), 36);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(again->GetIndices()[i], mesh->GetIndices()[i]);
  ASSERT_EQ(again->GetVertexCount(), 8);
  for (int i = 0; i < 8; ++i) {
    // The generated normals were saved like given ones.
    EXPECT_NE(again->GetVertices()[i].normal, TVec3());
    EXPECT_EQ(again->GetVertices()[i].normal, mesh->GetVertices()[i].normal);
    EXPECT_EQ(again->GetVertices()[i].position, mesh->GetVertices()[i].position);
    EXPECT_EQ(again->GetVertices()[i].u, i * 0.125f);
    EXPECT_EQ(again->GetVertices()[i].v, 1 - i * 0.125f);
  }
  // A mesh holds one kind of vertex array; the getter for the other kind answers null.
  EXPECT_EQ(again->GetLitVertices(), nullptr);
}

TEST(Mesh, LitMeshesSaveTheirColours) {
  VxProtoBuf::P3dFile file = FigureFile();
  // A reference into file, which therefore has to stay alive while the panel is used.
  const Mesh& panel = file.meshes(1);
  auto mesh = TMeshImpl::Create(kBase, Reparsed(panel));
  ASSERT_TRUE(mesh);
  ASSERT_TRUE(mesh->GetLitVertices());
  // The reverse of an unlit mesh: code that takes vertices from a mesh has to check which getter
  // gives an array.
  EXPECT_EQ(mesh->GetVertices(), nullptr);
  Mesh saved;
  mesh->Save(saved);
  EXPECT_EQ(saved.vertex_type(), VxProtoBuf::VERTEX_POSITION_COLOR_TEXCOORD);
  ASSERT_EQ(saved.vertices_size(), 4);
  auto again = TMeshImpl::Create(kBase, Reparsed(saved));
  ASSERT_TRUE(again);
  for (int i = 0; i < 4; ++i) {
    // Each vertex has a colour of its own, from 0xFF102030 up to 0xFF102033, so vertices saved in
    // the wrong order would show.
    EXPECT_EQ(again->GetLitVertices()[i].color.argb, 0xFF102030u + i);
    EXPECT_EQ(again->GetLitVertices()[i].position, mesh->GetLitVertices()[i].position);
  }
}

TEST(Mesh, IsRegisteredUnderTheFilesItemName) {
  // Has to exist before the mesh: Create is not handed a manager, yet the mesh can be found in
  // this one afterwards. Declared first, it is also destroyed after the mesh pointer.
  TAssetManager manager;
  auto mesh = TMeshImpl::Create(kBase, Reparsed(MeshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})));
  ASSERT_TRUE(mesh);
  EXPECT_EQ(manager.FindAsset("models/test<M>"), mesh);
  EXPECT_TRUE(mesh->IsKindOf(TMesh::ClassId()));
  EXPECT_TRUE(mesh->IsKindOf(TAsset::ClassId()));
  // The class name is that of the interface, although the object is a TMeshImpl.
  EXPECT_EQ(mesh->GetClassName(), TString("TMesh"));
  // A mesh built from a message is already loaded, so loading it again simply succeeds.
  EXPECT_TRUE(mesh->Load());
  EXPECT_EQ(mesh->GetLoadState(), kAssetLoaded);
}

}  // namespace
