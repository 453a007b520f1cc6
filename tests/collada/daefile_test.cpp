// The .dae container and the import frame: texture folders, unit scales,
// refused documents and their log lines, load states, and items of a failed
// pass kept and registered.
#include <gtest/gtest.h>

#include "core/models/mesh.h"
#include "daefixture.h"

namespace {

using DaeFileTest = DaeTest;

// A complete geometry: three positions read through one accessor (count 3 times stride 3 uses all
// nine floats) and one triangle over them. It imports as a single mesh found under the id "Good",
// so a test can tell it apart from whatever else its document holds.
const char* kGoodTriangle = R"(<geometry id="Good"><mesh>
  <source id="gp"><float_array id="gpa" count="9">0 0 0 1 0 0 0 1 0</float_array>
    <technique_common><accessor source="#gpa" count="3" stride="3">
      <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
  <vertices id="gv"><input semantic="POSITION" source="#gp"/></vertices>
  <triangles count="1"><input semantic="VERTEX" source="#gv" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry>)";

// The last part of the base name gives way to "textures" and the folders before it stay, so
// "a/b/ship" gives "a/b/textures". A base without a slash, the empty one included, gives plain
// "textures".
TEST_F(DaeFileTest, TheTextureFolderSitsBesideTheContainersFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"models/hero", "models/textures"}, {"hero", "textures"}, {"a/b/ship", "a/b/textures"}, {"", "textures"}};
  for (const auto& [base, folder] : cases) EXPECT_EQ(Import(Collada(""), base).GetTextureFolder(), TString(folder));
  // Options and item parts are not part of the base name.
  EXPECT_EQ(TDaeFile("models/hero.dae?x=1").GetBaseName(), TString("models/hero"));
}

TEST_F(DaeFileTest, OnlyAFiniteMeterAboveZeroScalesTheDocument) {
  // Exponent notation counts as a number. Zero, negative, non-finite and unreadable values, like a
  // missing attribute, unit or asset, leave the scale at 1, so a bad header can't collapse or
  // mirror the geometry.
  const std::pair<const char*, float> cases[] = {
      {R"(<asset><unit meter="0.01"/></asset>)", 0.01f}, {R"(<asset><unit meter="1e-3"/></asset>)", 0.001f},
      {R"(<asset><unit meter="0"/></asset>)", 1},         {R"(<asset><unit meter="-2"/></asset>)", 1},
      {R"(<asset><unit meter="nan"/></asset>)", 1},       {R"(<asset><unit meter="inf"/></asset>)", 1},
      {R"(<asset><unit meter="many"/></asset>)", 1},      {R"(<asset><unit/></asset>)", 1},
      {R"(<asset/>)", 1},                                 {"", 1}};
  // The comparison is exact, so the parsed value has to round to the same float as the literal.
  for (const auto& [asset, scale] : cases) EXPECT_EQ(Import(Collada(asset)).GetUnitScale(), scale) << asset;
}

TEST_F(DaeFileTest, RefusedDocumentsFailWithTheirOneLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* line;  // null: nothing logged
  };
  // Every tag is closed, so this text is well-formed and only its depth of 300 nested nodes can
  // get it refused.
  std::string deep = "<COLLADA>";
  for (int i = 0; i < 300; ++i) deep += "<node>";
  for (int i = 0; i < 300; ++i) deep += "</node>";
  deep += "</COLLADA>";
  // Each text fails at a different check. The root's name is matched by case, and white space with
  // a comment doesn't count as a root. In the last one, byte E9 opens a three-byte UTF-8 sequence
  // but is followed by "<", which can't continue it.
  const Case cases[] = {
      {"models/low.dae", "<collada/>", "ERROR: Collada File models/low.dae missing 'COLLADA' element."},
      {"models/empty.dae", "", "ERROR: Collada File models/empty.dae has no root element."},
      {"models/blank.dae", "  \n<!-- nothing -->\n", "ERROR: Collada File models/blank.dae has no root element."},
      {"models/cut.dae", "<COLLADA><library_geometries>", "ERROR: Collada File models/cut.dae is not well-formed XML"},
      {"models/deep.dae", deep, "ERROR: Collada File models/deep.dae cannot be read: "},
      {"models/latin.dae", "<COLLADA><asset>caf\xE9</asset></COLLADA>",
       "ERROR: Collada File models/latin.dae cannot be read: a UTF-8 sequence"},
  };
  for (const Case& c : cases) {
    std::shared_ptr<TContainerFile> container = Load(c.name, c.text);
    ASSERT_TRUE(container) << c.name;
    EXPECT_EQ(container->GetClassName(), TString("TDaeFile"));
    EXPECT_EQ(container->GetLoadState(), kAssetFailed) << c.name;
    EXPECT_TRUE(container->GetMeshes().IsEmpty()) << c.name;
    // The first count wants the exact reason, the second wants no further line about the same
    // file. The log keeps growing through the loop, so each case needs a file name of its own.
    EXPECT_EQ(LogLines(c.line), 1) << c.name << "\n" << LogText();
    EXPECT_EQ(LogLines(std::string("Collada File ") + c.name), 1) << LogText();
  }
  // A file that is not there fails without a line.
  std::shared_ptr<TContainerFile> missing = TContainerFile::Get("models/missing.dae", true);
  // A container comes back even when there is no file; the failure shows only in its load state.
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->GetLoadState(), kAssetFailed);
  EXPECT_EQ(LogLines("models/missing.dae"), 0) << LogText();
}

TEST_F(DaeFileTest, AFailedPassEndsInStateTwoWithWhatItBuiltRegistered) {
  // The second geometry's triangles have no <p>: no mesh, and the pass fails.
  const std::string text = Collada(std::string("<library_geometries>") + kGoodTriangle +
                                   R"(<geometry id="Bad"><mesh><triangles count="1"/></mesh></geometry>)" +
                                   "</library_geometries>");
  std::shared_ptr<TContainerFile> container = Load("models/mixed.dae", text);
  ASSERT_TRUE(container);
  // Unlike a refused document, which ends in the same state with no meshes, this one keeps the
  // mesh that was built.
  EXPECT_EQ(container->GetLoadState(), kAssetFailed);
  ASSERT_EQ(container->GetMeshes().Size(), 1u);
  std::shared_ptr<TMesh> good = container->FindMesh("Good");
  ASSERT_TRUE(good);
  // The mesh is registered twice: under the container's base name, without ".dae", plus the item
  // in angle brackets, and under its bare id.
  EXPECT_EQ(manager->FindAsset("models/mixed<Good>"), good);
  EXPECT_EQ(manager->FindAsset("Good"), good);
  // Those words begin the lines for refused documents; a geometry that fails to build must not log
  // one.
  EXPECT_EQ(LogLines("Collada File"), 0) << LogText();

  // Loading again changes nothing and answers how it went.
  EXPECT_FALSE(container->Load());
  // Still one mesh, so the second call didn't import the document again.
  EXPECT_EQ(container->GetMeshes().Size(), 1u);
}

TEST_F(DaeFileTest, GeometryWithoutASceneLoadsMeshesAndNoModelThroughEitherRoad) {
  const std::string text = Collada(std::string("<library_geometries>") + kGoodTriangle + "</library_geometries>");
  Put("models/plain.dae", text);
  // Queued through the asset manager's kind, then found by item name.
  std::shared_ptr<TAsset> asset = manager->LoadAsset("models/plain.dae", false, false);
  ASSERT_TRUE(asset);
  std::shared_ptr<TContainerFile> container = TContainerFile::Get("models/plain.dae", false);
  // Both calls must give the same object, or the file would be loaded twice.
  ASSERT_EQ(container, asset);
  EXPECT_EQ(container->GetMeshes().Size(), 1u);  // waits for the load
  // Checked after the meshes were asked for, since that call is what makes sure the load has
  // ended.
  EXPECT_EQ(container->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(container->GetModels().IsEmpty());
  EXPECT_TRUE(container->GetCameras().IsEmpty());
  EXPECT_TRUE(container->GetAnimations().IsEmpty());
  // Here the item name carries the container's full file name, extension included, and must lead
  // to the mesh already loaded.
  EXPECT_EQ(manager->LoadAsset("models/plain.dae<Good>", false, false), container->FindMesh("Good"));
  // The counterpart of the failed pass: loading again after a success answers true.
  EXPECT_TRUE(container->Load());
}

}  // namespace
