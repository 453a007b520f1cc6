// Hostile Collada documents loaded at once through TContainerFile::Get on
// the loader thread: counts that are huge or negative, an input offset past
// its tuple, texture sets out of range, an accessor longer than its array, a
// name token longer than names may be, missing parts, and elements nested
// 5,000 deep. Each loads without a crash into its state, with the line that
// names what was refused.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "collada/daefile.h"
#include "collada/daeimporter.h"
#include "core/models/mesh.h"
#include "core/models/modelfixture.h"
#include "core/render/effect3d.h"
#include "support/joined.h"
#include "support/readfile.h"

namespace {

class HostileDocumentTest : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    RegisterColladaContainers();
  }

  // The document under models/, loaded before this returns.
  std::shared_ptr<TContainerFile> Load(const std::string& name, const std::string& bytes) {
    return TContainerFile::Get(Put("models/" + name, bytes), true);
  }
};

std::string HostileDocument(const std::string& file) {
  return ReadWholeFile(Joined({QZ_COLLADA_DATA "/hostile/", file}));
}

// Nodes inside nodes, each level on a line of its own.
std::string NestedDocument(int depth) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\">\n"
      "<library_visual_scenes><visual_scene id=\"S\">\n";
  for (int i = 0; i < depth; ++i) text += "<node id=\"n" + std::to_string(i) + "\">\n";
  for (int i = 0; i < depth; ++i) text += "</node>\n";
  return text + "</visual_scene></library_visual_scenes>\n</COLLADA>\n";
}

struct Case {
  const char* file;
  int32_t state;
  int meshes;
  // Lines of the log that must be there, each once, after
  // "Warning: Collada File models/<file>: ".
  std::vector<std::string> warnings;
};

TEST_F(HostileDocumentTest, EveryHostileDocumentLoadsIntoItsStateNamingWhatWasRefused) {
  const Case cases[] = {
      {"bad_sets.dae",
       kAssetLoaded,
       1,
       {"<triangles> of \"G\": texture coordinate set -1 is not 0 to 7; it is left out",
        "<triangles> of \"G\": texture coordinate set 2000000000 is not 0 to 7; it is left out"}},
      {"huge_counts.dae",
       kAssetFailed,
       0,
       {"float_array holds 16777225 of its 2000000000 values; the rest read as 0",
        "<triangles count=\"2000000000\"> of \"G\" cannot be read; it is left out"}},
      {"long_accessor.dae",
       kAssetFailed,
       1,
       {"the accessor of <source id=\"N\"> has a negative count, stride or offset; it is left out"}},
      {"long_name.dae", kAssetLoaded, 1, {}},
      {"missing_parts.dae", kAssetFailed, 2, {}},
      {"negative_counts.dae",
       kAssetFailed,
       0,
       {"<float_array id=\"PA\"> has the count -1; it is read as empty",
        "the accessor of <source id=\"P\"> has a negative count, stride or offset; it is left out",
        "<triangles count=\"-1\"> of \"G\" cannot be read; it is left out"}},
      {"offset_outside.dae",
       kAssetLoaded,
       1,
       {"<triangles> of \"G\": the TEXCOORD input's offset 7 lies outside its 3 inputs; it is left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = HostileDocument(c.file);
    ASSERT_FALSE(bytes.empty());
    InitLog(Path(std::string(c.file) + ".log").c_str());
    std::shared_ptr<TContainerFile> container = Load(c.file, bytes);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetClassName(), TString("TDaeFile"));
    EXPECT_EQ(container->GetLoadState(), c.state);
    EXPECT_EQ(container->GetMeshes().Size(), size_t(c.meshes));
    const std::string prefix = "Warning: Collada File models/" + std::string(c.file) + ": ";
    for (const std::string& warning : c.warnings) EXPECT_EQ(LogLines(prefix + warning + "\n"), 1) << LogText();
    EXPECT_EQ(LogLines("Warning:"), int(c.warnings.size())) << LogText();
    EXPECT_EQ(LogLines("ERROR"), 0) << LogText();
    // What was built is drawable: every index reaches a vertex.
    for (const std::shared_ptr<TMesh>& mesh : container->GetMeshes())
      for (int i = 0; i < mesh->GetIndexCount(); ++i) EXPECT_LT(mesh->GetIndices()[i], mesh->GetVertexCount());
  }
}

TEST_F(HostileDocumentTest, NestingFiveThousandDeepIsRefusedUnparsed) {
  std::shared_ptr<TContainerFile> container = Load("deep.dae", NestedDocument(5000));
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetLoadState(), kAssetFailed);
  EXPECT_TRUE(container->GetMeshes().IsEmpty());
  EXPECT_TRUE(container->GetModels().IsEmpty());
  EXPECT_EQ(LogLines("ERROR: Collada File models/deep.dae cannot be read: elements are nested too deeply.\n"), 1)
      << LogText();
  EXPECT_EQ(LogLines("ERROR"), 1) << LogText();

  // The same nodes at a depth the parser may go load.
  InitLog(Path("shallow.log").c_str());
  container = Load("shallow.dae", NestedDocument(200));
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(LogLines("ERROR"), 0) << LogText();
}

TEST_F(HostileDocumentTest, TheMaterialPassSkipsEachMissingPartWithAWarning) {
  // The container reads no materials until scenes place meshes; the
  // importer's own lookup reads them.
  TiXmlDocument document;
  document.Parse(HostileDocument("missing_parts.dae").c_str(), nullptr, TIXML_ENCODING_UTF8);
  ASSERT_TRUE(document.RootElement());
  TDaeImporter importer("models/missing_parts.dae");
  importer.Load("models/missing_parts", *document.RootElement());
  InitLog(Path("materials.log").c_str());
  std::shared_ptr<T3dEffect> effect;
  EXPECT_TRUE(importer.ReadMaterialLibraries(effect, "M"));
  EXPECT_FALSE(effect);
  EXPECT_TRUE(importer.GetEffects().empty());
  const std::string prefix = "Warning: Collada File models/missing_parts.dae: ";
  for (const char* warning :
       {"surface \"s\" has no <init_from>; it is left out", "sampler \"t\" has no <source>; it is left out",
        "effect \"E\" has no <technique> with lambert, constant, phong or blinn shading; it is "
        "left out",
        "material \"M\" has no <instance_effect>; it is left out"})
    EXPECT_EQ(LogLines(prefix + warning + "\n"), 1) << LogText();
  EXPECT_EQ(LogLines("Warning:"), 4) << LogText();
}

}  // namespace
