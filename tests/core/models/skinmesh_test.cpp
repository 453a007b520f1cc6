// Skinned meshes: what the builder keeps of each vertex's influences and
// turns away, deformation by weighted bone matrices, influences that count
// for nothing, the bind pose before the first deformation, saving.
#include "core/models/skinmesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/models/skeleton.h"
#include "core/proto/p3dfile.pb.h"
#include "support/logcapture.h"
#include "support/p3dfixtures.h"

namespace {

const TString kBase = "models/test";

// Builds the smallest mesh that can be skinned: one index a vertex, no faces, and the same normal
// for each point. Indices are 16 bits wide, so it suits small lists.
std::shared_ptr<TMeshImpl> PointMesh(const std::vector<TVec3>& positions, const TVec3& normal = {0, 0, 1}) {
  const int count = static_cast<int>(positions.size());
  auto vertices = std::make_unique<TVertex[]>(count);
  std::vector<uint16_t> indices;
  for (int i = 0; i < count; ++i) {
    vertices[i].position = positions[i];
    vertices[i].normal = normal;
    indices.push_back(uint16_t(i));
  }
  // The vertex array moves into the mesh, which owns it from here on.
  return std::make_shared<TMeshImpl>("Points", std::move(vertices), count, indices, kPointList);
}

// Fills the slots from the front, and slots past the last pair keep the defaults of
// TVertexWeights. A vertex has four slots, so pass at most four pairs.
TVertexWeights Influences(const std::vector<std::pair<int, float>>& pairs) {
  TVertexWeights weights;
  for (size_t k = 0; k < pairs.size(); ++k) {
    weights.bones[k] = uint16_t(pairs[k].first);
    weights.weights[k] = pairs[k].second;
  }
  return weights;
}

// Two root bones "a" and "b" resting at their binds.
std::shared_ptr<TSkeleton> Rig(const TMat4& a, const TMat4& b, const TString& name = "rig") {
  // The skeleton's constructor poses the bones, so a rig can be skinned to without an UpdatePose.
  // The name matters because a skin keeps its bone table by skeleton name.
  return std::make_shared<TSkeleton>(name, std::vector<TBone>{TBone("a", "na", -1, a), TBone("b", "nb", -1, b)});
}

void ExpectNear(const TVec3& actual, const TVec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(SkinMesh, HalfOfTheIdentityAndHalfOfAMoveIsHalfTheMove) {
  // The two vertices list the same halves in opposite order, to show that the order of the
  // influences doesn't change the blend. The inverse binds are the identity, so each bone's pose
  // applies as it is.
  TSkinMesh skin("Skin", PointMesh({{0, 0, 0}, {1, 2, 3}}),
                 {Influences({{0, 0.5f}, {1, 0.5f}}), Influences({{1, 0.5f}, {0, 0.5f}})}, {TMat4(), TMat4()},
                 {"a", "b"});
  skin.Skin(*Rig(TMat4(), TranslationMatrix({2, 0, 0})));
  ExpectNear(skin.GetVertices()[0].position, {1, 0, 0});
  // Half of (1, 2, 3) and half of the moved (3, 2, 3) make (2, 2, 3).
  ExpectNear(skin.GetVertices()[1].position, {2, 2, 3});
  // A move turns no normal.
  ExpectNear(skin.GetVertices()[0].normal, {0, 0, 1});
}

// The device draws with GL_NORMALIZE off, so a blended normal must leave the
// skin at unit length: half of a quarter turn about z and half of none turn
// (1, 0, 0) an eighth of a turn, where their plain sum is only 0.71 long. A
// bone that also scales counts by its weight alone, not by its scale.
TEST(SkinMesh, BlendedNormalsAreUnitLength) {
  const float s = std::sqrt(0.5f);
  const TMat4 quarter = TQuat(0, 0, s, s).ToMatrix();
  // The scale stands on the right, so it acts before the turn; the direction of the turned normal
  // is that of the plain quarter turn.
  const TMat4 quarterAndTwice = quarter * TMat4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
  for (const TMat4& turned : {quarter, quarterAndTwice}) {
    TSkinMesh skin("Skin", PointMesh({{0, 0, 0}}, {1, 0, 0}), {Influences({{0, 0.5f}, {1, 0.5f}})},
                   {TMat4(), TMat4()}, {"a", "b"});
    skin.Skin(*Rig(turned, TMat4()));
    const TVec3 normal = skin.GetVertices()[0].normal;
    // The quarter turn takes (1, 0, 0) to (0, -1, 0), so the halves sum to (0.5, -0.5, 0), which
    // normalises to (s, -s, 0). If the doubling counted, the sum would be (0.5, -1, 0) and the
    // normal would lean towards the scaled bone.
    ExpectNear(normal, {s, -s, 0});
    EXPECT_NEAR(Dot(normal, normal), 1.0f, 1e-6f);
  }
}

TEST(SkinMesh, InfluencesEndAtTheFirstZeroWeight) {
  // The zero in the second slot ends the list. Were it just skipped, the two full weights behind
  // it would each add bone b's move and the point would end at (4, 0, 0).
  TSkinMesh skin("Skin", PointMesh({{0, 0, 0}}), {Influences({{0, 1}, {1, 0}, {1, 1}, {1, 1}})}, {TMat4(), TMat4()},
                 {"a", "b"});
  skin.Skin(*Rig(TMat4(), TranslationMatrix({2, 0, 0})));
  ExpectNear(skin.GetVertices()[0].position, {0, 0, 0});
}

TEST(SkinMesh, ShowsTheBindPoseBeforeTheFirstDeformation) {
  auto mesh = PointMesh({{1, 2, 3}, {4, 5, 6}});
  TSkinMesh skin("Skin", mesh, {Influences({{0, 1}}), Influences({{0, 1}})}, {TMat4()}, {"a"});
  const TVertex* vertices = skin.GetVertices();
  ASSERT_TRUE(vertices);
  // The skin hands out an array of its own from the start, filled with the mesh's vertices, so it
  // can be drawn before Skin has run.
  EXPECT_NE(vertices, mesh->GetVertices());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(vertices[i].position, mesh->GetVertices()[i].position);
    EXPECT_EQ(vertices[i].normal, mesh->GetVertices()[i].normal);
  }
  // The mesh was built from plain vertices, so the getter for lit ones has nothing to give.
  EXPECT_EQ(skin.GetLitVertices(), nullptr);
  // The skin's own array: deforming leaves the inner mesh alone.
  skin.Skin(*Rig(TranslationMatrix({0, 0, 1}), TMat4()));
  // Skin writes into the same array each time, so a pointer fetched earlier sees the new
  // positions.
  EXPECT_EQ(skin.GetVertices(), vertices);
  ExpectNear(vertices[0].position, {1, 2, 4});
  EXPECT_EQ(mesh->GetVertices()[0].position, TVec3(1, 2, 3));
}

TEST(SkinMesh, InfluencesPastTheBonesCountForNothing) {
  // Bone 65535 (a vertex without influences), bone 2 of two, and half of
  // bone 0 beside half of bone 7: weights are not renormalised.
  TSkinMesh skin("Skin", PointMesh({{0, 0, 0}, {5, 0, 0}, {0, 0, 0}}, {0, 1, 0}),
                 {TVertexWeights(), Influences({{2, 1}}), Influences({{0, 0.5f}, {7, 0.5f}})}, {TMat4(), TMat4()},
                 {"a", "b"});
  skin.Skin(*Rig(TranslationMatrix({2, 0, 0}), TranslationMatrix({4, 0, 0})));
  ExpectNear(skin.GetVertices()[0].position, {0, 0, 0});
  // The normal of a vertex without influences stays as it was too, instead of becoming zero.
  ExpectNear(skin.GetVertices()[0].normal, {0, 1, 0});
  // Bone 2 is one past the last of two bones. The vertex keeps its own (5, 0, 0) and doesn't fall
  // to the origin, where an empty weighted sum would put it.
  ExpectNear(skin.GetVertices()[1].position, {5, 0, 0});
  // Bone 0 gives 0.5 * (2, 0, 0) and bone 7 nothing. Renormalised weights would have given (2, 0,
  // 0).
  ExpectNear(skin.GetVertices()[2].position, {1, 0, 0});
}

TEST(SkinMesh, ABoneTheSkeletonLacksBindsTheIdentity) {
  TSkinMesh skin("Skin", PointMesh({{1, 1, 1}}), {Influences({{1, 1}})}, {TMat4(), TranslationMatrix({-5, 0, 0})},
                 {"a", "ghost"});
  // The rig's second bone is "b", not "ghost", so its (9, 9, 9) must not be taken by position. The
  // inverse bind is left out as well, or the point would land at (-4, 1, 1).
  skin.Skin(*Rig(TMat4(), TranslationMatrix({9, 9, 9})));
  ExpectNear(skin.GetVertices()[0].position, {1, 1, 1});
}

TEST(SkinMesh, FollowsTheBonesOfAPosedSkeleton) {
  VxProtoBuf::P3dFile file = FigureFile();
  auto skin = TSkinMesh::Create(kBase, file.skins(0));
  auto skeleton = TSkeleton::Create(kBase, file.models(0).skeleton());
  ASSERT_TRUE(skin);
  // The elbow turns a quarter about z where it rests: the top of the strip,
  // one above the elbow, swings to its side.
  const float s = std::sqrt(0.5f);
  // The local pose replaces the elbow's bind, so its resting offset (0, 1, 0) has to be given
  // again along with the turn.
  skeleton->GetBone(1).SetLocalPose(TQuat(0, 0, s, s), {0, 1, 0}, {1, 1, 1});
  // Has to come before Skin, which needs the pose matrices and not the local pose just set.
  skeleton->UpdatePose();
  skin->Skin(*skeleton);
  ExpectNear(skin->GetVertices()[0].position, {0, 0, 0});
  // This vertex lies at the elbow itself, the centre of the turn, and so stays in place.
  ExpectNear(skin->GetVertices()[2].position, {0, 1, 0});
  // The inverse bind takes the vertex to (0, 1, 0) as seen from the elbow, the quarter turn makes
  // that (1, 0, 0), and the elbow's position adds (0, 1, 0): (1, 1, 0).
  ExpectNear(skin->GetVertices()[4].position, {1, 1, 0});
  ExpectNear(skin->GetVertices()[5].position, {1, 0, 0});
  // The turn is about z, so a normal along z doesn't change.
  ExpectNear(skin->GetVertices()[5].normal, {0, 0, 1});
}

// A skin looks its bone names up once for each skeleton name and then reuses the indices. The
// steps below must run in this order, because the first skeleton called "rig" decides the table
// for that name.
TEST(SkinMesh, SkeletonsOfOneNameShareTheFirstOnesBoneTable) {
  TSkinMesh skin("Skin", PointMesh({{0, 0, 0}}), {Influences({{0, 1}})}, {TMat4()}, {"a"});
  skin.Skin(*Rig(TranslationMatrix({1, 0, 0}), TranslationMatrix({2, 0, 0})));
  ExpectNear(skin.GetVertices()[0].position, {1, 0, 0});
  // The same name with the bones the other way round: still bone index 0.
  auto swapped =
      std::make_shared<TSkeleton>("rig", std::vector<TBone>{TBone("b", "nb", -1, TranslationMatrix({2, 0, 0})),
                                                            TBone("a", "na", -1, TranslationMatrix({1, 0, 0}))});
  skin.Skin(*swapped);
  // Bone 0 is now "b" at (2, 0, 0); looking "a" up afresh would have given (1, 0, 0). Skeletons
  // that share a name must therefore list their bones in the same order for a skin to follow the
  // right ones.
  ExpectNear(skin.GetVertices()[0].position, {2, 0, 0});
  // Another name gets a table of its own.
  skin.Skin(*Rig(TranslationMatrix({3, 0, 0}), TMat4(), "other"));
  ExpectNear(skin.GetVertices()[0].position, {3, 0, 0});
}

TEST(SkinMesh, SkinsLitVerticesKeepingTheirColours) {
  auto vertices = std::make_unique<TLitVertex[]>(1);
  vertices[0].position = TVec3(1, 0, 0);
  vertices[0].color = TColor32(0x80402010u);
  vertices[0].u = 0.5f;
  TSkinMesh skin("Skin", std::make_shared<TMeshImpl>("Lit", std::move(vertices), 1, std::vector<uint16_t>{0}, 1),
                 {Influences({{0, 1}})}, {TMat4()}, {"a"});
  // A skin over lit vertices answers null here and offers its array through GetLitVertices
  // instead, so a caller has to be ready for either getter to return null.
  EXPECT_EQ(skin.GetVertices(), nullptr);
  skin.Skin(*Rig(TranslationMatrix({0, 3, 0}), TMat4()));
  ASSERT_TRUE(skin.GetLitVertices());
  ExpectNear(skin.GetLitVertices()[0].position, {1, 3, 0});
  // Colour and texture coordinate are carried over unchanged; skinning moves the position.
  EXPECT_EQ(skin.GetLitVertices()[0].color.argb, 0x80402010u);
  EXPECT_EQ(skin.GetLitVertices()[0].u, 0.5f);
}

TEST(SkinMesh, KeepsFourPairsAVertexPairedUpToTheShorterList) {
  VxProtoBuf::P3dFile file = FigureFile();
  VxProtoBuf::Skin& message = *file.mutable_skins(0);
  // Vertex 0: five pairs. Vertex 1: three indices, two weights. Vertex 2:
  // one index, three weights. Vertex 3: three pairs.
  message.mutable_vertex_weights(0)->Clear();
  // The weights rise from 0.1 to 0.5, so the dropped fifth pair is the heaviest: the first four
  // are kept by order, not by size.
  for (int i = 0; i < 5; ++i) {
    message.mutable_vertex_weights(0)->add_bone_indices(i % 2);
    message.mutable_vertex_weights(0)->add_weights(0.1f * (i + 1));
  }
  message.mutable_vertex_weights(1)->Clear();
  // The third index has no weight beside it and is dropped, which leaves two pairs.
  for (uint32_t bone : {1, 0, 1}) message.mutable_vertex_weights(1)->add_bone_indices(bone);
  for (float weight : {0.25f, 0.75f}) message.mutable_vertex_weights(1)->add_weights(weight);
  message.mutable_vertex_weights(2)->Clear();
  // A message can hold an index too wide for the 16-bit slot: 70,001 - 65,536 = 4,465. The second
  // and third weights have no index and are dropped, and the 0.5 is not scaled up to make good for
  // them.
  message.mutable_vertex_weights(2)->add_bone_indices(70001);
  for (float weight : {0.5f, 0.3f, 0.2f}) message.mutable_vertex_weights(2)->add_weights(weight);
  message.mutable_vertex_weights(3)->Clear();
  for (uint32_t bone : {1, 0, 1}) message.mutable_vertex_weights(3)->add_bone_indices(bone);
  for (float weight : {0.2f, 0.3f, 0.5f}) message.mutable_vertex_weights(3)->add_weights(weight);

  auto skin = TSkinMesh::Create(kBase, Reparsed(message));
  ASSERT_TRUE(skin);
  const std::vector<TVertexWeights>& weights = skin->GetVertexWeights();
  struct Expected {
    uint16_t bones[4];
    float weights[4];
  };
  // Slots without a pair hold bone 65535 and weight 0, and that zero is what ends a vertex's
  // influences when it is deformed.
  const Expected expected[] = {{{0, 1, 0, 1}, {0.1f, 0.2f, 0.3f, 0.4f}},
                               {{1, 0, 65535, 65535}, {0.25f, 0.75f, 0, 0}},
                               // 70,001 keeps its low 16 bits.
                               {{4465, 65535, 65535, 65535}, {0.5f, 0, 0, 0}},
                               {{1, 0, 1, 65535}, {0.2f, 0.3f, 0.5f, 0}}};
  for (int v = 0; v < 4; ++v) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(weights[v].bones[k], expected[v].bones[k]) << "vertex " << v << " slot " << k;
      EXPECT_EQ(weights[v].weights[k], expected[v].weights[k]) << "vertex " << v << " slot " << k;
    }
  }
}

TEST(SkinMesh, TurnsAwaySkinsItCannotDeform) {
  struct Row {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*spoil)(VxProtoBuf::Skin&);
    const char* line;
  };
  // Each row breaks one agreement the skin relies on: a weights record for each vertex, as many
  // bone names as inverse binds, and a mesh that can be built. The starting figure has 6 vertices
  // and 2 bones.
  const Row rows[] = {
      {"a weights record short", [](VxProtoBuf::Skin& s) { s.mutable_vertex_weights()->RemoveLast(); },
       "TSkinMesh : Skin Arm has 5 vertex weights for 6 vertices"},
      {"a bone name short", [](VxProtoBuf::Skin& s) { s.mutable_bone_names()->RemoveLast(); },
       "TSkinMesh : Skin Arm has 1 bone names for 2 inverse bind matrices"},
      {"an inverse bind short", [](VxProtoBuf::Skin& s) { s.mutable_inverse_bind_matrices()->RemoveLast(); },
       "TSkinMesh : Skin Arm has 2 bone names for 1 inverse bind matrices"},
      {"a mesh without vertices", [](VxProtoBuf::Skin& s) { s.mutable_mesh()->clear_vertices(); },
       "TSkinMesh : Skin Arm has no mesh"},
      {"a mesh of vertex type 4",
       [](VxProtoBuf::Skin& s) { s.mutable_mesh()->set_vertex_type(VxProtoBuf::VERTEX_RESERVED_4); },
       "TSkinMesh : Skin Arm has no mesh"},
  };
  for (const Row& row : rows) {
    LogCapture log;
    // A fresh figure for each row, so one row's damage doesn't carry over into the next.
    VxProtoBuf::P3dFile file = FigureFile();
    row.spoil(*file.mutable_skins(0));
    EXPECT_FALSE(TSkinMesh::Create(kBase, Reparsed(file.skins(0)))) << row.name;
    EXPECT_EQ(log.Count(row.line), 1) << row.name;
  }
  // More weights records than vertices do no harm.
  VxProtoBuf::P3dFile file = FigureFile();
  // This makes seven records for six vertices. Too few are turned away, but a surplus isn't.
  AddSkinVertex(*file.mutable_skins(0), {{0, 1}});
  EXPECT_TRUE(TSkinMesh::Create(kBase, Reparsed(file.skins(0))));
}

TEST(SkinMesh, SavesWhatItWasBuiltFrom) {
  VxProtoBuf::P3dFile file = FigureFile();
  // The pair after a zero weight is dropped on saving.
  VxProtoBuf::Skin_VertexSkinData& data = *file.mutable_skins(0)->mutable_vertex_weights(0);
  // Vertex 0 gets a pair of weight 0 and then one of weight 0.5. Both come after the point where
  // deformation stops reading, so saving can leave them out without changing the shape.
  data.add_bone_indices(1);
  data.add_weights(0);
  data.add_bone_indices(1);
  data.add_weights(0.5f);
  auto skin = TSkinMesh::Create(kBase, Reparsed(file.skins(0)));
  ASSERT_TRUE(skin);
  VxProtoBuf::Skin saved;
  skin->Save(saved);
  saved = Reparsed(saved);
  EXPECT_EQ(saved.name(), "Arm");
  ASSERT_EQ(saved.vertex_weights_size(), 6);
  EXPECT_EQ(saved.vertex_weights(0).bone_indices_size(), 1);
  EXPECT_EQ(saved.vertex_weights(0).weights(0), 1.0f);
  // Starts at 1 because vertex 0 was given extra pairs above, so its saved list is meant to differ
  // from the message.
  for (int v = 1; v < 6; ++v) {
    EXPECT_EQ(saved.vertex_weights(v).bone_indices_size(), file.skins(0).vertex_weights(v).bone_indices_size());
    for (int k = 0; k < saved.vertex_weights(v).bone_indices_size(); ++k) {
      EXPECT_EQ(saved.vertex_weights(v).bone_indices(k), file.skins(0).vertex_weights(v).bone_indices(k));
      EXPECT_EQ(saved.vertex_weights(v).weights(k), file.skins(0).vertex_weights(v).weights(k));
    }
  }
  ASSERT_EQ(saved.bone_names_size(), 2);
  EXPECT_EQ(saved.bone_names(1), "elbow");
  ASSERT_EQ(saved.inverse_bind_matrices_size(), 2);
  // The elbow's inverse bind moves by (0, -1, 0), and the y of a translation is the last element
  // of the second row.
  EXPECT_EQ(saved.inverse_bind_matrices(1).row1().w(), -1.0f);
  EXPECT_EQ(saved.mesh().name(), "ArmMesh");
  EXPECT_EQ(saved.mesh().vertices_size(), 6);

  auto again = TSkinMesh::Create(kBase, saved);
  ASSERT_TRUE(again);
  // The zero weight and the pair behind it were not saved, so slot 1 comes back empty. The
  // comparison below leaves vertex 0 out for the same reason.
  EXPECT_EQ(again->GetVertexWeights()[0].bones[1], 65535);
  for (int v = 1; v < 6; ++v)
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(again->GetVertexWeights()[v].bones[k], skin->GetVertexWeights()[v].bones[k]);
      EXPECT_EQ(again->GetVertexWeights()[v].weights[k], skin->GetVertexWeights()[v].weights[k]);
    }
  EXPECT_EQ(again->GetBoneMatrices()[1].inverseBind, TranslationMatrix({0, -1, 0}));
}

TEST(SkinMesh, AnswersAsASkinnedMesh) {
  TSkinMesh skin("Skin", PointMesh({{0, 0, 0}}), {Influences({{0, 1}})}, {TMat4()}, {"a"});
  EXPECT_EQ(skin.GetClassName(), TString("TSkinMesh"));
  EXPECT_TRUE(skin.IsKindOf(TSkinMesh::ClassId()));
  EXPECT_TRUE(skin.IsKindOf(TMesh::ClassId()));
  EXPECT_TRUE(skin.CheckKindOf(TSkinMesh::ClassId()));
  EXPECT_EQ(skin.GetIndexCount(), 1);
  EXPECT_EQ(skin.GetVertexCount(), 1);
  // The plain mesh's save writes nothing for a skin.
  VxProtoBuf::Mesh mesh;
  // The cast selects the Save that TMesh declares for a Mesh message, beside the skin's own for a
  // Skin message. A message of 0 bytes has no field set, so not even the name was written.
  static_cast<const TMesh&>(skin).Save(mesh);
  EXPECT_EQ(mesh.ByteSizeLong(), 0u);
}

}  // namespace
