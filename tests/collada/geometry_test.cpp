// The geometry pass: welding on (position, normal or colour, texture),
// index-list lengths of every primitive kind, texture v flipped, unit scale
// on positions only, lit vertices from colours, texture sets, registration
// names, and the elements it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "core/models/mesh.h"
#include "core/render/drawtypes.h"
#include "daefixture.h"

namespace {

// A geometry "G" whose positions are (10 i, 0, 0) for i < 4, normals (0, 0, j + 1) for j < 3, and texture
// coordinates (k / 4, k / 8) for k < 4, with the primitive elements given.
std::string GeometryWith(const std::string& primitives, const char* asset = "") {
  // The primitives go straight after the vertices element, so a test writes only the elements it
  // is about, and asset text goes in front of the geometry library. Indices 0 to 3 are in range
  // for positions and textures, 0 to 2 for normals. Changing these arrays shifts the expected
  // numbers throughout the tests below.
  return Collada(std::string(asset) + R"(<library_geometries><geometry id="G"><mesh>
    <source id="p"><float_array id="pa" count="12">0 0 0 10 0 0 20 0 0 30 0 0</float_array>
      <technique_common><accessor source="#pa" count="4" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
    <source id="n"><float_array id="na" count="9">0 0 1 0 0 2 0 0 3</float_array>
      <technique_common><accessor source="#na" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
    <source id="t"><float_array id="ta" count="8">0 0 0.25 0.125 0.5 0.25 0.75 0.375</float_array>
      <technique_common><accessor source="#ta" count="4" stride="2">
        <param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
    <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>)" +
                 primitives + "</mesh></geometry></library_geometries>");
}

// Offsets 0, 1 and 2 make a tuple three numbers long: position, normal, texture. One triangle
// therefore takes nine numbers in its p element.
const char* kInputs = R"(<input semantic="VERTEX" source="#v" offset="0"/>
  <input semantic="NORMAL" source="#n" offset="1"/><input semantic="TEXCOORD" source="#t" offset="2" set="0"/>)";

// Walks the mesh list from its front, so k counts in the order the meshes were added. There is no
// range check: assert the list's size before calling. The reference is to a mesh the importer's
// list holds, not to a copy.
const TMesh& MeshAt(TDaeImporter& importer, size_t k) { return **std::next(importer.GetMeshes().Items().begin(), long(k)); }

// Copies the indices into ints so that they compare directly with a literal vector, whatever
// integer type the mesh stores.
std::vector<int> Indices(const TMesh& mesh) {
  return std::vector<int>(mesh.GetIndices(), mesh.GetIndices() + mesh.GetIndexCount());
}

using GeometryTest = DaeTest;

TEST_F(GeometryTest, TuplesWeldOnAllThreeIndicesInOrderOfFirstAppearance) {
  // Six tuples: (0,0,0) twice, position 1 with normals 0 and 1, position 2 with textures 2 and 3.
  TDaeImporter& importer = Import(GeometryWith(std::string(R"(<triangles count="2" material="m">)") + kInputs +
                                               "<p>0 0 0  1 0 1  2 0 2  0 0 0  1 1 1  2 0 3</p></triangles>"));
  EXPECT_TRUE(importer.Succeeded());
  ASSERT_EQ(importer.GetMeshes().Size(), 1u);
  // The primitive type is read through TMeshImpl. The cast is unchecked, so it relies on the
  // importer building its meshes as that class.
  const auto& mesh = static_cast<const TMeshImpl&>(*importer.GetMeshes().Front());
  EXPECT_EQ(mesh.GetName(), TString("G"));
  EXPECT_EQ(mesh.GetPrimitiveType(), kTriangleList);
  // Traced tuple by tuple: (0,0,0) makes vertex 0, (1,0,1) vertex 1, (2,0,2) vertex 2. The second
  // (0,0,0) finds vertex 0 again, then (1,1,1) makes 3 and (2,0,3) makes 4. Six corners thus share
  // five vertices.
  EXPECT_EQ(Indices(mesh), (std::vector<int>{0, 1, 2, 0, 3, 4}));
  ASSERT_EQ(mesh.GetVertexCount(), 5);
  const TVertex* v = mesh.GetVertices();
  // The pointer is null for a mesh made of lit vertices, so it is asserted before it is read.
  ASSERT_TRUE(v);
  EXPECT_EQ(v[1].position, TVec3(10, 0, 0));
  EXPECT_EQ(v[1].normal, TVec3(0, 0, 1));
  // Vertices 1 and 3 share position 1 and differ in their normal index, 0 against 1, which is
  // enough to keep them apart.
  EXPECT_EQ(v[3].normal, TVec3(0, 0, 2));
  // v = 1 - t.
  EXPECT_EQ(v[2].u, 0.5f);
  // Vertex 2 has texture 2, (0.5, 0.25), so v is 1 - 0.25 = 0.75. Vertex 4 has texture 3, (0.75,
  // 0.375), so v is 0.625. These fractions are exact in a float, which is why plain equality works
  // here.
  EXPECT_EQ(v[2].v, 0.75f);
  EXPECT_EQ(v[4].u, 0.75f);
  EXPECT_EQ(v[4].v, 0.625f);
  // Position 1 made vertices 1 and 3.
  const TDaePositionRemap* remap = importer.FindVertexRemap(importer.GetMeshes().Front());
  ASSERT_TRUE(remap);
  EXPECT_EQ(remap->Find(1), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(remap->Find(2), (std::vector<uint32_t>{2, 4}));
  // No tuple uses position 3. The remap answers with an empty list for it, so a caller can loop
  // over the result without a special case.
  EXPECT_TRUE(remap->Find(3).empty());
  // Meshes are also filed under their geometry's id, each with the material symbol its element
  // carried, so one id can lead to several meshes.
  const auto& entries = importer.GetGeometryMeshes().at("G");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].material, TString("m"));
  EXPECT_EQ(entries[0].mesh, importer.GetMeshes().Front());
}

TEST_F(GeometryTest, EveryKindReadsItsIndexListLengthInItsOrder) {
  TDaeImporter& importer = Import(ColladaData("kinds.dae"));
  EXPECT_TRUE(importer.Succeeded());
  struct Expected {
    int type;
    std::vector<int> indices;
  };
  // Triangles, fans, strips, lines, line strips; the polylist is not read.
  const Expected expected[] = {{kTriangleList, {0, 1, 2, 3, 4, 5}},
                               {kTriangleFan, {0, 1, 2, 3, 4}},
                               {kTriangleStrip, {0, 1, 2, 3}},
                               {kLineList, {0, 1, 2, 3}},
                               {kLineStrip, {0, 1, 2, 3}}};
  // The loop below indexes the expected table with k, so a sixth mesh would read past its end; the
  // size is asserted first for that reason.
  ASSERT_EQ(importer.GetMeshes().Size(), 5u);
  int k = 0;
  for (const std::shared_ptr<TMesh>& mesh : importer.GetMeshes()) {
    EXPECT_EQ(static_cast<const TMeshImpl&>(*mesh).GetPrimitiveType(), expected[k].type) << k;
    EXPECT_EQ(Indices(*mesh), expected[k].indices) << k;
    ++k;
  }
  EXPECT_EQ(importer.GetGeometryMeshes().at("Kinds").size(), 5u);
  // 0.01 m units scale positions and not normals; Z up changes nothing.
  const TMesh& fan = MeshAt(importer, 1);
  const TVec3 apex = fan.GetVertices()[0].position;
  // The scaled values are compared with a tolerance of a few float steps, because 0.01 has no
  // exact binary form and the product may round. The normal below is not scaled and can be
  // compared exactly.
  EXPECT_FLOAT_EQ(apex.x, 0.5f);
  EXPECT_FLOAT_EQ(apex.y, 0.5f);
  EXPECT_FLOAT_EQ(apex.z, 1.0f);
  EXPECT_EQ(fan.GetVertices()[0].normal, TVec3(0, 1, 0));
}

TEST_F(GeometryTest, IndexListsAreCutOrPaddedAndAnIncompleteLastTupleIsDropped) {
  // Two inputs make a tuple two numbers long, so a triangle takes six numbers and a strip of n
  // triangles takes (n + 2) * 2.
  const char* two = R"(<input semantic="VERTEX" source="#v" offset="0"/><input semantic="NORMAL" source="#n" offset="1"/>)";
  struct Case {
    std::string primitive;
    std::vector<int> indices;
    int vertices;
  };
  // The first list needs 6 of its 10 numbers. The second needs 12 and has 7, so its tuples are
  // (1,1) (2,2) (3,2) (3,0) (0,0) (0,0): the lone 3 is completed with a 0, and the last two weld
  // into vertex 4. The strip has 4 + 2 = 6 corners, ending with (0,1) and (1,1), which differ from
  // (0,0) and (1,0) by their normal; the two nines are left over.
  const Case cases[] = {
      // Surplus numbers are not read.
      {std::string(R"(<triangles count="1">)") + two + "<p>1 1 2 2 3 2 0 0 0 0</p></triangles>", {0, 1, 2}, 3},
      // Missing numbers are 0: the second triangle is vertex data of index 0.
      {std::string(R"(<triangles count="2">)") + two + "<p>1 1 2 2 3 2 3</p></triangles>", {0, 1, 2, 3, 4, 4}, 5},
      // A strip of 4 triangles with 2 inputs reads 12 numbers.
      {std::string(R"(<tristrips count="4">)") + two + "<p>0 0 1 0 2 0 3 0 0 1 1 1 9 9</p></tristrips>",
       {0, 1, 2, 3, 4, 5}, 6},
  };
  for (const Case& c : cases) {
    TDaeImporter& importer = Import(GeometryWith(c.primitive));
    // Asserted rather than expected, since Front() is called on the list right after.
    ASSERT_EQ(importer.GetMeshes().Size(), 1u) << c.primitive;
    EXPECT_EQ(Indices(*importer.GetMeshes().Front()), c.indices) << c.primitive;
    EXPECT_EQ(importer.GetMeshes().Front()->GetVertexCount(), c.vertices) << c.primitive;
  }
}

TEST_F(GeometryTest, ColourOnlyVerticesAreLitVerticesThatStayOpaqueAndClamp) {
  TDaeImporter& importer = Import(ColladaData("colours.dae"));
  ASSERT_EQ(importer.GetMeshes().Size(), 2u);
  const TMesh& quad = MeshAt(importer, 0);
  // A mesh answers through one of its two vertex getters and gives null from the other, so code
  // that draws or edits vertices has to ask which kind it holds.
  ASSERT_TRUE(quad.GetLitVertices());
  EXPECT_FALSE(quad.GetVertices());
  ASSERT_EQ(quad.GetVertexCount(), 4);
  // The packed value has alpha in the top byte, then red, green and blue: 0xFFFF0000 is opaque
  // red. The alpha byte is 0xFF in all four.
  const uint32_t expected[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF007Fu};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(quad.GetLitVertices()[i].color.argb, expected[i]) << i;
  // Four components: the fourth is the alpha.
  const TMesh& rgba = MeshAt(importer, 1);
  EXPECT_EQ(rgba.GetLitVertices()[0].color.argb, 0x7FFFFF00u);

  // With a normal beside the colour, the colour is not used.
  TDaeImporter& both = Import(GeometryWith(R"(<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/>
      <input semantic="COLOR" source="#n" offset="0"/><input semantic="NORMAL" source="#n" offset="0"/><p>0 1 2</p></triangles>)"));
  // All three inputs sit at offset 0, so a tuple is a single number and 0 1 2 is a whole triangle.
  // Each number indexes position, colour and normal at once.
  ASSERT_EQ(both.GetMeshes().Size(), 1u);
  EXPECT_TRUE(both.GetMeshes().Front()->GetVertices());
  EXPECT_FALSE(both.GetMeshes().Front()->GetLitVertices());
}

TEST_F(GeometryTest, TheLowestTextureSetIsUsedAndAHigherNormalSetOnlyTakesItsPlace) {
  struct Case {
    const char* inputs;
    const char* p;
    float u0;  // vertex 0's u
  };
  // In the first case vertex 0 is tuple (0,3), and texture 3 has u 0.75. In the second it is
  // (0,3,1): set 1 sits at offset 1 and set 0 at offset 2, so texture 1 gives 0.25, where the
  // other set would give 0.75. In the third it is (0,2,2), and u 0.5 comes from the last number.
  const Case cases[] = {
      // Set 1 alone is used.
      {R"(<input semantic="VERTEX" source="#v" offset="0"/><input semantic="TEXCOORD" source="#t" offset="1" set="1"/>)",
       "0 3 1 3 2 3", 0.75f},
      // Sets 1 and 0: set 0 wins.
      {R"(<input semantic="VERTEX" source="#v" offset="0"/><input semantic="TEXCOORD" source="#t" offset="1" set="1"/>
          <input semantic="TEXCOORD" source="#t" offset="2" set="0"/>)",
       "0 3 1 1 3 1 2 3 1", 0.25f},
      // A NORMAL of set 1 is not used but takes its place in each tuple.
      {R"(<input semantic="VERTEX" source="#v" offset="0"/><input semantic="NORMAL" source="#n" offset="1" set="1"/>
          <input semantic="TEXCOORD" source="#t" offset="2"/>)",
       "0 2 2 1 2 2 2 2 2", 0.5f},
  };
  for (const Case& c : cases) {
    TDaeImporter& importer = Import(
        GeometryWith(std::string(R"(<triangles count="1">)") + c.inputs + "<p>" + c.p + "</p></triangles>"));
    ASSERT_EQ(importer.GetMeshes().Size(), 1u) << c.inputs;
    // Vertices are numbered by first appearance, so vertex 0 comes from the first tuple of the
    // list.
    const TVertex& v0 = importer.GetMeshes().Front()->GetVertices()[0];
    EXPECT_EQ(v0.u, c.u0) << c.inputs;
    // Normal 2 would be (0, 0, 3); none of these reads a normal.
    EXPECT_NE(v0.normal, TVec3(0, 0, 3)) << c.inputs;
  }
}

TEST_F(GeometryTest, ASecondContainerWithTheSameGeometryIdRegistersItWithAnUnderscore) {
  const std::string text = ColladaData("triangle.dae");
  std::shared_ptr<TContainerFile> first = Load("models/one.dae", text);
  std::shared_ptr<TContainerFile> second = Load("models/two.dae", text);
  std::shared_ptr<TContainerFile> third = Load("models/three.dae", text);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->GetLoadState(), kAssetLoaded);
  // FindMesh looks a mesh up by geometry id within one container, so the same name gives three
  // different meshes here.
  std::shared_ptr<TMesh> a = first->FindMesh("Triangle"), b = second->FindMesh("Triangle"),
                         c = third->FindMesh("Triangle");
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  // The manager's names are unique. A mesh whose name is taken gets an underscore added until the
  // name is free, so the third one ends with two, and which mesh gets the plain name depends on
  // load order.
  EXPECT_EQ(manager->FindAsset("Triangle"), a);
  EXPECT_EQ(manager->FindAsset("Triangle_"), b);
  EXPECT_EQ(manager->FindAsset("Triangle__"), c);
  // The container's name with the id in angle brackets finds the mesh without depending on load
  // order.
  EXPECT_EQ(manager->FindAsset("models/two<Triangle>"), b);
  // The underscore belongs to the registered name alone; the mesh itself still carries the
  // geometry's id.
  EXPECT_EQ(b->GetName(), TString("Triangle"));

  // Two <triangles> of one geometry: two meshes, both named after it.
  TDaeImporter& importer = Import(GeometryWith(std::string(R"(<triangles count="1">)") + kInputs +
                                               "<p>0 0 0 1 0 1 2 0 2</p></triangles>" + R"(<triangles count="1">)" +
                                               kInputs + "<p>1 0 0 2 0 1 3 0 2</p></triangles>"));
  // The same naming rule applies inside one document: the first mesh takes G and the second G_.
  ASSERT_EQ(importer.GetGeometryMeshes().at("G").size(), 2u);
  for (const auto& mesh : importer.GetMeshes()) EXPECT_EQ(mesh->GetName(), TString("G"));
  EXPECT_EQ(manager->FindAsset("G"), importer.GetMeshes().Front());
  EXPECT_EQ(manager->FindAsset("G_"), importer.GetMeshes().Items().back());
}

TEST_F(GeometryTest, ElementsThatWouldReadOutsideTheirListsAreLeftOutWithAWarning) {
  struct Case {
    const char* document;
    std::vector<const char*> warnings;
    size_t meshes;
  };
  const Case cases[] = {
      {"hostile/offset_outside.dae", {"<triangles> of \"G\": the TEXCOORD input's offset 7 lies outside its 3 inputs"}, 1},
      {"hostile/bad_sets.dae",
       {"<triangles> of \"G\": texture coordinate set -1 is not 0 to 7",
        "<triangles> of \"G\": texture coordinate set 2000000000 is not 0 to 7"},
       1},
      {"hostile/huge_counts.dae", {"<triangles count=\"2000000000\"> of \"G\" cannot be read"}, 0},
      {"hostile/negative_counts.dae",
       {"<float_array id=\"PA\"> has the count -1", "the accessor of <source id=\"P\"> has a negative count",
        "<triangles count=\"-1\"> of \"G\" cannot be read"},
       0},
      {"hostile/long_accessor.dae", {"the accessor of <source id=\"N\"> has a negative count, stride or offset"}, 1},
  };
  for (const Case& c : cases) {
    // The second argument is the container's name, which the warnings repeat with .dae added; the
    // prefix checked below depends on it.
    TDaeImporter& importer = Import(ColladaData(c.document), "models/hostile");
    EXPECT_EQ(importer.GetMeshes().Size(), c.meshes) << c.document;
    for (const char* warning : c.warnings)
      EXPECT_EQ(LogLines(std::string("Warning: Collada File models/hostile.dae: ") + warning), 1)
          << c.document << "\n" << LogText();
  }
  // An offset equal to the number of inputs is past the tuple's end too; the
  // positions' own takes the element with it.
  const struct {
    const char* primitive;
    const char* warning;
    size_t meshes;
  } offsets[] = {
      {R"(<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/>
          <input semantic="NORMAL" source="#n" offset="2"/><p>0 0 1 1 2 2</p></triangles>)",
       "the NORMAL input's offset 2 lies outside its 2 inputs; it is left out", 1},
      {R"(<triangles count="1"><input semantic="VERTEX" source="#v" offset="2"/>
          <input semantic="NORMAL" source="#n" offset="0"/><p>0 0 1 1 2 2</p></triangles>)",
       "the VERTEX input's offset 2 lies outside its 2 inputs; the element is left out", 0},
  };
  // Both elements have two inputs, so valid offsets are 0 and 1, and 2 would reach into the next
  // tuple. Losing a normal still leaves a mesh, but without positions there is nothing to build.
  for (const auto& c : offsets) {
    TDaeImporter& importer = Import(GeometryWith(c.primitive), "models/offsets");
    EXPECT_EQ(importer.GetMeshes().Size(), c.meshes) << c.warning;
    EXPECT_EQ(LogLines(std::string("Warning: Collada File models/offsets.dae: <triangles> of \"G\": ") + c.warning), 1)
        << LogText();
    if (c.meshes == 1) {
      // Taken two at a time, the numbers are (0,0) (1,1) (2,2), so vertex 1 is position 1 at x =
      // 10.
      EXPECT_EQ(importer.GetMeshes().Front()->GetVertices()[1].position, TVec3(10, 0, 0));
    }
  }
  // Indices past the accessor read zeros: the accessor of 30 elements holds 3.
  TDaeImporter& importer = Import(ColladaData("hostile/long_accessor.dae"));
  const TMesh& mesh = *importer.GetMeshes().Front();
  for (int i = 3; i < mesh.GetVertexCount(); ++i) EXPECT_EQ(mesh.GetVertices()[i].position, TVec3()) << i;
}

TEST_F(GeometryTest, AnElementOfMoreVerticesThanSixteenBitIndicesReachIsRefused) {
  // 65,537 distinct position indices in one triangle list (indices past the
  // accessor still make vertices of their own).
  std::string p;
  // The smallest multiple of three above 65536, the number of vertices that sixteen-bit indices 0
  // to 65535 can name; 21845 triangles would need just 65535.
  const int corners = 65538;
  // Each index is used once, so nothing welds. Welding compares indices and not the values behind
  // them, otherwise the many zero positions would collapse into one vertex.
  for (int i = 0; i < corners; ++i) p += std::to_string(i) + " ";
  TDaeImporter& importer = Import(GeometryWith(
      "<triangles count=\"" + std::to_string(corners / 3) +
          R"("><input semantic="VERTEX" source="#v" offset="0"/><p>)" + p + "</p></triangles>" +
          R"(<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>)"),
      "models/big");
  // One refused element makes the whole import count as failed, yet the small triangle after it is
  // still built. A caller therefore can't take a false result to mean that there are no meshes.
  EXPECT_FALSE(importer.Succeeded());
  EXPECT_EQ(importer.GetMeshes().Size(), 1u);
  EXPECT_EQ(LogLines("<triangles> of \"G\" welds into more than 65536 vertices"), 1) << LogText();
}

}  // namespace
