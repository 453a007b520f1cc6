// The model file schema as the runtime reads it: every field at its number,
// required fields, defaults, enum values outside their range, and repeated
// numbers written packed or one by one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/proto/p3dfile.pb.h"
#include "support/p3dwriter.h"

namespace {

using VxProtoBuf::P3dFile;

// These helpers build only the body of a message, without a tag or length. The caller frames it
// with Message(n, ...), so the same body can sit under different field numbers. Zero components
// are written out too: a required position given as Vec3(0, 0, 0) must still count as present.
WireWriter Vec2(float x, float y) { return WireWriter().Float(1, x).Float(2, y); }
WireWriter Vec3(float x, float y, float z) { return WireWriter().Float(1, x).Float(2, y).Float(3, z); }
WireWriter Vec4(float x, float y, float z, float w) {
  return WireWriter().Float(1, x).Float(2, y).Float(3, z).Float(4, w);
}
// A quaternion is a message around one Vec4 in field 1, not four floats of its own, which is why
// the checks below read rotations through value().
WireWriter Quat(float x, float y, float z, float w) { return WireWriter().Message(1, Vec4(x, y, z, w)); }
// The colour travels as a varint, so its length depends on the value: 0x11 takes one byte,
// 0xFF102030 takes five.
WireWriter Color(uint32_t argb) { return WireWriter().Varint(1, argb); }
// Row n holds (first + 4n, ..., first + 4n + 3).
WireWriter Mat4(float first) {
  WireWriter m;
  for (int row = 0; row < 4; ++row) {
    const float v = first + 4.0f * row;
    // Field numbers start at 1 while rows count from 0. Within one matrix all sixteen values
    // differ, so an exchanged row or column shows up: Mat4(100) has 100 to 103 in row 0 and 112 to
    // 115 in row 3.
    m.Message(row + 1, Vec4(v, v + 1, v + 2, v + 3));
  }
  return m;
}
// The four colours carry different values so that two exchanged field numbers cannot go unnoticed.
// Only the power varies by caller, which tells the material of one effect (7) from that of another
// (8).
WireWriter Material(float power) {
  return WireWriter()
      .Message(1, Color(0x01))
      .Message(2, Color(0x02))
      .Message(3, Color(0x03))
      .Message(4, Color(0x04))
      .Float(5, power);
}
// Gives the bare varints back to back, with no tags between them. A packed field has the same
// length-delimited form as a nested message, so callers frame this block with Message(n, ...).
WireWriter PackedVarints(const std::vector<uint64_t>& values) {
  WireWriter block;
  for (uint64_t v : values) block.RawVarint(v);
  return block;
}

// Compares exactly, without a tolerance. That holds because the inputs, whole numbers and
// fractions such as 0.5, have exact float values and are stored, not computed with.
void ExpectVec4(const VxProtoBuf::Vec4& v, float x, float y, float z, float w) {
  EXPECT_EQ(v.x(), x);
  EXPECT_EQ(v.y(), y);
  EXPECT_EQ(v.z(), z);
  EXPECT_EQ(v.w(), w);
}
// Compares the outer rows, whose values follow from the same start that was given to the writer:
// for 200 these are 200 to 203 and 212 to 215.
void ExpectMat4(const VxProtoBuf::Mat4& m, float first) {
  ExpectVec4(m.row0(), first, first + 1, first + 2, first + 3);
  ExpectVec4(m.row3(), first + 12, first + 13, first + 14, first + 15);
}

// Written by hand, field number by field number, and read through the
// generated accessors.
TEST(Schema, EveryFieldSitsAtItsNumber) {
  WireWriter file;
  // Translation and scale keys have the same shape, so they get different vectors, (1, 2, 3) and
  // (4, 5, 6), to show which field each one landed in.
  file.Message(1, WireWriter()
                      .Delimited(1, "walk")
                      .Message(2, WireWriter()
                                      .Delimited(1, "hip")
                                      .Message(2, Quat(0, 0, 0.5f, 1))
                                      .Message(3, Vec3(1, 2, 3))
                                      .Message(4, Vec3(4, 5, 6)))
                      .Float(3, 2.5f));
  // The camera, the skin and the model start their matrices at 100, 200 and 300, so a matrix read
  // from the wrong owner has the wrong numbers.
  file.Message(2, WireWriter().Delimited(1, "cam").Message(2, Mat4(100)));
  // Vertex type 2 and primitive type 3 are chosen away from 1, which both fields read when absent.
  // A value that was lost could otherwise pass as one that was read.
  file.Message(3, WireWriter()
                      .Delimited(1, "tri")
                      .Message(2, WireWriter()
                                      .Message(1, Vec3(1, 2, 3))
                                      .Message(2, Vec3(0, 0, 1))
                                      .Message(3, Vec2(0.25f, 0.75f))
                                      .Message(4, Color(0xFF102030)))
                      .Varint(3, 2)
                      .Message(4, PackedVarints({0, 1, 2}))
                      .Varint(5, 3));
  WireWriter weights;
  // Packed floats are four bytes each without tags, so this block is eight bytes long.
  weights.RawFloat(0.25f).RawFloat(0.75f);
  // The skin embeds a whole mesh in field 3, where a name is enough to satisfy the required
  // fields. Field 4 appears twice because strings in a repeated field are written one by one, each
  // with its own tag.
  file.Message(4, WireWriter()
                      .Delimited(1, "skin")
                      .Message(2, WireWriter().Message(1, PackedVarints({0, 1})).Message(2, weights))
                      .Message(3, WireWriter().Delimited(1, "inner"))
                      .Delimited(4, "b0")
                      .Delimited(4, "b1")
                      .Message(5, Mat4(200)));
  WireWriter effect;
  // Field 3 is an empty message, there to test presence alone. Field 7 holds another effect of the
  // same type, and field 6 contains its own 3D effect; both get enum values that differ from the
  // outer ones (blend mode 2 against 4, shade mode 3 against 2), so the levels cannot be confused.
  effect.Message(1, WireWriter().Varint(1, 1).Varint(2, 1).Varint(3, 1).Varint(4, 4).Varint(5, 3))
      .Message(2, WireWriter().Varint(1, 3).Varint(2, 2).Varint(3, 4).Delimited(4, "t.png"))
      .Message(3, WireWriter())
      .Message(4, WireWriter().Varint(2, 2).Message(3, Color(0x11)).Varint(4, 1).Message(5, Material(7)))
      .Message(5, WireWriter()
                      .Delimited(1, "toon.png")
                      .Delimited(2, "ramp.png")
                      .Message(3, Color(0x22))
                      .Message(4, Material(8))
                      .Varint(5, 1))
      .Message(6, WireWriter().Message(1, WireWriter().Varint(2, 3)).Message(2, Color(0x33)).Float(3, 1.5f))
      .Message(7, WireWriter().Message(1, WireWriter().Varint(4, 2)));
  // The numbering skips from 3 to 5. The rotation has its 1 in x rather than in w, so a reader
  // that took w first would fail the check.
  const WireWriter boneBytes = WireWriter()
                                   .Delimited(1, "joint")
                                   .Delimited(2, "node")
                                   .Varint(3, -1)
                                   .Message(5, Vec3(7, 8, 9))
                                   .Message(6, Quat(1, 0, 0, 0));
  // The effect belongs to the model's mesh entry, not to the mesh itself; the entry refers to its
  // mesh by the name "tri".
  file.Message(5, WireWriter()
                      .Delimited(1, "hero")
                      .Message(2, WireWriter().Delimited(1, "tri").Varint(2, 1).Message(3, effect).Delimited(4, "hand"))
                      .Message(3, WireWriter().Delimited(1, "rig").Message(2, boneBytes))
                      .Message(4, Mat4(300)));

  P3dFile p3d;
  // This check, and the size checks before elements are indexed, are fatal ones: the test has to
  // stop before it reaches for an element that was not parsed.
  ASSERT_TRUE(p3d.ParseFromString(file.Bytes()));

  ASSERT_EQ(p3d.skeletal_animations_size(), 1);
  const VxProtoBuf::SkeletalAnimation& animation = p3d.skeletal_animations(0);
  EXPECT_EQ(animation.name(), "walk");
  EXPECT_EQ(animation.duration(), 2.5f);
  ASSERT_EQ(animation.channels_size(), 1);
  const VxProtoBuf::SkeletalAnimation_AnimationChannel& channel = animation.channels(0);
  EXPECT_EQ(channel.bone_name(), "hip");
  ASSERT_EQ(channel.rotation_keys_size(), 1);
  ExpectVec4(channel.rotation_keys(0).value(), 0, 0, 0.5f, 1);
  ASSERT_EQ(channel.translation_keys_size(), 1);
  EXPECT_EQ(channel.translation_keys(0).z(), 3);
  ASSERT_EQ(channel.scale_keys_size(), 1);
  EXPECT_EQ(channel.scale_keys(0).x(), 4);

  ASSERT_EQ(p3d.cameras_size(), 1);
  EXPECT_EQ(p3d.cameras(0).name(), "cam");
  ExpectMat4(p3d.cameras(0).matrix(), 100);

  ASSERT_EQ(p3d.meshes_size(), 1);
  const VxProtoBuf::Mesh& mesh = p3d.meshes(0);
  EXPECT_EQ(mesh.name(), "tri");
  ASSERT_EQ(mesh.vertices_size(), 1);
  EXPECT_EQ(mesh.vertices(0).position().y(), 2);
  EXPECT_EQ(mesh.vertices(0).normal().z(), 1);
  EXPECT_EQ(mesh.vertices(0).texcoord().x(), 0.25f);
  EXPECT_EQ(mesh.vertices(0).texcoord().y(), 0.75f);
  EXPECT_EQ(mesh.vertices(0).color().argb(), 0xFF102030u);
  EXPECT_EQ(mesh.vertex_type(), VxProtoBuf::VERTEX_POSITION_COLOR_TEXCOORD);
  // The field is copied into a vector so that length, order and values are compared in one go.
  EXPECT_EQ(std::vector<uint32_t>(mesh.indices().begin(), mesh.indices().end()), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(mesh.primitive_type(), VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP);

  ASSERT_EQ(p3d.skins_size(), 1);
  const VxProtoBuf::Skin& skin = p3d.skins(0);
  EXPECT_EQ(skin.name(), "skin");
  ASSERT_EQ(skin.vertex_weights_size(), 1);
  ASSERT_EQ(skin.vertex_weights(0).bone_indices_size(), 2);
  // The second element is the telling one here and for the weights: it is right only if the packed
  // block was split at the proper places.
  EXPECT_EQ(skin.vertex_weights(0).bone_indices(1), 1u);
  ASSERT_EQ(skin.vertex_weights(0).weights_size(), 2);
  EXPECT_EQ(skin.vertex_weights(0).weights(1), 0.75f);
  EXPECT_EQ(skin.mesh().name(), "inner");
  ASSERT_EQ(skin.bone_names_size(), 2);
  EXPECT_EQ(skin.bone_names(1), "b1");
  ASSERT_EQ(skin.inverse_bind_matrices_size(), 1);
  ExpectMat4(skin.inverse_bind_matrices(0), 200);

  ASSERT_EQ(p3d.models_size(), 1);
  const VxProtoBuf::Model& model = p3d.models(0);
  EXPECT_EQ(model.name(), "hero");
  ExpectMat4(model.transform(), 300);
  ASSERT_EQ(model.meshes_size(), 1);
  const VxProtoBuf::Model_MeshData& entry = model.meshes(0);
  EXPECT_EQ(entry.mesh_name(), "tri");
  EXPECT_TRUE(entry.flag());
  EXPECT_EQ(entry.node_name(), "hand");
  // Presence is checked by itself because the getter of an unset message returns a default
  // instance instead of failing.
  ASSERT_TRUE(model.has_skeleton());
  EXPECT_EQ(model.skeleton().name(), "rig");
  ASSERT_EQ(model.skeleton().bones_size(), 1);
  const VxProtoBuf::Skeleton_Bone& bone = model.skeleton().bones(0);
  EXPECT_EQ(bone.name(), "joint");
  EXPECT_EQ(bone.node_name(), "node");
  EXPECT_EQ(bone.parent_index(), -1);
  EXPECT_EQ(bone.translation().y(), 8);
  ExpectVec4(bone.rotation().value(), 1, 0, 0, 0);

  ASSERT_TRUE(entry.has_effect());
  const VxProtoBuf::Effect& e = entry.effect();
  EXPECT_TRUE(e.abstract_effect().depth_write());
  EXPECT_TRUE(e.abstract_effect().depth_test());
  EXPECT_TRUE(e.abstract_effect().color_write());
  EXPECT_EQ(e.abstract_effect().blend_mode(), VxProtoBuf::BLEND_ADDITIVE);
  EXPECT_EQ(e.abstract_effect().cull_mode(), VxProtoBuf::CULL_CLOCKWISE);
  EXPECT_EQ(e.basic_effect().texture_filter(), VxProtoBuf::FILTER_LINEAR);
  EXPECT_EQ(e.basic_effect().address_u(), VxProtoBuf::ADDRESS_CLAMP);
  EXPECT_EQ(e.basic_effect().address_v(), VxProtoBuf::ADDRESS_MIRROR);
  EXPECT_EQ(e.basic_effect().texture(), "t.png");
  // A message of length zero still counts as present; there is no content to check besides that.
  EXPECT_TRUE(e.has_effect_2d());
  const VxProtoBuf::Effect3d& threeD = e.effect_3d();
  EXPECT_EQ(threeD.shade_mode(), VxProtoBuf::SHADE_FLAT);
  EXPECT_EQ(threeD.ambient_color().argb(), 0x11u);
  EXPECT_TRUE(threeD.use_ambient_color());
  const VxProtoBuf::Material& material = threeD.material();
  EXPECT_EQ(material.ambient().argb(), 0x01u);
  EXPECT_EQ(material.emissive().argb(), 0x02u);
  EXPECT_EQ(material.diffuse().argb(), 0x03u);
  EXPECT_EQ(material.specular().argb(), 0x04u);
  EXPECT_EQ(material.power(), 7);
  const VxProtoBuf::ToonShadingEffect& toon = e.toon_shading_effect();
  EXPECT_EQ(toon.texture(), "toon.png");
  EXPECT_EQ(toon.ramp_texture(), "ramp.png");
  EXPECT_EQ(toon.ambient_color().argb(), 0x22u);
  EXPECT_EQ(toon.material().power(), 8);
  EXPECT_TRUE(toon.use_ambient_color());
  const VxProtoBuf::InkingEffect& inking = e.inking_effect();
  EXPECT_EQ(inking.effect_3d().shade_mode(), VxProtoBuf::SHADE_GOURAUD);
  EXPECT_EQ(inking.ink_color().argb(), 0x33u);
  EXPECT_EQ(inking.line_width(), 1.5f);
  EXPECT_EQ(e.next_pass().abstract_effect().blend_mode(), VxProtoBuf::BLEND_ALPHA);
}

// A small file with every kind of element, all required fields present.
P3dFile CompleteFile() {
  P3dFile file;
  // Three vertices let the cases below spoil a different one each time, up to index 2.
  AddMesh(file, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // The skin gets a copy of the file's mesh, not a link to it, so the name of either mesh can be
  // cleared without touching the other.
  VxProtoBuf::Skin& skin = *file.add_skins();
  skin.set_name("skin");
  *skin.mutable_mesh() = file.meshes(0);
  AddSkinVertex(skin, {{0, 1.0f}});
  skin.add_bone_names("b0");
  VxProtoBuf::Mat4& inverse = *skin.add_inverse_bind_matrices();
  // Each component is set, even to 0, because a required field must be marked as present and its
  // value does not matter for that. The result, four rows of (0, 0, 0, 1), serves for presence
  // only and is no meaningful transform.
  for (VxProtoBuf::Vec4* row :
       {inverse.mutable_row0(), inverse.mutable_row1(), inverse.mutable_row2(), inverse.mutable_row3()}) {
    row->set_x(0);
    row->set_y(0);
    row->set_z(0);
    row->set_w(1);
  }
  *file.add_cameras()->mutable_matrix() = inverse;
  // The line above adds the camera and gives it a copy of the matrix, so index 0 exists by now.
  file.mutable_cameras(0)->set_name("cam");
  VxProtoBuf::SkeletalAnimation& animation = *file.add_skeletal_animations();
  animation.set_name("walk");
  // One key of each kind is needed at least for rotation: the Quat.value case empties rotation key
  // 0.
  AddChannel(animation, "n0", {TQuat(0, 0, 0, 1)}, {TVec3()}, {TVec3(1, 1, 1)});
  VxProtoBuf::Model& model = *file.add_models();
  model.add_meshes()->set_mesh_name("skin");
  VxProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
  skeleton.set_name("rig");
  // The bone's names repeat those given to the skin ("b0") and to the animation channel ("n0"); -1
  // makes it a root.
  AddBone(skeleton, "b0", "n0", -1);
  return file;
}

TEST(Schema, AMissingRequiredFieldFailsTheWholeFile) {
  P3dFile intact;
  // The control for the cases below: since the unspoiled file parses, a failure there comes from
  // the one field taken away.
  ASSERT_TRUE(intact.ParseFromString(P3dBytes(CompleteFile())));

  // Each case takes a single required field from a complete file, at depths from a mesh's name
  // down to one component of a vector. Vec2.y works the other way round: setting x alone brings a
  // texture coordinate into being that has no y. It relies on CompleteFile leaving that vertex
  // without a y.
  struct Case {
    const char* what;
    std::function<void(P3dFile&)> spoil;
  } cases[] = {
      {"Mesh.name", [](P3dFile& f) { f.mutable_meshes(0)->clear_name(); }},
      {"Vertex.position", [](P3dFile& f) { f.mutable_meshes(0)->mutable_vertices(1)->clear_position(); }},
      {"Vec3.z", [](P3dFile& f) { f.mutable_meshes(0)->mutable_vertices(2)->mutable_position()->clear_z(); }},
      {"Vec2.y", [](P3dFile& f) { f.mutable_meshes(0)->mutable_vertices(0)->mutable_texcoord()->set_x(1); }},
      {"Skin.name", [](P3dFile& f) { f.mutable_skins(0)->clear_name(); }},
      {"Skin.mesh", [](P3dFile& f) { f.mutable_skins(0)->clear_mesh(); }},
      {"the skin's Mesh.name", [](P3dFile& f) { f.mutable_skins(0)->mutable_mesh()->clear_name(); }},
      {"Mat4.row3", [](P3dFile& f) { f.mutable_skins(0)->mutable_inverse_bind_matrices(0)->clear_row3(); }},
      {"Vec4.w", [](P3dFile& f) { f.mutable_cameras(0)->mutable_matrix()->mutable_row1()->clear_w(); }},
      {"Camera.name", [](P3dFile& f) { f.mutable_cameras(0)->clear_name(); }},
      {"SkeletalAnimation.name", [](P3dFile& f) { f.mutable_skeletal_animations(0)->clear_name(); }},
      {"Quat.value",
       [](P3dFile& f) {
         // Clearing the value leaves the key itself in the list, so the file holds a rotation key
         // with nothing in it. Removing the key would leave nothing to complain about.
         f.mutable_skeletal_animations(0)->mutable_channels(0)->mutable_rotation_keys(0)->clear_value();
       }},
      {"MeshData.mesh_name", [](P3dFile& f) { f.mutable_models(0)->mutable_meshes(0)->clear_mesh_name(); }},
      {"Skeleton.name", [](P3dFile& f) { f.mutable_models(0)->mutable_skeleton()->clear_name(); }},
      {"Bone.name", [](P3dFile& f) { f.mutable_models(0)->mutable_skeleton()->mutable_bones(0)->clear_name(); }},
      {"Bone.node_name",
       [](P3dFile& f) { f.mutable_models(0)->mutable_skeleton()->mutable_bones(0)->clear_node_name(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file for each case, so that the damage of one does not carry over and hide whether the
    // next field is checked.
    P3dFile file = CompleteFile();
    c.spoil(file);
    P3dFile parsed;
    // The missing field has to survive writing as a gap. Should the writer return no bytes at all,
    // this would not pass by accident, because empty input parses successfully.
    EXPECT_FALSE(parsed.ParseFromString(P3dBytes(file)));
  }
}

TEST(Schema, AbsentFieldsReadTheirDefaults) {
  P3dFile empty;
  // The file message has no required fields of its own; requirements begin inside its elements. No
  // bytes at all are therefore a valid file.
  ASSERT_TRUE(empty.ParseFromString(std::string()));
  // Sizes cannot be negative, so a sum of zero means that each list is empty.
  EXPECT_EQ(empty.skeletal_animations_size() + empty.cameras_size() + empty.meshes_size() + empty.skins_size() +
                empty.models_size(),
            0);

  // Only what is required: a named mesh with one vertex at the origin, a
  // bone with its names, a camera and a model without their matrices.
  WireWriter file;
  // The elements follow in the order 3, 2, 5, 1, which is allowed: a parser must take fields in
  // any order.
  file.Message(3, WireWriter().Delimited(1, "m").Message(2, WireWriter().Message(1, Vec3(0, 0, 0))));
  file.Message(2, WireWriter().Delimited(1, "cam"));
  const WireWriter boneBytes = WireWriter().Delimited(1, "b").Delimited(2, "n");
  file.Message(5, WireWriter().Message(3, WireWriter().Delimited(1, "rig").Message(2, boneBytes)));
  // The channel is an empty message, which parses because a channel requires nothing, not even its
  // bone name.
  file.Message(1, WireWriter().Delimited(1, "walk").Message(2, WireWriter()));
  P3dFile p3d;
  ASSERT_TRUE(p3d.ParseFromString(file.Bytes()));

  const VxProtoBuf::Mesh& mesh = p3d.meshes(0);
  // Only the has-method tells an absent type from a written one: the getter returns value 1 in
  // both cases.
  EXPECT_FALSE(mesh.has_vertex_type());
  EXPECT_EQ(mesh.vertex_type(), VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD);
  EXPECT_EQ(mesh.primitive_type(), VxProtoBuf::PRIMITIVE_TRIANGLE_LIST);
  EXPECT_EQ(mesh.vertices(0).normal().z(), 0);
  EXPECT_EQ(mesh.vertices(0).color().argb(), 0u);

  const VxProtoBuf::Skeleton_Bone& bone = p3d.models(0).skeleton().bones(0);
  // An absent parent and a parent written as 0 read the same through the getter, so code that
  // needs the difference must ask here.
  EXPECT_FALSE(bone.has_parent_index());
  EXPECT_EQ(bone.parent_index(), 0) << "the first bone, not a root";
  // Even w is 0, so an absent rotation is not the identity quaternion.
  EXPECT_EQ(bone.rotation().value().w(), 0);

  // The all-zero matrix, not the identity.
  ExpectVec4(p3d.cameras(0).matrix().row0(), 0, 0, 0, 0);
  // In an identity matrix the last component of this row would be 1. Code that wants an identity
  // for a missing matrix has to ask whether the field is present.
  ExpectVec4(p3d.models(0).transform().row3(), 0, 0, 0, 0);
  EXPECT_EQ(p3d.models(0).name(), "");
  EXPECT_EQ(p3d.skeletal_animations(0).duration(), 0);
  EXPECT_EQ(p3d.skeletal_animations(0).channels(0).bone_name(), "");

  // This effect was never parsed. Each getter passes through unset messages to their default
  // instances, so the chains below need no presence checks.
  const VxProtoBuf::Effect effect;
  EXPECT_EQ(effect.abstract_effect().blend_mode(), VxProtoBuf::BLEND_UNKNOWN);
  EXPECT_EQ(effect.effect_3d().shade_mode(), VxProtoBuf::SHADE_UNKNOWN);
  EXPECT_FALSE(effect.effect_3d().use_ambient_color());
  EXPECT_EQ(effect.toon_shading_effect().material().power(), 0);
  EXPECT_EQ(effect.inking_effect().line_width(), 0);
}

// A negative int32 is extended to 64 bits before it is written as a varint. At seven bits per
// byte, 64 bits take ten bytes, where a small positive index takes one.
TEST(Schema, ARootBoneCarriesItsParentAsTenBytes) {
  VxProtoBuf::Skeleton skeleton;
  skeleton.set_name("s");
  AddBone(skeleton, "r", "n", -1);
  VxProtoBuf::Skeleton_Bone& bone = *skeleton.mutable_bones(0);
  // Translation and rotation are dropped so that the byte count below covers nothing but the names
  // and the parent.
  bone.clear_translation();
  bone.clear_rotation();
  // Two one-byte names, then tag 0x18 and -1 as ten bytes.
  const std::string bytes = P3dBytes(bone);
  // Each name takes a tag, a length and one character, so two names make 6 bytes; with one tag
  // byte and ten for the value the total is 17.
  EXPECT_EQ(bytes.size(), 6u + 1 + 10);
  // 0x18 is field 3 with wire type 0 (3 * 8 + 0). The 0xFF after it is the first group of seven
  // set bits plus the bit that says more bytes follow.
  EXPECT_EQ(bytes.substr(6, 2), std::string("\x18\xFF", 2));
}

// The value is kept when the enum names it; otherwise the field is absent
// and reads its default. Vertex types 3 and 4 have names without a layout.
TEST(Schema, EnumValuesOutsideTheirRangeReadAsAbsent) {
  // The values sit on both sides of each range: 1 to 4 for the vertex type in field 3, 1 to 6 for
  // the primitive type in field 5.
  struct Case {
    int field;  // of Mesh
    int64_t value;
    bool kept;
  } cases[] = {
      {3, 1, true},   {3, 2, true}, {3, 3, true}, {3, 4, true},  {3, 0, false}, {3, 5, false},
      {3, -1, false}, {5, 1, true}, {5, 6, true}, {5, 0, false}, {5, 7, false}, {5, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " value " << c.value);
    VxProtoBuf::Mesh mesh;
    // An unknown enum value must not fail the parse, unlike a missing required field. The name is
    // written because the mesh would be rejected without it.
    ASSERT_TRUE(mesh.ParseFromString(WireWriter().Delimited(1, "m").Varint(c.field, c.value).Bytes()));
    const bool has = c.field == 3 ? mesh.has_vertex_type() : mesh.has_primitive_type();
    const int read = c.field == 3 ? int(mesh.vertex_type()) : int(mesh.primitive_type());
    EXPECT_EQ(has, c.kept);
    // A dropped value reads as 1, the default of both fields. For the cases that write 1 this
    // check cannot tell kept from dropped; the one before it does.
    EXPECT_EQ(read, c.kept ? c.value : 1);
  }
  EXPECT_EQ(VxProtoBuf::VERTEX_RESERVED_3, 3);
  EXPECT_EQ(VxProtoBuf::VERTEX_RESERVED_4, 4);

  VxProtoBuf::Effect3d effect;
  // 4 is one past the highest shade mode used in this test file, SHADE_GOURAUD at 3.
  ASSERT_TRUE(effect.ParseFromString(WireWriter().Varint(2, 4).Bytes()));
  EXPECT_FALSE(effect.has_shade_mode());
  EXPECT_EQ(effect.shade_mode(), VxProtoBuf::SHADE_UNKNOWN);
}

// Our runtime takes a packed field in either form, so a writer that leaves
// indices unpacked loses nothing; forms may even alternate in one message.
TEST(Schema, RepeatedNumbersLoadPackedOrOneByOne) {
  // 70000 takes three bytes as a varint while the others take one, so a reader that counted bytes
  // instead of decoding would get the wrong number of indices.
  const std::vector<uint32_t> expected = {0, 1, 70000, 2};
  const WireWriter unpacked = WireWriter().Varint(4, 0).Varint(4, 1).Varint(4, 70000).Varint(4, 2);
  const WireWriter packed = WireWriter().Message(4, PackedVarints({0, 1, 70000, 2}));
  // A single value, a block of two and another single value must end up in one list, in the order
  // of the bytes.
  const WireWriter mixed = WireWriter().Varint(4, 0).Message(4, PackedVarints({1, 70000})).Varint(4, 2);
  for (const WireWriter* indices : {&unpacked, &packed, &mixed}) {
    VxProtoBuf::Mesh mesh;
    // The index bytes already carry their tags, so they are appended raw; framing them again would
    // make them the content of another field.
    ASSERT_TRUE(mesh.ParseFromString(WireWriter().Delimited(1, "m").Raw(indices->Bytes()).Bytes()));
    EXPECT_EQ(std::vector<uint32_t>(mesh.indices().begin(), mesh.indices().end()), expected);
  }

  VxProtoBuf::Skin_VertexSkinData skin;
  // Indices and weights alternate on the wire, yet each field gathers its own values in order: 3
  // and 5, 0.25 and 0.75. Bone and weight therefore still match by position.
  ASSERT_TRUE(skin.ParseFromString(WireWriter().Varint(1, 3).Float(2, 0.25f).Varint(1, 5).Float(2, 0.75f).Bytes()));
  ASSERT_EQ(skin.bone_indices_size(), 2);
  EXPECT_EQ(skin.bone_indices(1), 5u);
  ASSERT_EQ(skin.weights_size(), 2);
  EXPECT_EQ(skin.weights(0), 0.25f);
  EXPECT_EQ(skin.weights(1), 0.75f);

  // The generated writer packs them.
  VxProtoBuf::Mesh written;
  written.set_name("m");
  for (uint32_t i : expected) written.add_indices(i);
  // Comparing bytes shows more than reading back would, since both forms read alike. The four
  // indices must form one block of 1 + 1 + 3 + 1 = 6 bytes, after the name.
  EXPECT_EQ(P3dBytes(written), WireWriter().Delimited(1, "m").Raw(packed.Bytes()).Bytes());
}

// The generated C++ classes join nested names with an underscore, while the type name uses dots:
// Mesh_VertexData is VxProtoBuf.Mesh.VertexData. Code that looks types up by name needs the dotted
// form.
TEST(Schema, TypeNamesCarryThePackageAndTheNesting) {
  EXPECT_EQ(P3dFile().GetTypeName(), "VxProtoBuf.P3dFile");
  EXPECT_EQ(VxProtoBuf::Mesh_VertexData().GetTypeName(), "VxProtoBuf.Mesh.VertexData");
  EXPECT_EQ(VxProtoBuf::Skeleton_Bone().GetTypeName(), "VxProtoBuf.Skeleton.Bone");
  EXPECT_EQ(VxProtoBuf::Skin_VertexSkinData().GetTypeName(), "VxProtoBuf.Skin.VertexSkinData");
  EXPECT_EQ(VxProtoBuf::Model_MeshData().GetTypeName(), "VxProtoBuf.Model.MeshData");
  EXPECT_EQ(VxProtoBuf::SkeletalAnimation_AnimationChannel().GetTypeName(),
            "VxProtoBuf.SkeletalAnimation.AnimationChannel");
}

}  // namespace
