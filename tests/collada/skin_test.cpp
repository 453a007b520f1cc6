// Skins and skeletons: the four heaviest influences renormalised, the tie
// order, vertices without influences, inverse binds rescaled by the unit,
// skins shared between instances, skeletons from joint nodes, and the
// hostile skins each dropped with their line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/models/bone.h"
#include "core/models/model.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "daefixture.h"

namespace {

using SkinTest = DaeTest;

std::shared_ptr<TSkinMesh> OnlySkin(TDaeImporter& importer) {
  std::shared_ptr<TSkinMesh> skin;
  for (const std::shared_ptr<TMesh>& mesh : importer.GetMeshes())
    if (mesh->IsKindOf(TSkinMesh::ClassId())) {
      EXPECT_FALSE(skin) << "more than one skin";
      skin = std::static_pointer_cast<TSkinMesh>(mesh);
    }
  return skin;
}

TEST_F(SkinTest, EachVertexKeepsItsFourHeaviestInfluencesRenormalised) {
  TDaeImporter& importer = Import(ColladaData("character.dae"), "models/character");
  EXPECT_TRUE(importer.Succeeded()) << LogText();
  std::shared_ptr<TSkinMesh> skin = OnlySkin(importer);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->GetName(), TString("BodySkin"));
  EXPECT_EQ(skin->GetBoneNames(), (std::vector<TString>{"hip", "spine", "hand"}));
  // Output vertices follow the positions 0 to 3.
  const std::vector<TVertexWeights>& weights = skin->GetVertexWeights();
  ASSERT_EQ(weights.size(), 4u);
  struct Expected {
    uint16_t bones[4];
    float weights[4];
  };
  const Expected expected[4] = {
      // 0.4, 0.3, 0.2, 0.05 of 0.95; the tie between 0.05 on joint 0 and nothing else.
      {{0, 1, 2, 0}, {0.4f / 0.95f, 0.3f / 0.95f, 0.2f / 0.95f, 0.05f / 0.95f}},
      // Two equal weights: the higher joint first.
      {{2, 1, 65535, 65535}, {0.5f, 0.5f, 0, 0}},
      {{2, 65535, 65535, 65535}, {1, 0, 0, 0}},
      // No influences: the defaults.
      {{65535, 65535, 65535, 65535}, {1, 0, 0, 0}},
  };
  for (int v = 0; v < 4; ++v)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(weights[v].bones[k], expected[v].bones[k]) << v << " " << k;
      EXPECT_NEAR(weights[v].weights[k], expected[v].weights[k], 1e-6f) << v << " " << k;
    }
  // Inverse binds as read at unit 1: the spine's moves down by 1.
  ExpectMatNear(skin->GetBoneMatrices()[1].inverseBind, TMat4(1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1), "spine");
  EXPECT_EQ(manager->FindAsset("BodySkin"), skin);
  EXPECT_EQ(manager->FindAsset("Body")->IsKindOf(TMeshImpl::ClassId()), true);
}

TEST_F(SkinTest, TheUnitRescalesTheBindPoseButNotTheJointsAxes) {
  std::string text = ColladaData("character.dae");
  text.replace(text.find("meter=\"1\""), 9, "meter=\"0.01\"");
  // A bind shape that moves by 100 and scales by 2.
  const size_t from = text.find("<bind_shape_matrix>"), to = text.find("</bind_shape_matrix>");
  text.replace(from, to - from, "<bind_shape_matrix>2 0 0 100  0 2 0 0  0 0 2 0  0 0 0 1");
  TDaeImporter& importer = Import(text, "models/small");
  std::shared_ptr<TSkinMesh> skin = OnlySkin(importer);
  ASSERT_TRUE(skin);
  // The spine's inverse bind (y - 1, scaled to -0.01) times the bind shape
  // (scale 2, x + 100 scaled to + 1).
  ExpectMatNear(skin->GetBoneMatrices()[1].inverseBind,
                TMat4(2, 0, 0, 1, 0, 2, 0, -0.01f, 0, 0, 2, 0, 0, 0, 0, 1), "spine at 0.01");
}

TEST_F(SkinTest, InstancesShareTheSkinsAndTheSkeletonComesFromTheJointNodes) {
  std::shared_ptr<TContainerFile> container = Load("models/character.dae", ColladaData("character.dae"));
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetLoadState(), kAssetLoaded) << LogText();
  std::shared_ptr<TModel> model = container->FindModel("Scene");
  ASSERT_TRUE(model);
  auto& skinned = static_cast<TSkinnedModel&>(*model);
  // Character and Arm instance one controller: one skin, two entries.
  std::vector<std::string> nodes;
  std::vector<std::shared_ptr<TMesh>> meshes;
  for (const TModel::TModelMeshData& data : model->GetMeshList()) {
    nodes.emplace_back(data.nodeName.View());
    meshes.push_back(data.mesh);
  }
  EXPECT_EQ(nodes, (std::vector<std::string>{"Prop", "Character", "Arm"}));
  ASSERT_EQ(meshes.size(), 3u);
  EXPECT_EQ(meshes[1], meshes[2]);
  EXPECT_TRUE(meshes[1]->IsKindOf(TSkinMesh::ClassId()));

  // hip > spine > hand > Prop; "tip" has no id, so it and "lost" below it are not bones.
  const std::shared_ptr<TSkeleton>& skeleton = skinned.GetSkeleton();
  ASSERT_TRUE(skeleton);
  EXPECT_EQ(skeleton->GetName(), TString("hip"));
  ASSERT_EQ(skeleton->GetBoneCount(), 4);
  const std::pair<const char*, int> bones[] = {{"hip", -1}, {"spine", 0}, {"hand", 1}, {"NOT_A_BONE", 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(skeleton->GetBone(i).GetName(), TString(bones[i].first)) << i;
    EXPECT_EQ(skeleton->GetBone(i).GetParentIndex(), bones[i].second) << i;
  }
  EXPECT_EQ(skeleton->GetBone(3).GetNodeName(), TString("Prop"));
  ExpectMatNear(skeleton->GetBone(1).GetBindMatrix(), TMat4(1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1), "spine");
  EXPECT_EQ(skeleton->FindBoneByNodeName("lost"), -1);
}

TEST_F(SkinTest, AHostileSkinIsDroppedWithItsLineOrKeepsItsDefaults) {
  struct Case {
    const char* document;
    const char* line;  // null: the skin is built
  };
  const Case cases[] = {
      {"hostile/skin_short_v.dae", "the skin of controller \"BodySkin\" has a <v> list shorter than its <vcount> asks for"},
      {"hostile/skin_invbind9.dae",
       "the skin of controller \"BodySkin\" reads its inverse bind matrices from fewer than 16 values each"},
      {"hostile/skin_zero_weights.dae", nullptr},
      {"hostile/skin_joint_past.dae", nullptr},
  };
  for (const Case& c : cases) {
    TDaeImporter& importer = Import(ColladaData(c.document), "models/hostile");
    std::shared_ptr<TSkinMesh> skin = OnlySkin(importer);
    if (c.line) {
      EXPECT_FALSE(skin) << c.document;
      EXPECT_EQ(LogLines(c.line), 1) << c.document << "\n" << LogText();
      continue;
    }
    ASSERT_TRUE(skin) << c.document;
    // Position 2's only influence is gone (weight 0, or a joint past the
    // names): it keeps the default record and stays at its bind pose.
    const TVertexWeights& record = skin->GetVertexWeights()[2];
    EXPECT_EQ(record.bones[0], 65535) << c.document;
    EXPECT_EQ(record.weights[0], 1.0f) << c.document;
    EXPECT_EQ(skin->GetVertexWeights()[1].bones[0], 2) << c.document;
  }
  // The model of a dropped skin holds the prop alone.
  std::shared_ptr<TContainerFile> container = Load("models/short.dae", ColladaData("hostile/skin_short_v.dae"));
  ASSERT_TRUE(container);
  ASSERT_TRUE(container->FindModel("Scene"));
  EXPECT_EQ(container->FindModel("Scene")->GetMeshList().Size(), 1u);
}

TEST_F(SkinTest, JointNodesNestedFiveThousandDeepAreRefusedBeforeTheParser) {
  std::string deep = ColladaData("character.dae");
  std::string chain;
  for (int i = 0; i < 5000; ++i) chain += "<node id=\"j" + std::to_string(i) + "\" sid=\"j\">";
  for (int i = 0; i < 5000; ++i) chain += "</node>";
  deep.insert(deep.find("<node sid=\"tip\">"), chain);
  std::shared_ptr<TContainerFile> container = Load("models/deep.dae", deep);
  ASSERT_TRUE(container);
  EXPECT_EQ(container->GetLoadState(), kAssetFailed);
  EXPECT_EQ(LogLines("ERROR: Collada File models/deep.dae cannot be read: elements are nested too deeply."), 1)
      << LogText();
  // Walks given such a tree stop at their limit.
  TDaeImporter& importer = Import(deep, "models/deep");
  std::shared_ptr<TSkeleton> skeleton;
  importer.ReadJointNodes(skeleton, "hip");
  ASSERT_TRUE(skeleton);
  EXPECT_LE(skeleton->GetBoneCount(), TDaeImporter::kMaxDepth + 4);
}

TEST_F(SkinTest, JointNodesPastTheDepthLimitAreLeftOutWithOneLine) {
  // A chain as deep as walks go, and 300 nodes one level below it.
  std::string chain;
  for (int i = 0; i < TDaeImporter::kMaxDepth; ++i) chain += "<node id=\"j" + std::to_string(i) + "\" sid=\"j\">";
  for (int i = 0; i < 300; ++i) chain += "<node id=\"leaf" + std::to_string(i) + "\"/>";
  for (int i = 0; i < TDaeImporter::kMaxDepth; ++i) chain += "</node>";
  TDaeImporter& importer =
      Import(Collada("<library_visual_scenes><visual_scene id=\"S\">" + chain + "</visual_scene></library_visual_scenes>"));
  std::shared_ptr<TSkeleton> skeleton;
  EXPECT_TRUE(importer.ReadJointNodes(skeleton, "j0"));
  ASSERT_TRUE(skeleton);
  EXPECT_EQ(skeleton->GetBoneCount(), TDaeImporter::kMaxDepth);
  EXPECT_EQ(skeleton->FindBoneByNodeName("leaf0"), -1);
  EXPECT_EQ(LogLines("joint nodes are nested deeper than 256; the deeper ones are left out"), 1) << LogText();
}

}  // namespace
