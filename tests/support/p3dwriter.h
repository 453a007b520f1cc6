#pragma once
// Model files (".p3d") for tests. Well-formed ones are built with the
// generated message classes (and the Add helpers below) and turned into bytes
// with P3dBytes; WireWriter writes the wire form by hand for what those
// classes never write: repeated values one by one instead of packed, enum
// values outside their range, broken lengths. Write either to disk with
// WriteBytes (packagewriter.h).
//
// The helpers set the message fields directly, not through the engine's
// conversions, so a fixture does not depend on the code it tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/proto/p3dfile.pb.h"

// A message's bytes, whether its required fields are present or not.
inline std::string P3dBytes(const google::protobuf::MessageLite& message) { return message.SerializePartialAsString(); }

inline void SetVec3(VxProtoBuf::Vec3& message, const TVec3& v) {
  message.set_x(v.x);
  message.set_y(v.y);
  message.set_z(v.z);
}

// A mesh of vertex type 1 with the positions (no normals, no texture
// coordinates) and the indices.
inline VxProtoBuf::Mesh& AddMesh(VxProtoBuf::P3dFile& file, const std::string& name,
                                 const std::vector<TVec3>& positions, const std::vector<uint32_t>& indices,
                                 VxProtoBuf::PrimitiveType type = VxProtoBuf::PRIMITIVE_TRIANGLE_LIST) {
  VxProtoBuf::Mesh& mesh = *file.add_meshes();
  mesh.set_name(name);
  for (const TVec3& p : positions) SetVec3(*mesh.add_vertices()->mutable_position(), p);
  for (uint32_t index : indices) mesh.add_indices(index);
  mesh.set_primitive_type(type);
  return mesh;
}

// A bone with its bind translation and the identity rotation. The parent is
// written only when it is not 0, as the engine writes it.
inline VxProtoBuf::Skeleton_Bone& AddBone(VxProtoBuf::Skeleton& skeleton, const std::string& name,
                                          const std::string& nodeName, int32_t parent,
                                          const TVec3& translation = TVec3()) {
  VxProtoBuf::Skeleton_Bone& bone = *skeleton.add_bones();
  bone.set_name(name);
  bone.set_node_name(nodeName);
  if (parent != 0) bone.set_parent_index(parent);
  SetVec3(*bone.mutable_translation(), translation);
  VxProtoBuf::Vec4& r = *bone.mutable_rotation()->mutable_value();
  r.set_x(0);
  r.set_y(0);
  r.set_z(0);
  r.set_w(1);
  return bone;
}

// A channel with the key lists as given (they may differ in length).
inline VxProtoBuf::SkeletalAnimation_AnimationChannel& AddChannel(VxProtoBuf::SkeletalAnimation& animation,
                                                                  const std::string& boneName,
                                                                  const std::vector<TQuat>& rotations,
                                                                  const std::vector<TVec3>& translations,
                                                                  const std::vector<TVec3>& scales) {
  VxProtoBuf::SkeletalAnimation_AnimationChannel& channel = *animation.add_channels();
  channel.set_bone_name(boneName);
  for (const TQuat& q : rotations) {
    VxProtoBuf::Vec4& key = *channel.add_rotation_keys()->mutable_value();
    key.set_x(q.x);
    key.set_y(q.y);
    key.set_z(q.z);
    key.set_w(q.w);
  }
  for (const TVec3& t : translations) SetVec3(*channel.add_translation_keys(), t);
  for (const TVec3& s : scales) SetVec3(*channel.add_scale_keys(), s);
  return channel;
}

// One vertex's (bone index, weight) pairs, in slot order.
inline VxProtoBuf::Skin_VertexSkinData& AddSkinVertex(VxProtoBuf::Skin& skin,
                                                      const std::vector<std::pair<uint32_t, float>>& pairs) {
  VxProtoBuf::Skin_VertexSkinData& data = *skin.add_vertex_weights();
  for (auto [bone, weight] : pairs) {
    data.add_bone_indices(bone);
    data.add_weights(weight);
  }
  return data;
}

// The wire form by hand. The Raw calls append bare values (inside a packed
// block, or to break a message on purpose); the others append one field.
class WireWriter {
 public:
  enum WireType { kVarint = 0, kFixed64 = 1, kDelimited = 2, kFixed32 = 5 };

  WireWriter& RawVarint(uint64_t value) {
    for (; value >= 0x80; value >>= 7) mBytes += char((value & 0x7F) | 0x80);
    mBytes += char(value);
    return *this;
  }
  // Four bytes, little-endian.
  WireWriter& RawFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int i = 0; i < 4; ++i) mBytes += char(bits >> (8 * i) & 0xFF);
    return *this;
  }
  WireWriter& Raw(std::string_view bytes) {
    mBytes += bytes;
    return *this;
  }
  WireWriter& Tag(int field, WireType type) { return RawVarint((uint64_t(field) << 3) | type); }

  // Ints, bools and enums; a negative value takes ten bytes, as int32 fields
  // write it.
  WireWriter& Varint(int field, int64_t value) { return Tag(field, kVarint).RawVarint(uint64_t(value)); }
  WireWriter& Float(int field, float value) { return Tag(field, kFixed32).RawFloat(value); }
  // A string, a packed block or a sub-message's bytes.
  WireWriter& Delimited(int field, std::string_view bytes) {
    return Tag(field, kDelimited).RawVarint(bytes.size()).Raw(bytes);
  }
  WireWriter& Message(int field, const WireWriter& inner) { return Delimited(field, inner.Bytes()); }

  const std::string& Bytes() const { return mBytes; }

 private:
  std::string mBytes;
};
