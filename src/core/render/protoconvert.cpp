/*
 * Copies engine values into protobuf messages and back, with one overload for each pairing of
 * types. Compound values are built from simpler ones: a matrix goes row by row through the Vec4
 * overload, a quaternion through its nested Vec4, materials and vertices through the colour and
 * vector overloads. Colours end in one packed argb field, so a float colour passes through
 * TColor32 both ways and loses precision when written. Primitive types share one lookup table.
 */
#include "core/render/protoconvert.h"

#include "core/proto/mat.pb.h"
#include "core/proto/material.pb.h"
#include "core/proto/mesh.pb.h"
#include "core/proto/quat.pb.h"
#include "core/proto/vertex.pb.h"
#include "core/render/drawtypes.h"
#include "core/render/renderstate.h"

namespace {

// One row of a two-way mapping: each direction searches one column and answers with the other, so
// a code may stand only once in its column.
struct TPrimitivePair {
  int32_t engine;
  VxProtoBuf::PrimitiveType message;
};
// A primitive without a row here turns into a triangle fan in both directions, so a new one needs
// its row to survive a round trip.
constexpr TPrimitivePair kPrimitives[] = {
    {kPointList, VxProtoBuf::PRIMITIVE_POINT_LIST},         {kLineList, VxProtoBuf::PRIMITIVE_LINE_LIST},
    {kLineStrip, VxProtoBuf::PRIMITIVE_LINE_STRIP},         {kTriangleList, VxProtoBuf::PRIMITIVE_TRIANGLE_LIST},
    {kTriangleStrip, VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP}, {kTriangleFan, VxProtoBuf::PRIMITIVE_TRIANGLE_FAN}};

// Unclamped, a channel above 1 would spill into the next channel's byte.
// NaN clamps to 0.
float Clamp01(float channel) { return channel > 0 ? (channel < 1 ? channel : 1) : 0; }

}  // namespace

void FromProto(const VxProtoBuf::Vec2& message, TVec2& value) { value = TVec2(message.x(), message.y()); }

void FromProto(const VxProtoBuf::Vec3& message, TVec3& value) { value = TVec3(message.x(), message.y(), message.z()); }

void FromProto(const VxProtoBuf::Vec4& message, TVec4& value) {
  value = TVec4(message.x(), message.y(), message.z(), message.w());
}

// Components are copied as stored and not normalised here, so a caller that needs a unit
// quaternion must see to it.
void FromProto(const VxProtoBuf::Vec4& message, TQuat& value) {
  value = TQuat(message.x(), message.y(), message.z(), message.w());
}

void FromProto(const VxProtoBuf::Quat& message, TQuat& value) { FromProto(message.value(), value); }

// Each row is overwritten even when its field is absent, so nothing the matrix held before the
// call survives.
void FromProto(const VxProtoBuf::Mat4& message, TMat4& value) {
  FromProto(message.row0(), value.r[0]);
  FromProto(message.row1(), value.r[1]);
  FromProto(message.row2(), value.r[2]);
  FromProto(message.row3(), value.r[3]);
}

void FromProto(const VxProtoBuf::Color& message, TColor32& value) { value = TColor32(message.argb()); }

void FromProto(const VxProtoBuf::Color& message, TColor& value) { value = TColor(TColor32(message.argb())); }

void FromProto(const VxProtoBuf::Material& message, TMaterial& value) {
  FromProto(message.diffuse(), value.diffuse);
  FromProto(message.ambient(), value.ambient);
  FromProto(message.specular(), value.specular);
  FromProto(message.emissive(), value.emissive);
  value.power = message.power();
}

void FromProto(const VxProtoBuf::Vertex& message, TVertex& value) {
  FromProto(message.position(), value.position);
  FromProto(message.normal(), value.normal);
  value.u = message.texcoord().x();
  value.v = message.texcoord().y();
}

void FromProto(const VxProtoBuf::Vertex& message, TLitVertex& value) {
  FromProto(message.position(), value.position);
  FromProto(message.color(), value.color);
  value.u = message.texcoord().x();
  value.v = message.texcoord().y();
}

void FromProto(VxProtoBuf::PrimitiveType message, int32_t& primitive) {
  primitive = kTriangleFan;
  for (const TPrimitivePair& pair : kPrimitives)
    if (pair.message == message) primitive = pair.engine;
}

VxProtoBuf::Vec2& ToProto(const TVec2& value, VxProtoBuf::Vec2& message) {
  message.set_x(value.x);
  message.set_y(value.y);
  return message;
}

VxProtoBuf::Vec3& ToProto(const TVec3& value, VxProtoBuf::Vec3& message) {
  message.set_x(value.x);
  message.set_y(value.y);
  message.set_z(value.z);
  return message;
}

VxProtoBuf::Vec4& ToProto(const TVec4& value, VxProtoBuf::Vec4& message) {
  message.set_x(value.x);
  message.set_y(value.y);
  message.set_z(value.z);
  message.set_w(value.w);
  return message;
}

VxProtoBuf::Vec4& ToProto(const TQuat& value, VxProtoBuf::Vec4& message) {
  return ToProto(TVec4(value.x, value.y, value.z, value.w), message);
}

VxProtoBuf::Quat& ToProto(const TQuat& value, VxProtoBuf::Quat& message) {
  // mutable_value() creates the nested message when it is absent, and the outer message owns it,
  // so the pointer must not be freed.
  ToProto(value, *message.mutable_value());
  return message;
}

VxProtoBuf::Mat4& ToProto(const TMat4& value, VxProtoBuf::Mat4& message) {
  ToProto(value.r[0], *message.mutable_row0());
  ToProto(value.r[1], *message.mutable_row1());
  ToProto(value.r[2], *message.mutable_row2());
  ToProto(value.r[3], *message.mutable_row3());
  return message;
}

VxProtoBuf::Color& ToProto(const TColor32& value, VxProtoBuf::Color& message) {
  message.set_argb(value.argb);
  return message;
}

// A channel of 1.5 becomes 1 and is stored as 255, -0.2 becomes 0, and 0.5 becomes 127 because
// 127.5 is truncated; read back, that last one is about 0.498.
VxProtoBuf::Color& ToProto(const TColor& value, VxProtoBuf::Color& message) {
  const TColor clamped(Clamp01(value.red), Clamp01(value.green), Clamp01(value.blue), Clamp01(value.alpha));
  return ToProto(TColor32(clamped), message);
}

// Each colour is cut to bytes, so an emissive channel of 2 comes back as 1, while power is stored
// unclamped.
VxProtoBuf::Material& ToProto(const TMaterial& value, VxProtoBuf::Material& message) {
  ToProto(value.diffuse, *message.mutable_diffuse());
  ToProto(value.ambient, *message.mutable_ambient());
  ToProto(value.specular, *message.mutable_specular());
  ToProto(value.emissive, *message.mutable_emissive());
  message.set_power(value.power);
  return message;
}

VxProtoBuf::Vertex& ToProto(const TVertex& value, VxProtoBuf::Vertex& message) {
  ToProto(value.position, *message.mutable_position());
  ToProto(value.normal, *message.mutable_normal());
  ToProto(TVec2(value.u, value.v), *message.mutable_texcoord());
  return message;
}

// The message is not cleared first: a normal left in a reused message stays there.
VxProtoBuf::Vertex& ToProto(const TLitVertex& value, VxProtoBuf::Vertex& message) {
  ToProto(value.position, *message.mutable_position());
  ToProto(value.color, *message.mutable_color());
  ToProto(TVec2(value.u, value.v), *message.mutable_texcoord());
  return message;
}

// The target is a plain enum variable, since protobuf gives no mutable accessor for an enum field;
// the caller passes the result on to the field's setter.
VxProtoBuf::PrimitiveType& ToProto(int32_t primitive, VxProtoBuf::PrimitiveType& message) {
  message = VxProtoBuf::PRIMITIVE_TRIANGLE_FAN;
  for (const TPrimitivePair& pair : kPrimitives)
    if (pair.engine == primitive) message = pair.message;
  return message;
}
