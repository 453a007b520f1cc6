// Models from model files: entries that name no mesh of the file left out in
// order, drawing with the world matrix set and put back, skinned models posed
// by their playing animations, meshes hung from bone nodes, models without a
// skeleton, finding entries, transforms, saving and loading back.
#include "core/models/model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/models/mesh.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "core/proto/p3dfile.pb.h"
#include "core/render/effect.h"
#include "modelfixture.h"
#include "support/p3dfixtures.h"

namespace {

// An entry of the model message with a plain effect of its own, so that the
// renderer batches its vertices and draws each entry apart.
VxProtoBuf::Model_MeshData& AddEntry(VxProtoBuf::Model& model, const std::string& mesh, const std::string& node = "") {
  // The new entry belongs to the model message; the reference returned lets a caller change it
  // further.
  VxProtoBuf::Model_MeshData& data = *model.add_meshes();
  data.set_mesh_name(mesh);
  // Without a node the field is left unset instead of written as an empty string, as a file that
  // never mentions a node would have it.
  if (!node.empty()) data.set_node_name(node);
  // Asking protobuf for the mutable submessage is enough to make it present, so the entry has an
  // effect although no field of it is filled in.
  data.mutable_effect()->mutable_abstract_effect();
  return data;
}

// The figure's model with only the entries given.
VxProtoBuf::P3dFile FigureWith(const std::vector<std::pair<std::string, std::string>>& entries) {
  VxProtoBuf::P3dFile file = FigureFile();
  VxProtoBuf::Model& model = *file.mutable_models(0);
  // Drops the entries alone; the model keeps its skeleton and the file its meshes and animations,
  // for the new entries to name.
  model.clear_meshes();
  for (const auto& [mesh, node] : entries) AddEntry(model, mesh, node);
  return file;
}

// Names in list order, copied into strings so that a whole list can be compared at once.
std::vector<std::string> EntryNames(TModel& model) {
  std::vector<std::string> names;
  for (const TModelMeshData& entry : model.GetMeshList()) names.emplace_back(entry.mesh->GetName().View());
  return names;
}

// The unit cube's corners in the order its indices draw them, moved by t.
std::vector<TVec3> CubePoints(const TVec3& t) {
  VxProtoBuf::P3dFile file;
  const VxProtoBuf::Mesh& cube = AddCube(file, "Cube");
  std::vector<TVec3> points;
  for (uint32_t index : cube.indices()) {
    // The indices are unsigned in the message, but protobuf's accessor takes an int.
    const VxProtoBuf::Vec3& p = cube.vertices(int(index)).position();
    points.emplace_back(p.x() + t.x, p.y() + t.y, p.z() + t.z);
  }
  return points;
}

// The size check leaves this helper alone, not the test that called it; it keeps the loop from
// reading past the shorter list. The tolerance allows for points that went through matrices and
// blending.
void ExpectNear(const std::vector<TVec3>& actual, const std::vector<TVec3>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f) << "point " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f) << "point " << i;
    EXPECT_NEAR(actual[i].z, expected[i].z, 1e-5f) << "point " << i;
  }
}

// Tests load a file first, which fills container, and then draw with Playing or with none. Playing
// takes its animations from container, so it cannot come before the load.
class ModelTest : public ModelFileTest {
 protected:
  // Null when the file has no model "Figure", so callers assert on the result. The file stays in
  // container, where tests find its other models and meshes; a second call replaces it.
  std::shared_ptr<TModel> LoadFigure(const VxProtoBuf::P3dFile& file, const std::string& name = "models/hero.p3d") {
    container = Load(name, file);
    EXPECT_EQ(container->GetLoadState(), kAssetLoaded);
    return container->FindModel("Figure");
  }
  // The file's animations started at 0 on the clock, at the time given.
  TQzLinkList<std::shared_ptr<TAnimationInstance>> Playing(uint32_t ms) {
    // The instances have to be made while the clock stands at 0 and the clock moved afterwards.
    // Made after the move they would start at ms and show the beginning of the animation.
    clock->SetTime(0);
    TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
    for (const auto& animation : container->GetAnimations())
      playing.PushBack(std::make_shared<TAnimationInstance>(animation, clock));
    clock->SetTime(ms);
    return playing;
  }

  std::shared_ptr<TContainerFile> container;
  std::shared_ptr<TClock> clock = TClock::Create();
  // For draws without animations, where the bones stand at rest.
  const TQzLinkList<std::shared_ptr<TAnimationInstance>> none;
};

TEST_F(ModelTest, EntriesNamingNoMeshOfTheFileAreLeftOutInOrder) {
  // "Nope" names nothing and "cube" differs from "Cube" by case, so both drop out and the other
  // four close up without gaps.
  std::shared_ptr<TModel> model =
      LoadFigure(FigureWith({{"Cube", ""}, {"Nope", ""}, {"Panel", ""}, {"cube", ""}, {"Arm", ""}, {"ArmMesh", ""}}));
  ASSERT_TRUE(model);
  EXPECT_EQ(EntryNames(*model), (std::vector<std::string>{"Cube", "Panel", "Arm", "ArmMesh"}));

  Draw3d([&] { model->Draw(model->GetMeshList(), none, TMat4()); });
  // One draw for each entry kept, which works because each has an effect of its own.
  ASSERT_EQ(backend->drawn3d.size(), 4u);
  ExpectNear(backend->drawn3d[0].points, CubePoints({}));
  EXPECT_EQ(backend->drawn3d[1].format, kVertexFormatLit);
  EXPECT_EQ(backend->drawn3d[2].points.size(), 6u);

  // The entries drawn are those handed over, not the model's own.
  TModel::TMeshList panelOnly;
  // A list of one entry, copied from the model's own, which still has all four.
  panelOnly.PushBack(*model->FindMesh("Panel"));
  backend->drawn3d.clear();
  Draw3d([&] { model->Draw(panelOnly, none, TMat4()); });
  ASSERT_EQ(backend->drawn3d.size(), 1u);
  EXPECT_EQ(backend->drawn3d[0].format, kVertexFormatLit);
}

TEST_F(ModelTest, DrawingSetsTheWorldMatrixAndPutsItBack) {
  VxProtoBuf::P3dFile file = FigureWith({{"Cube", ""}, {"Arm", ""}});
  *file.add_models() = file.models(0);
  // A copy of the figure that loses its skeleton, so that models with and without bones both go
  // through the checks below.
  file.mutable_models(1)->set_name("Unskinned");
  file.mutable_models(1)->clear_skeleton();
  container = Load("models/hero.p3d", file);
  for (const char* name : {"Figure", "Unskinned"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<TModel> model = container->FindModel(name);
    ASSERT_TRUE(model);
    backend->drawn3d.clear();
    // Two different matrices, neither of them the identity: a draw that left its own matrix set,
    // or reset it to the identity, would fail the check after it.
    const TMat4 before = RowTranslation({7, 0, 0}), world = RowTranslation({0, 0, 5});
    Draw3d([&] {
      renderer->SetWorldMatrix(before);
      // At 0 ms the animations are at their start.
      model->Draw(model->GetMeshList(), Playing(0), world);
      // Looked at inside the callback, straight after the model's draw and before Draw3d ends.
      EXPECT_EQ(renderer->GetWorldMatrix(), before);
    });
    ASSERT_EQ(backend->drawn3d.size(), 2u);
    for (const DrawnVertices& drawn : backend->drawn3d) EXPECT_EQ(drawn.world, world);
    // The points are recorded in world space, so the cube is expected already moved five up z.
    ExpectNear(backend->drawn3d[0].points, CubePoints({0, 0, 5}));
  }
}

TEST_F(ModelTest, AMeshHungFromABoneNodeDrawsInTheBonesSpace) {
  // The same cube three ways: on a node of a bone, on a node no bone has, and on none. Differences
  // between the draws can then come from the node alone.
  std::shared_ptr<TModel> model = LoadFigure(FigureWith({{"Cube", "ElbowNode"}, {"Cube", "Elsewhere"}, {"Cube", ""}}));
  ASSERT_TRUE(model);
  const TMat4 world = RowTranslation({10, 0, 0});
  Draw3d([&] {
    model->Draw(model->GetMeshList(), none, world);
    // The identity was in place before the draw and has to be back after it, although the first
    // entry was drawn with a matrix of its own.
    EXPECT_EQ(renderer->GetWorldMatrix(), TMat4());
  });
  ASSERT_EQ(backend->drawn3d.size(), 3u);
  // At rest the elbow sits one up from the root.
  EXPECT_EQ(backend->drawn3d[0].world, RowTranslation({10, 1, 0}));
  // 10 along x from the world matrix and 1 along y from the elbow.
  ExpectNear(backend->drawn3d[0].points, CubePoints({10, 1, 0}));
  // A node no bone has, and none: unattached.
  for (int i : {1, 2}) {
    EXPECT_EQ(backend->drawn3d[i].world, world);
    ExpectNear(backend->drawn3d[i].points, CubePoints({10, 0, 0}));
  }

  // At the end of the wave the elbow has turned a quarter about z, (x, y)
  // to (y, -x), and moved to (1, 1, 0).
  backend->drawn3d.clear();
  // 2000 ms is the end of the wave.
  Draw3d([&] { model->Draw(model->GetMeshList(), Playing(2000), world); });
  ASSERT_EQ(backend->drawn3d.size(), 3u);
  std::vector<TVec3> turned;
  // First the elbow's turn and move, then the world's 10 along x: (x, y) goes to (y + 1 + 10, 1 -
  // x). The point (1, 0, 0) ends at (11, 0, 0).
  for (const TVec3& p : CubePoints({})) turned.emplace_back(p.y + 11, 1 - p.x, p.z);
  ExpectNear(backend->drawn3d[0].points, turned);
  // The cube without a node stays where it was: the pose moves skins and hung meshes, not the rest
  // of the model.
  ExpectNear(backend->drawn3d[2].points, CubePoints({10, 0, 0}));
}

TEST_F(ModelTest, ASkinnedModelIsPosedByItsPlayingAnimationsAtEveryDraw) {
  std::shared_ptr<TModel> model = LoadFigure(FigureWith({{"Arm", ""}}));
  ASSERT_TRUE(model);
  const std::vector<TVec3> rest = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  // The first two points stay with the root and the last two follow the elbow. The middle two lie
  // halfway between both: (0, 1, 0) stays put by the root and goes to (1, 1, 0) by the elbow,
  // which blends to (0.5, 1, 0).
  const std::vector<TVec3> waved = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {1, 0.5f, 0}, {2, 1, 0}, {2, 0, 0}};
  // Out, back and out again: were a pose built on the one before it and not on the bind pose, the
  // second or third draw would be off.
  for (uint32_t ms : {2000u, 0u, 2000u}) {
    SCOPED_TRACE(ms);
    backend->drawn3d.clear();
    Draw3d([&] { model->Draw(model->GetMeshList(), Playing(ms), TMat4()); });
    ASSERT_EQ(backend->drawn3d.size(), 1u);
    ExpectNear(backend->drawn3d[0].points, ms ? waved : rest);
  }
  // Without animations the bones go back to their binds.
  backend->drawn3d.clear();
  // The draw before left the bones waved, so an empty list has to reset the pose and not just
  // leave it alone.
  Draw3d([&] { model->Draw(model->GetMeshList(), none, TMat4()); });
  ASSERT_EQ(backend->drawn3d.size(), 1u);
  ExpectNear(backend->drawn3d[0].points, rest);
}

TEST_F(ModelTest, ASkinDeformsOnceForEachPoseHoweverManyEntriesDrawIt) {
  // The arm three times in "Figure" (once hung from the elbow), once in
  // "Other", and the panel in both.
  VxProtoBuf::P3dFile file = FigureWith({{"Arm", ""}, {"Arm", "ElbowNode"}, {"Panel", ""}, {"Arm", ""}});
  *file.add_models() = file.models(0);
  VxProtoBuf::Model& other = *file.mutable_models(1);
  other.set_name("Other");
  other.clear_meshes();
  AddEntry(other, "Arm");
  AddEntry(other, "Panel");
  // Has to come before the two lookups below, since it is what fills container.
  std::shared_ptr<TModel> figure = LoadFigure(file);
  std::shared_ptr<TModel> second = container->FindModel("Other");
  // Both models draw this one skin object, so each has to deform it anew for its own pose. The
  // cast gives access to the deformation count, which belongs to skins.
  auto arm = std::dynamic_pointer_cast<TSkinMesh>(container->FindMesh("Arm"));
  ASSERT_TRUE(figure && second && arm);
  const std::vector<TVec3> rest = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  const std::vector<TVec3> waved = {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {1, 0.5f, 0}, {2, 1, 0}, {2, 0, 0}};

  // Each draw poses its model anew: one deformation a draw of a model,
  // whichever model drew the skin last.
  const uint64_t start = arm->GetDeformCount();
  // A second frame with the same poses: the skin was last deformed for "Other", so the figure has
  // to deform it again.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    backend->drawn3d.clear();
    Draw3d([&] {
      figure->Draw(figure->GetMeshList(), Playing(2000), TMat4());
      second->Draw(second->GetMeshList(), none, TMat4());
    });
    // Two a frame, one for each model, although the figure draws the arm three times: 2 after the
    // first frame and 4 after the second.
    EXPECT_EQ(arm->GetDeformCount() - start, 2u * (frame + 1));
    // Four entries from "Figure" and two from "Other". Arms are at 0, 1, 3 and 4, panels at 2 and
    // 5.
    ASSERT_EQ(backend->drawn3d.size(), 6u);
    // "Other" puts the same skin back at rest within the same Draw3d, so the renderer has to have
    // taken the waved vertices before that.
    ExpectNear(backend->drawn3d[0].points, waved);
    ExpectNear(backend->drawn3d[3].points, waved);
    ExpectNear(backend->drawn3d[4].points, rest);
  }
  // The entry hung from the elbow is the waved arm in the elbow's space:
  // turned a quarter, (x, y) to (y, -x), and moved to (1, 1, 0).
  std::vector<TVec3> hung;
  // Applied on top of the wave the skin already has: the last waved point (2, 0, 0) goes to (1,
  // -1, 0).
  for (const TVec3& p : waved) hung.emplace_back(p.y + 1, 1 - p.x, p.z);
  ExpectNear(backend->drawn3d[1].points, hung);

  // A draw of the entries of one pose twice over deforms once.
  backend->drawn3d.clear();
  TModel::TMeshList arms;
  // The same entry ten times over, all with one effect.
  for (int i = 0; i < 10; ++i) arms.PushBack(*figure->FindMesh("Arm"));
  const uint64_t before = arm->GetDeformCount();
  Draw3d([&] { figure->Draw(arms, none, TMat4()); });
  // The pose is set once for the whole call, and the nine later entries reuse the vertices
  // deformed for the first.
  EXPECT_EQ(arm->GetDeformCount() - before, 1u);
  std::vector<TVec3> tenTimes;
  for (int i = 0; i < 10; ++i) tenTimes.insert(tenTimes.end(), rest.begin(), rest.end());
  // Compared as one run of 60 points, so that it does not matter in how many draws the renderer
  // delivers them.
  ExpectNear(backend->Points(), tenTimes);
}

TEST_F(ModelTest, AModelWithoutASkeletonLoadsAndDrawsUnposed) {
  VxProtoBuf::P3dFile file = FigureWith({{"Cube", "ElbowNode"}, {"Arm", ""}});
  // Without bones "ElbowNode" can match nothing, and the arm has nothing to deform it.
  file.mutable_models(0)->clear_skeleton();
  std::shared_ptr<TModel> model = LoadFigure(file);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->GetClassName(), TString("TSkinnedModel"));
  // The class is still that of a skinned model, so code that has one must be ready for a null
  // skeleton.
  EXPECT_FALSE(std::static_pointer_cast<TSkinnedModel>(model)->GetSkeleton());
  EXPECT_EQ(EntryNames(*model), (std::vector<std::string>{"Cube", "Arm"}));
  // Animations are handed over on purpose: with no bones to pose they must have no effect, and
  // both entries just move three up by the world matrix.
  Draw3d([&] { model->Draw(model->GetMeshList(), Playing(2000), RowTranslation({0, 3, 0})); });
  ASSERT_EQ(backend->drawn3d.size(), 2u);
  ExpectNear(backend->drawn3d[0].points, CubePoints({0, 3, 0}));
  // The skin was never deformed: its bind pose.
  ExpectNear(backend->drawn3d[1].points, {{0, 3, 0}, {1, 3, 0}, {0, 4, 0}, {1, 4, 0}, {0, 5, 0}, {1, 5, 0}});
}

TEST_F(ModelTest, ModelsAreSkinnedModelsRegisteredUnderTheirItemNames) {
  std::shared_ptr<TModel> model = LoadFigure(FigureFile());
  ASSERT_TRUE(model);
  // The item name is the file's name without its extension, with the model's name in angle
  // brackets.
  EXPECT_EQ(manager->FindAsset("models/hero<Figure>"), model);
  // The model's own class and those above it, each of which has to answer to its id; a mesh's id
  // is no part of that chain.
  for (TClassId kind : {TSkinnedModel::ClassId(), TModelImpl::ClassId(), TModel::ClassId(), TAsset::ClassId()}) {
    EXPECT_TRUE(model->IsKindOf(kind));
    EXPECT_TRUE(model->CheckKindOf(kind));
  }
  EXPECT_FALSE(model->IsKindOf(TMesh::ClassId()));
  EXPECT_EQ(model->GetLoadState(), kAssetLoaded);
  // The model was loaded along with its file, so a further call simply succeeds.
  EXPECT_TRUE(model->Load());
}

TEST_F(ModelTest, FindMeshComparesTheMeshsOwnName) {
  std::shared_ptr<TModel> model = LoadFigure(FigureWith({{"Cube", ""}, {"Cube", "ElbowNode"}, {"Arm", ""}}));
  ASSERT_TRUE(model);
  // A pointer to the entry in the model's own list, not a copy, as the address comparison below
  // shows.
  TModelMeshData* cube = model->FindMesh("Cube");
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube, &model->GetMeshList().Front()) << "the first of two";
  // Of the two cube entries the first has no node and the second hangs from the elbow, which
  // confirms which one was found.
  EXPECT_TRUE(cube->nodeName.IsEmpty());
  ASSERT_TRUE(model->FindMesh("Arm"));
  // The registered item name, another case, a mesh of the file that no entry here names, and the
  // empty name: none of them matches.
  for (const char* miss : {"models/hero<Cube>", "cube", "ArmMesh", ""}) EXPECT_FALSE(model->FindMesh(miss)) << miss;
}

TEST_F(ModelTest, TheTransformIsKeptAsReadAndGetMatrixAnswersTheIdentity) {
  VxProtoBuf::P3dFile file = FigureFile();
  *file.add_models() = file.models(0);
  file.mutable_models(1)->set_name("Placed");
  // Sixteen different values, so that a swapped or transposed element would show.
  const TMat4 placed(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  SetMat4(*file.mutable_models(1)->mutable_transform(), placed);
  container = Load("models/hero.p3d", file);
  const TMat4 zeros(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The test sets no transform on this model, and it reads as all zeros and not as the identity.
  // Multiplying by it unchecked would collapse each point to nothing.
  EXPECT_EQ(container->FindModel("Figure")->GetTransform(), zeros);
  EXPECT_EQ(container->FindModel("Placed")->GetTransform(), placed);
  // Neither the node nor the time has a say: a real bone node at 1.5 and an empty name at -1 both
  // give the identity, not the elbow's place.
  EXPECT_EQ(container->FindModel("Placed")->GetMatrix("ElbowNode", 1.5f), TMat4());
  EXPECT_EQ(container->FindModel("Figure")->GetMatrix("", -1), TMat4());
}

TEST_F(ModelTest, AModelKeepsACopyOfTheSkeletonItIsGiven) {
  auto skeleton = std::make_shared<TSkeleton>(
      "Rig", std::vector<TBone>{TBone("root", "RootNode", -1, TMat4()),
                                TBone("elbow", "ElbowNode", 0, TranslationMatrix({0, 1, 0}))});
  TSkinnedModel model("Figure", skeleton, {}, TMat4());
  ASSERT_TRUE(model.GetSkeleton());
  EXPECT_NE(model.GetSkeleton(), skeleton);
  // Moves the elbow of the model's copy to (5, 0, 0); UpdatePose then has to run before the pose
  // matrices show it.
  model.GetSkeleton()->GetBone(1).SetLocalPose(TQuat(0, 0, 0, 1), TVec3(5, 0, 0), TVec3(1, 1, 1));
  model.GetSkeleton()->UpdatePose();
  // The skeleton handed in still has its elbow one up. Were it shared, posing one model would move
  // the others built from it.
  EXPECT_EQ(skeleton->GetBone(1).GetPoseMatrix(), TranslationMatrix({0, 1, 0}));
  EXPECT_EQ(model.GetLoadState(), kAssetLoaded);
}

TEST_F(ModelTest, NodeNamesFlagsAndEffectsSurviveSavingAndLoadingBack) {
  VxProtoBuf::P3dFile file = FigureWith({{"Cube", "ElbowNode"}, {"Arm", ""}});
  // The cube gets the flag and keeps its effect, the arm has neither, so both states of each are
  // carried through.
  file.mutable_models(0)->mutable_meshes(0)->set_flag(true);
  file.mutable_models(0)->mutable_meshes(1)->clear_effect();
  std::shared_ptr<TModel> model = LoadFigure(file);
  ASSERT_TRUE(model);
  // Checked on the loaded model first, so that a failure further down points to the saving and not
  // to the loading.
  EXPECT_EQ(model->FindMesh("Cube")->nodeName, TString("ElbowNode"));
  EXPECT_TRUE(model->FindMesh("Cube")->flag);
  EXPECT_TRUE(model->FindMesh("Cube")->effect);
  EXPECT_FALSE(model->FindMesh("Arm")->flag);
  EXPECT_FALSE(model->FindMesh("Arm")->effect);

  VxProtoBuf::Model saved;
  model->Save(saved);
  saved = Reparsed(saved);
  EXPECT_EQ(saved.name(), "Figure");
  ASSERT_TRUE(saved.has_skeleton());
  EXPECT_EQ(saved.skeleton().bones_size(), 2);
  ASSERT_EQ(saved.meshes_size(), 2);
  EXPECT_EQ(saved.meshes(0).mesh_name(), "Cube");
  EXPECT_EQ(saved.meshes(0).node_name(), "ElbowNode");
  EXPECT_TRUE(saved.meshes(0).flag());
  EXPECT_TRUE(saved.meshes(0).has_effect());
  EXPECT_EQ(saved.meshes(1).mesh_name(), "Arm");
  // The arm never had a node, yet saving sets the field, unlike AddEntry, which leaves it out.
  EXPECT_TRUE(saved.meshes(1).has_node_name()) << "written also when empty";
  EXPECT_FALSE(saved.meshes(1).has_effect());

  // The saved model beside the file's meshes: the cube still hangs from the
  // elbow.
  VxProtoBuf::P3dFile again = FigureFile();
  *again.mutable_models(0) = saved;
  // A file name of its own keeps the new items' names apart from those of the first file, whose
  // model is still held here.
  std::shared_ptr<TModel> reloaded = LoadFigure(again, "models/again.p3d");
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->FindMesh("Cube")->nodeName, TString("ElbowNode"));
  Draw3d([&] { reloaded->Draw(reloaded->GetMeshList(), none, TMat4()); });
  ASSERT_FALSE(backend->drawn3d.empty());
  // The cube is the first entry again and one up, at the elbow's place at rest, so the saved
  // skeleton and node name still fit together.
  ExpectNear(backend->drawn3d[0].points, CubePoints({0, 1, 0}));
}

}  // namespace
