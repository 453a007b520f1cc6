// Visual scenes: material symbols bound to their targets, node ids on the
// entries, a model made without a skeleton, entries of another skeleton
// root left out, scenes without a <scene> making no model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/skeleton.h"
#include "core/render/effect3d.h"
#include "daefixture.h"

namespace {

using SceneTest = DaeTest;

// A triangle geometry "<id>" whose element's material symbol is "<symbol>".
std::string Geometry(const std::string& id, const std::string& symbol) {
  // Each inner id is built from the geometry's own, so "g" gives "g-p", "g-pa" and "g-v" and
  // several geometries fit in one document without their references clashing. The nine floats,
  // read three at a time, are the corners (0,0,0), (1,0,0) and (0,1,0). An empty symbol still
  // writes the attribute, as material="".
  return "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id +
         "-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#" + id +
         "-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
         "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source><vertices id=\"" + id +
         "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices><triangles material=\"" + symbol +
         "\" count=\"1\"><input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"0\"/><p>0 1 2</p></triangles>"
         "</mesh></geometry>";
}

// "m1" is the id of a material and also the symbol the geometries use in the first test. A binding
// that was ignored would therefore show up as blue instead of leaving the entry without an effect.
const char* kMaterials = R"(<library_effects>
  <effect id="red-effect"><profile_COMMON><technique><lambert><diffuse><color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>
  <effect id="blue-effect"><profile_COMMON><technique><lambert><diffuse><color>0 0 1 1</color></diffuse></lambert></technique></profile_COMMON></effect>
</library_effects>
<library_materials>
  <material id="red"><instance_effect url="#red-effect"/></material>
  <material id="m1"><instance_effect url="#blue-effect"/></material>
</library_materials>)";

// Four geometry instances lead to three entries, since the one with the url "#missing" adds none
// and the import still succeeds. The entries keep the document's order, and "g" appears twice with
// a different effect each time, so the effect belongs to the entry and not to the mesh.
TEST_F(SceneTest, InstancesBindTheirMaterialSymbolsAndNameTheirNodes) {
  const std::string text = Collada(std::string(kMaterials) + "<library_geometries>" + Geometry("g", "m1") +
                                   Geometry("h", "m1") + R"(</library_geometries>
    <library_visual_scenes><visual_scene id="S">
      <node id="n"><instance_geometry url="#g"><bind_material><technique_common>
        <instance_material symbol="other" target="#nothing"/><instance_material symbol="m1" target="#red"/>
      </technique_common></bind_material></instance_geometry></node>
      <node id="k"><instance_geometry url="#h"/><instance_geometry url="#g"/><instance_geometry url="#missing"/></node>
    </visual_scene></library_visual_scenes>
    <scene><instance_visual_scene url="#S"/></scene>)");
  TDaeImporter& importer = Import(text);
  EXPECT_TRUE(importer.Succeeded()) << LogText();
  ASSERT_EQ(importer.GetModels().Size(), 1u);
  TModel& model = *importer.GetModels().Front();
  EXPECT_EQ(model.GetName(), TString("S"));
  // The static_cast checks nothing at run time; it relies on the importer making its models as
  // TSkinnedModel even when no skeleton is involved.
  EXPECT_FALSE(static_cast<TSkinnedModel&>(model).GetSkeleton());
  struct Expected {
    const char* node;
    const char* mesh;
    TColor diffuse;  // of the effect; alpha 0 for none
  };
  // n's g binds m1 to red; k's instances keep the symbol m1, itself a material (blue).
  const Expected expected[] = {{"n", "g", TColor(1, 0, 0, 1)}, {"k", "h", TColor(0, 0, 1, 1)}, {"k", "g", TColor(0, 0, 1, 1)}};
  // This has to stop the test on a mismatch, because the loop below indexes the three expected
  // records by entry.
  ASSERT_EQ(model.GetMeshList().Size(), 3u);
  int i = 0;
  for (const TModel::TModelMeshData& data : model.GetMeshList()) {
    EXPECT_EQ(data.nodeName, TString(expected[i].node)) << i;
    EXPECT_EQ(data.mesh->GetName(), TString(expected[i].mesh)) << i;
    auto effect = std::dynamic_pointer_cast<T3dEffect>(data.effect);
    ASSERT_TRUE(effect) << i;
    EXPECT_EQ(effect->GetMaterial().diffuse, expected[i].diffuse) << i;
    ++i;
  }
}

// Each of the three endings leaves the import successful with its one mesh: no <scene> at all, a
// visual scene whose node instances nothing, and a url that names no visual scene followed by an
// empty <scene/>.
TEST_F(SceneTest, ScenesWithoutASceneElementOrMeshesMakeNoModel) {
  const std::string scenes = R"(<library_visual_scenes>
      <visual_scene id="S"><node id="n"><instance_geometry url="#g"/></node></visual_scene>
      <visual_scene id="Empty"><node id="e"/></visual_scene>
    </library_visual_scenes>)";
  const std::string geometry = "<library_geometries>" + Geometry("g", "") + "</library_geometries>";
  // The elements are spelled out as std::string so that the braced list has one type to deduce and
  // the loop can bind to it by reference.
  for (const std::string& scene : {std::string(), std::string(R"(<scene><instance_visual_scene url="#Empty"/></scene>)"),
                                   std::string(R"(<scene><instance_visual_scene url="#Nowhere"/></scene><scene/>)")}) {
    TDaeImporter& importer = Import(Collada(geometry + scenes + scene));
    EXPECT_TRUE(importer.Succeeded()) << scene;
    EXPECT_TRUE(importer.GetModels().IsEmpty()) << scene;
    EXPECT_EQ(importer.GetMeshes().Size(), 1u) << scene;
  }
  // Two <scene>s of one visual scene: two models.
  TDaeImporter& twice = Import(Collada(geometry + scenes + R"(<scene><instance_visual_scene url="#S"/></scene>
      <scene><instance_visual_scene url="#S"/></scene>)"));
  EXPECT_EQ(twice.GetModels().Size(), 2u);
}

TEST_F(SceneTest, EntriesOfAnotherSkeletonRootAreLeftOut) {
  // Two visual scenes of one id whose controllers have different roots:
  // their entries meet in one list, and the second root's are left out.
  std::string text = ColladaData("character.dae");
  // This scene repeats the id "Scene" and instances the same "#BodySkin", but its skeleton element
  // names "other-root".
  const std::string second = R"(<visual_scene id="Scene">
      <node id="other-root"><node id="other-joint"/></node>
      <node id="Second"><instance_controller url="#BodySkin"><skeleton>#other-root</skeleton></instance_controller></node>
    </visual_scene>)";
  // The search finds the first closing tag, so the addition lands behind the file's own scene.
  // Order matters here: the "hip" entries come first and decide the model's skeleton.
  text.insert(text.find("</library_visual_scenes>"), second);
  TDaeImporter& importer = Import(text, "models/two");
  ASSERT_EQ(importer.GetModels().Size(), 1u);
  TModel& model = *importer.GetModels().Front();
  std::vector<std::string> nodes;
  for (const TModel::TModelMeshData& data : model.GetMeshList()) nodes.emplace_back(data.nodeName.View());
  EXPECT_EQ(nodes, (std::vector<std::string>{"Prop", "Character", "Arm"}));
  EXPECT_EQ(static_cast<TSkinnedModel&>(model).GetSkeleton()->GetName(), TString("hip"));
  EXPECT_EQ(LogLines("a mesh of \"Scene\" is bound to the skeleton \"other-root\", not to the model's \"hip\""), 1)
      << LogText();
}

TEST_F(SceneTest, AControllerInstanceInASceneWithoutSkeletonsFindsNothing) {
  std::string text = ColladaData("character.dae");
  // Each pass cuts one element from its opening tag through its closing tag; 11 is the length of
  // "</skeleton>". The text shrinks every time, so the loop ends once no opening tag is left.
  for (size_t at; (at = text.find("<skeleton>")) != std::string::npos;)
    text.erase(at, text.find("</skeleton>", at) + 11 - at);
  TDaeImporter& importer = Import(text, "models/unrigged");
  ASSERT_EQ(importer.GetModels().Size(), 1u);
  TModel& model = *importer.GetModels().Front();
  // "Character" and "Arm" instance the controller and drop out without a skeleton to bind to,
  // which leaves one of the usual three entries.
  EXPECT_EQ(model.GetMeshList().Size(), 1u);  // the prop
  EXPECT_FALSE(static_cast<TSkinnedModel&>(model).GetSkeleton());
}

}  // namespace
