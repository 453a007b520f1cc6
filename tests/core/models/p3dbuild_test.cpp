// Whole model files through the builders, as the fuzz target takes them:
// the figure, and each hostile file with what becomes of its fault, after a
// workout of sampling, posing, skinning and saving.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/p3dexercise.h"
#include "support/p3dfixtures.h"

namespace {

P3dItems BuildBytes(const std::string& bytes) {
  VxProtoBuf::P3dFile file;
  EXPECT_TRUE(file.ParseFromString(bytes));
  return BuildP3dItems(file, "models/fixture");
}

TEST(P3dBuild, BuildsTheFigure) {
  P3dItems items = BuildBytes(P3dBytes(FigureFile()));
  EXPECT_EQ(items.meshes.size(), 2u);
  ASSERT_EQ(items.skins.size(), 1u);
  ASSERT_EQ(items.skeletons.size(), 1u);
  ASSERT_EQ(items.animations.size(), 1u);
  ExerciseP3dItems(items);
  // The workout ends with the clock past the end: the elbow at its last
  // key's quarter turn, one out along x, carries the top of the strip.
  const TVec3 top = items.skins[0]->GetVertices()[4].position;
  EXPECT_NEAR(top.x, 2, 1e-5f);
  EXPECT_NEAR(top.y, 1, 1e-5f);
}

TEST(P3dBuild, BuildsHostileFilesAroundTheirFaults) {
  const std::map<std::string, std::function<void(const P3dItems&, const LogCapture&)>> checks = {
      {"index_past_vertices",
       [](const P3dItems& items, const LogCapture& log) {
         EXPECT_TRUE(items.meshes.empty());
         EXPECT_EQ(log.Count("TMeshImpl : Mesh Torn has index 7 at 2, past its 3 vertices"), 1);
       }},
      {"five_pairs",
       [](const P3dItems& items, const LogCapture&) {
         ASSERT_EQ(items.skins.size(), 1u);
         const TVertexWeights& kept = items.skins[0]->GetVertexWeights()[2];
         EXPECT_EQ(kept.bones[3], 1);
         EXPECT_EQ(kept.weights[3], 0.2f);
       }},
      {"bone_65535",
       [](const P3dItems& items, const LogCapture&) {
         ASSERT_EQ(items.skins.size(), 1u);
         // Both vertices keep their bind pose whatever the pose.
         EXPECT_EQ(items.skins[0]->GetVertices()[0].position, TVec3(0, 0, 0));
         EXPECT_EQ(items.skins[0]->GetVertices()[5].position, TVec3(1, 2, 0));
         EXPECT_NE(items.skins[0]->GetVertices()[4].position, TVec3(0, 2, 0));
       }},
      {"parent_5_of_2",
       [](const P3dItems& items, const LogCapture& log) {
         ASSERT_EQ(items.skeletons.size(), 1u);
         EXPECT_EQ(items.skeletons[0]->GetBone(1).GetParentIndex(), -1);
         EXPECT_EQ(
             log.Count("TSkeleton : Bone elbow of Rig has parent 5, not another of its 2 bones; it becomes a root"), 1);
       }},
      {"short_key_lists",
       [](const P3dItems& items, const LogCapture& log) {
         ASSERT_EQ(items.animations.size(), 1u);
         EXPECT_TRUE(items.animations[0]->GetChannels().empty());
         EXPECT_EQ(log.Count("TSkeletalAnimation : Wave leaves out the channel of ElbowNode: 0 rotation, 0 "
                             "translation, 0 scale keys"),
                   1);
       }},
      {"duration_0",
       [](const P3dItems& items, const LogCapture&) {
         ASSERT_EQ(items.animations.size(), 1u);
         TQuat rotation;
         TVec3 translation, scale;
         ASSERT_TRUE(items.animations[0]->SampleChannel("ElbowNode", 1, rotation, translation, scale));
         EXPECT_EQ(translation, TVec3(0, 1, 0));
         EXPECT_EQ(rotation, TQuat(0, 0, 0, 1));
       }},
  };
  const std::vector<HostileP3d> files = HostileP3dFiles();
  ASSERT_EQ(files.size(), checks.size());
  for (const HostileP3d& hostile : files) {
    SCOPED_TRACE(hostile.name);
    LogCapture log;
    P3dItems items = BuildBytes(P3dBytes(hostile.file));
    ExerciseP3dItems(items);
    checks.at(hostile.name)(items, log);
  }
}

}  // namespace
