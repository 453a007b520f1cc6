#pragma once
// Model files for the model tests and the p3dbuild fuzz target's seeds: one
// well-formed figure (meshes, a skin, a skeleton in a model, an animation)
// and the hostile files, each a small file with one fault the builders must
// turn away or get round. Made with p3dwriter.h, so no model file is kept.
#include <algorithm>
#include <cmath>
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

// The common states of a 3D pass: opaque, depth tested and written,
// counter-clockwise faces culled.
inline VxProtoBuf::Effect& SetPassStates(VxProtoBuf::Effect& effect) {
  VxProtoBuf::AbstractEffect& states = *effect.mutable_abstract_effect();
  states.set_depth_write(true);
  states.set_depth_test(true);
  states.set_color_write(true);
  states.set_blend_mode(VxProtoBuf::BLEND_OPAQUE);
  states.set_cull_mode(VxProtoBuf::CULL_COUNTER_CLOCKWISE);
  return effect;
}

// The states a 3D pass is stored with, and its texture when named.
inline VxProtoBuf::Effect& SetLitPass(VxProtoBuf::Effect& effect, const std::string& texture = "") {
  SetPassStates(effect);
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

// ---- characters: textured boxes, skinned tubes, bone chains, swings

// A toon-shaded pass of the diffuse colour (0xAARRGGBB) through the ramp
// (none when empty), with a black ink pass `width` pixels wide after it.
inline VxProtoBuf::Effect& SetToonInkedPass(VxProtoBuf::Effect& effect, const std::string& ramp, uint32_t diffuse,
                                            float width) {
  VxProtoBuf::ToonShadingEffect& toon = *SetPassStates(effect).mutable_toon_shading_effect();
  if (!ramp.empty()) toon.set_ramp_texture(ramp);
  toon.mutable_material()->mutable_diffuse()->set_argb(diffuse);
  VxProtoBuf::InkingEffect& ink = *SetLitPass(*effect.mutable_next_pass()).mutable_inking_effect();
  ink.set_line_width(width);
  ink.mutable_ink_color()->set_argb(0xFF000000u);
  return effect;
}

// A box of six faces from (0, 0, 0) to (1, 1, 1), four vertices a face with
// the face's normal and the texture across it, as a triangle list wound
// clockwise as seen from outside (Direct3D's front faces).
inline VxProtoBuf::Mesh& AddBox(VxProtoBuf::P3dFile& file, const std::string& name) {
  struct Face {
    TVec3 origin, across, up;  // Cross(across, up) points out
  };
  const Face faces[6] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                         {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
  VxProtoBuf::Mesh& mesh = *file.add_meshes();
  mesh.set_name(name);
  mesh.set_vertex_type(VxProtoBuf::VERTEX_POSITION_NORMAL_TEXCOORD);
  mesh.set_primitive_type(VxProtoBuf::PRIMITIVE_TRIANGLE_LIST);
  for (const Face& face : faces) {
    const uint32_t first = uint32_t(mesh.vertices_size());
    const TVec3 normal = Cross(face.across, face.up);
    for (int corner = 0; corner < 4; ++corner) {
      const float s = float(corner & 1), t = float(corner >> 1);
      VxProtoBuf::Vertex& vertex = *mesh.add_vertices();
      SetVec3(*vertex.mutable_position(), face.origin + face.across * s + face.up * t);
      SetVec3(*vertex.mutable_normal(), normal);
      vertex.mutable_texcoord()->set_x(s);
      vertex.mutable_texcoord()->set_y(1 - t);
    }
    for (uint32_t corner : {0u, 1u, 2u, 1u, 3u, 2u}) mesh.add_indices(first + corner);
  }
  return mesh;
}

// A skin over a capped tube of the radius up the y axis, one unit a bone
// ("bone0" from 0 to 1, "bone1" above it, ...): `rings` rings of `sides`
// vertices from the foot to the top, and a centre at either end (rings x
// sides + 2 vertices). A triangle list whose faces look out; no normals, so
// the loader makes smooth ones. A vertex within a quarter unit of a joint is
// shared by the two bones there, blended linearly across the joint; every
// other one follows the bone it lies in. Bone k binds at height k.
inline VxProtoBuf::Skin& AddTubeSkin(VxProtoBuf::P3dFile& file, const std::string& name, int bones, int sides,
                                     int rings, float radius) {
  const float length = float(bones), pi = 3.14159265f;
  std::vector<TVec3> positions;
  for (int r = 0; r < rings; ++r) {
    const float y = length * float(r) / float(rings - 1);
    for (int s = 0; s < sides; ++s) {
      const float angle = 2 * pi * float(s) / float(sides);
      positions.emplace_back(radius * std::cos(angle), y, radius * std::sin(angle));
    }
  }
  const int foot = int(positions.size()), top = foot + 1;
  positions.emplace_back(0, 0, 0);
  positions.emplace_back(0, length, 0);
  std::vector<uint32_t> indices;
  auto at = [sides](int r, int s) { return uint32_t(r * sides + s % sides); };
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < sides; ++s)
      for (uint32_t index : {at(r, s), at(r + 1, s), at(r, s + 1), at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)})
        indices.push_back(index);
  for (int s = 0; s < sides; ++s) {
    for (uint32_t index : {uint32_t(foot), at(0, s), at(0, s + 1)}) indices.push_back(index);
    for (uint32_t index : {uint32_t(top), at(rings - 1, s + 1), at(rings - 1, s)}) indices.push_back(index);
  }

  VxProtoBuf::Skin& skin = *file.add_skins();
  skin.set_name(name);
  VxProtoBuf::P3dFile inner;
  *skin.mutable_mesh() = AddMesh(inner, name + "Mesh", positions, indices);
  for (const TVec3& position : positions) {
    const int joint = std::clamp(int(std::lround(position.y)), 1, std::max(bones - 1, 1));
    const float upper = bones < 2 ? 0.0f : std::clamp((position.y - float(joint) + 0.25f) / 0.5f, 0.0f, 1.0f);
    const uint32_t below = uint32_t(bones < 2 ? 0 : joint - 1), above = uint32_t(joint);
    if (upper <= 0)
      AddSkinVertex(skin, {{below, 1.0f}});
    else if (upper >= 1)
      AddSkinVertex(skin, {{above, 1.0f}});
    else
      AddSkinVertex(skin, {{below, 1 - upper}, {above, upper}});
  }
  for (int k = 0; k < bones; ++k) {
    skin.add_bone_names("bone" + std::to_string(k));
    SetMat4(*skin.add_inverse_bind_matrices(), TranslationMatrix(TVec3(0, -float(k), 0)));
  }
  return skin;
}

// A model drawing the mesh or skin of that name with a skeleton of `bones`
// bones in a chain up y, a unit apart: bone k is "bone<k>" on node
// "node<k>". The entry has no effect.
inline VxProtoBuf::Model& AddChainModel(VxProtoBuf::P3dFile& file, const std::string& name, const std::string& meshName,
                                        int bones) {
  VxProtoBuf::Model& model = *file.add_models();
  model.set_name(name);
  model.add_meshes()->set_mesh_name(meshName);
  VxProtoBuf::Skeleton& skeleton = *model.mutable_skeleton();
  skeleton.set_name(name + "Chain");
  for (int k = 0; k < bones; ++k)
    AddBone(skeleton, "bone" + std::to_string(k), "node" + std::to_string(k), k - 1, TVec3(0, k ? 1.0f : 0.0f, 0));
  return model;
}

// A swing of a chain of `bones`: every joint above the root turns about z
// from straight to `radians` at a quarter of the duration, back, to
// -radians at three quarters and back, over `keys` keys a channel (the
// root stays at rest).
inline VxProtoBuf::SkeletalAnimation& AddSwing(VxProtoBuf::P3dFile& file, const std::string& name, int bones,
                                               float duration, int keys, float radians) {
  VxProtoBuf::SkeletalAnimation& animation = *file.add_skeletal_animations();
  animation.set_name(name);
  animation.set_duration(duration);
  for (int k = 0; k < bones; ++k) {
    std::vector<TQuat> rotations;
    for (int i = 0; i < keys; ++i) {
      const float half = k ? 0.5f * radians * std::sin(2 * 3.14159265f * float(i) / float(keys - 1)) : 0.0f;
      rotations.emplace_back(0, 0, std::sin(half), std::cos(half));
    }
    AddChannel(animation, "node" + std::to_string(k), rotations,
               std::vector<TVec3>(size_t(keys), TVec3(0, k ? 1.0f : 0.0f, 0)),
               std::vector<TVec3>(size_t(keys), TVec3(1, 1, 1)));
  }
  return animation;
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

// ---- files of tiny records

// A file made of one small record over and over.
struct TinyRecordP3d {
  std::string name;
  std::string bytes;
  // Every required field present: a file that loads, not only bytes that
  // read.
  bool complete;
};

// The record as many times as fits in `bytes`.
inline std::string RecordRun(const std::string& record, size_t bytes) {
  std::string run;
  run.reserve(bytes);
  while (run.size() + record.size() <= bytes) run += record;
  return run;
}

// Each kind of small record a file can repeat, in files of about `bytes`:
// empty meshes (the bytes 1a 00 over and over), empty vertices, skin
// weights, bone names, channels and rotation keys, nameless bones, models
// without a skeleton, animations with an empty name, mesh entries with an
// inked pass, unpacked indices and unknown fields.
inline std::vector<TinyRecordP3d> TinyRecordP3dFiles(size_t bytes) {
  auto field = [](int number, const std::string& content) { return WireWriter().Delimited(number, content).Bytes(); };
  const std::string emptyName = field(1, "");
  const std::string empty2 = field(2, "");
  WireWriter origin;
  origin.Float(1, 0).Float(2, 0).Float(3, 0);
  // Named "", of one vertex: the mesh the inked entries find.
  const std::string unnamedMesh = field(3, emptyName + field(2, field(1, origin.Bytes())));
  const std::string namelessBone = field(2, emptyName + field(2, ""));
  const std::string inkedEntry = field(2, emptyName + field(3, field(6, "")));
  std::vector<TinyRecordP3d> files;
  files.push_back({"empty_meshes", RecordRun(field(3, ""), bytes), false});
  files.push_back({"empty_vertices", field(3, emptyName + RecordRun(empty2, bytes)), false});
  files.push_back({"empty_skin_weights", field(4, emptyName + RecordRun(empty2, bytes)), false});
  files.push_back({"empty_bone_names", field(4, emptyName + RecordRun(field(4, ""), bytes)), false});
  files.push_back({"empty_channels", field(1, emptyName + RecordRun(empty2, bytes)), true});
  files.push_back({"empty_rotation_keys", field(1, emptyName + field(2, RecordRun(empty2, bytes))), false});
  files.push_back({"nameless_bones", field(5, field(3, emptyName + RecordRun(namelessBone, bytes))), true});
  files.push_back({"skeletonless_models", RecordRun(field(5, ""), bytes), true});
  files.push_back({"unnamed_animations", RecordRun(field(1, emptyName), bytes), true});
  files.push_back({"inked_entries", unnamedMesh + field(5, RecordRun(inkedEntry, bytes)), true});
  files.push_back(
      {"unpacked_indices", field(3, emptyName + RecordRun(WireWriter().Varint(4, 0).Bytes(), bytes)), true});
  files.push_back({"unknown_fields", RecordRun(WireWriter().Varint(15, 0).Bytes(), bytes), true});
  return files;
}
