#pragma once
// Model files for the model tests and the p3dbuild fuzz target's seeds: one
// well-formed figure (meshes, a skin, a skeleton in a model, an animation)
// and the hostile files, each a small file with one fault the builders must
// turn away or get round. Made with p3dwriter.h, so no model file is kept.
#include <string>
#include <utility>
#include <vector>

#include "support/p3dwriter.h"

// The message as a file holds it: written and read back (empty when the
// bytes do not read).
template <class Message>
Message Reparsed(const Message& message) {
  Message parsed;
  if (!parsed.ParseFromString(message.SerializeAsString())) parsed.Clear();
  return parsed;
}

inline void SetMat4(VxProtoBuf::Mat4& message, const TMat4& m) {
  VxProtoBuf::Vec4* rows[4] = {message.mutable_row0(), message.mutable_row1(), message.mutable_row2(),
                               message.mutable_row3()};
  for (int i = 0; i < 4; ++i) {
    rows[i]->set_x(m.r[i].x);
    rows[i]->set_y(m.r[i].y);
    rows[i]->set_z(m.r[i].z);
    rows[i]->set_w(m.r[i].w);
  }
}

// The translation by t, for column vectors.
inline TMat4 TranslationMatrix(const TVec3& t) { return TMat4(1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z, 0, 0, 0, 1); }

// A unit cube of 8 shared corners as a triangle list of 12 triangles, each
// face wound so that its normal points out.
inline VxProtoBuf::Mesh& AddCube(VxProtoBuf::P3dFile& file, const std::string& name) {
  std::vector<TVec3> corners;
  for (int i = 0; i < 8; ++i) corners.emplace_back(float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1));
  const std::vector<uint32_t> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return AddMesh(file, name, corners, indices);
}

// A skin over a strip of six vertices up a column of two bones: the lower
// pair follows "root", the upper pair "elbow", the middle pair both half and
// half. Its bones bind at heights 0 and 1.
inline VxProtoBuf::Skin& AddArmSkin(VxProtoBuf::P3dFile& file) {
  VxProtoBuf::Skin& skin = *file.add_skins();
  skin.set_name("Arm");
  VxProtoBuf::P3dFile inner;
  VxProtoBuf::Mesh& mesh = AddMesh(inner, "ArmMesh", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {1, 2, 0}},
                                   {0, 1, 2, 3, 4, 5}, VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP);
  *skin.mutable_mesh() = mesh;
  for (int v = 0; v < 6; ++v) {
    if (v < 2)
      AddSkinVertex(skin, {{0, 1.0f}});
    else if (v < 4)
      AddSkinVertex(skin, {{0, 0.5f}, {1, 0.5f}});
    else
      AddSkinVertex(skin, {{1, 1.0f}});
  }
  skin.add_bone_names("root");
  skin.add_bone_names("elbow");
  SetMat4(*skin.add_inverse_bind_matrices(), TMat4());
  SetMat4(*skin.add_inverse_bind_matrices(), TranslationMatrix(TVec3(0, -1, 0)));
  return skin;
}

// A model whose skeleton has the two bones the arm skin names.
inline VxProtoBuf::Skeleton& AddRigModel(VxProtoBuf::P3dFile& file) {
  VxProtoBuf::Model& model = *file.add_models();
  model.set_name("Figure");
  model.add_meshes()->set_mesh_name("Arm");
  VxProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
  skeleton.set_name("Rig");
  AddBone(skeleton, "root", "RootNode", -1);
  AddBone(skeleton, "elbow", "ElbowNode", 0, TVec3(0, 1, 0));
  return skeleton;
}

// Four keys a channel over the duration: the elbow turns a quarter round
// about z and moves out along x.
inline VxProtoBuf::SkeletalAnimation& AddWave(VxProtoBuf::P3dFile& file, float duration = 2.0f) {
  VxProtoBuf::SkeletalAnimation& animation = *file.add_skeletal_animations();
  animation.set_name("Wave");
  animation.set_duration(duration);
  const float s = 0.38268343f, c = 0.92387953f;  // sin and cos of 22.5 degrees
  AddChannel(animation, "RootNode", {TQuat(0, 0, 0, 1), TQuat(0, 0, 0, 1), TQuat(0, 0, 0, 1), TQuat(0, 0, 0, 1)},
             {TVec3(), TVec3(), TVec3(), TVec3()}, {TVec3(1, 1, 1), TVec3(1, 1, 1), TVec3(1, 1, 1), TVec3(1, 1, 1)});
  AddChannel(animation, "ElbowNode",
             {TQuat(0, 0, 0, 1), TQuat(0, 0, s, c), TQuat(0, 0, 0.70710678f, 0.70710678f),
              TQuat(0, 0, 0.70710678f, 0.70710678f)},
             {TVec3(0, 1, 0), TVec3(0.5f, 1, 0), TVec3(1, 1, 0), TVec3(1, 1, 0)},
             {TVec3(1, 1, 1), TVec3(1, 1, 1), TVec3(1, 1, 1), TVec3(1, 1, 1)});
  return animation;
}

// Everything above, and a lit panel, in one file.
inline VxProtoBuf::P3dFile FigureFile() {
  VxProtoBuf::P3dFile file;
  AddCube(file, "Cube");
  VxProtoBuf::Mesh& panel = AddMesh(file, "Panel", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3},
                                    VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP);
  panel.set_vertex_type(VxProtoBuf::VERTEX_POSITION_COLOR_TEXCOORD);
  for (int i = 0; i < 4; ++i) panel.mutable_vertices(i)->mutable_color()->set_argb(0xFF102030u + i);
  AddArmSkin(file);
  AddRigModel(file);
  AddWave(file);
  return file;
}

// The states a 3D pass is stored with, and its texture when named.
inline VxProtoBuf::Effect& SetLitPass(VxProtoBuf::Effect& effect, const std::string& texture = "") {
  VxProtoBuf::AbstractEffect& states = *effect.mutable_abstract_effect();
  states.set_depth_write(true);
  states.set_depth_test(true);
  states.set_color_write(true);
  states.set_blend_mode(VxProtoBuf::BLEND_OPAQUE);
  states.set_cull_mode(VxProtoBuf::CULL_COUNTER_CLOCKWISE);
  VxProtoBuf::BasicEffect& basic = *effect.mutable_basic_effect();
  basic.set_texture_filter(VxProtoBuf::FILTER_LINEAR);
  basic.set_address_u(VxProtoBuf::ADDRESS_WRAP);
  basic.set_address_v(VxProtoBuf::ADDRESS_WRAP);
  if (!texture.empty()) basic.set_texture(texture);
  effect.mutable_effect_3d()->set_shade_mode(VxProtoBuf::SHADE_GOURAUD);
  return effect;
}

// The figure as a scene draws it: its model shows the cube hung from the
// elbow (lit, with a texture named beside the file), the lit panel
// (toon-shaded through a ramp) and the arm (lit, then inked), and a camera
// looks at it.
inline VxProtoBuf::P3dFile SceneFile() {
  VxProtoBuf::P3dFile file = FigureFile();
  VxProtoBuf::Model& model = *file.mutable_models(0);
  model.clear_meshes();
  VxProtoBuf::Model_MeshData& cube = *model.add_meshes();
  cube.set_mesh_name("Cube");
  cube.set_node_name("ElbowNode");
  SetLitPass(*cube.mutable_effect(), "skin.png");
  VxProtoBuf::Model_MeshData& panel = *model.add_meshes();
  panel.set_mesh_name("Panel");
  VxProtoBuf::Effect& toon = SetLitPass(*panel.mutable_effect());
  toon.mutable_toon_shading_effect()->set_ramp_texture("ramp.png");
  VxProtoBuf::Model_MeshData& arm = *model.add_meshes();
  arm.set_mesh_name("Arm");
  VxProtoBuf::Effect& ink = SetLitPass(*SetLitPass(*arm.mutable_effect()).mutable_next_pass());
  ink.mutable_inking_effect()->set_line_width(2);
  ink.mutable_inking_effect()->mutable_ink_color()->set_argb(0xFF000000u);
  VxProtoBuf::Camera& camera = *file.add_cameras();
  camera.set_name("Eye");
  SetMat4(*camera.mutable_matrix(), TranslationMatrix(TVec3(0, -1, 5)));
  return file;
}

// A hostile file: its name and the file.
struct HostileP3d {
  std::string name;
  VxProtoBuf::P3dFile file;
};

inline std::vector<HostileP3d> HostileP3dFiles() {
  std::vector<HostileP3d> files;
  {
    // Index 7 of three vertices.
    VxProtoBuf::P3dFile file;
    AddMesh(file, "Torn", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 7});
    files.push_back({"index_past_vertices", file});
  }
  {
    // A vertex with five (bone, weight) pairs.
    VxProtoBuf::P3dFile file = FigureFile();
    VxProtoBuf::Skin_VertexSkinData& data = *file.mutable_skins(0)->mutable_vertex_weights(2);
    data.Clear();
    for (uint32_t bone : {0, 1, 0, 1, 1}) {
      data.add_bone_indices(bone);
      data.add_weights(0.2f);
    }
    files.push_back({"five_pairs", file});
  }
  {
    // A vertex bound to bone 65535, as an exporter writes a vertex without
    // influences, and one to bone 2 of two.
    VxProtoBuf::P3dFile file = FigureFile();
    VxProtoBuf::Skin& skin = *file.mutable_skins(0);
    skin.mutable_vertex_weights(0)->set_bone_indices(0, 65535);
    skin.mutable_vertex_weights(5)->set_bone_indices(0, 2);
    files.push_back({"bone_65535", file});
  }
  {
    // A bone whose parent is 5 in a skeleton of 2.
    VxProtoBuf::P3dFile file = FigureFile();
    file.mutable_models(0)->mutable_skeleton()->mutable_bones(1)->set_parent_index(5);
    files.push_back({"parent_5_of_2", file});
  }
  {
    // Channels with fewer translation or scale keys than rotation keys, and
    // one with no keys at all.
    VxProtoBuf::P3dFile file = FigureFile();
    VxProtoBuf::SkeletalAnimation& animation = *file.mutable_skeletal_animations(0);
    animation.mutable_channels(0)->mutable_translation_keys()->RemoveLast();
    animation.mutable_channels(1)->mutable_scale_keys()->RemoveLast();
    AddChannel(animation, "ElbowNode", {}, {}, {});
    files.push_back({"short_key_lists", file});
  }
  {
    VxProtoBuf::P3dFile file = FigureFile();
    file.mutable_skeletal_animations(0)->set_duration(0);
    files.push_back({"duration_0", file});
  }
  return files;
}
