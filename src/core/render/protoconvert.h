#pragma once
// Engine values to and from the model files' messages, so that each value has
// one message form: vectors, quaternions and matrices component by component,
// colours packed A8R8G8B8, materials and primitive types through their own
// mappings. FromProto fills the engine value from the message (an absent
// field reads its default); ToProto fills the message, marking each field it
// sets present, and returns it.
#include <cstdint>

#include "core/base/mathtypes.h"

struct TVertex;
struct TLitVertex;
struct TMaterial;
namespace VxProtoBuf {
class Vec2;
class Vec3;
class Vec4;
class Quat;
class Mat4;
class Color;
class Material;
class Vertex;
enum PrimitiveType : int;
}  // namespace VxProtoBuf

void FromProto(const VxProtoBuf::Vec2& message, TVec2& value);
void FromProto(const VxProtoBuf::Vec3& message, TVec3& value);
void FromProto(const VxProtoBuf::Vec4& message, TVec4& value);
void FromProto(const VxProtoBuf::Vec4& message, TQuat& value);
void FromProto(const VxProtoBuf::Quat& message, TQuat& value);
// Row n from field row<n>.
void FromProto(const VxProtoBuf::Mat4& message, TMat4& value);
void FromProto(const VxProtoBuf::Color& message, TColor32& value);
// Each byte divided by 255.
void FromProto(const VxProtoBuf::Color& message, TColor& value);
void FromProto(const VxProtoBuf::Material& message, TMaterial& value);
// Position, normal and texture coordinates; a colour is ignored.
void FromProto(const VxProtoBuf::Vertex& message, TVertex& value);
// Position, colour and texture coordinates; a normal is ignored.
void FromProto(const VxProtoBuf::Vertex& message, TLitVertex& value);
// The engine's primitive code; an unknown type reads as a triangle fan.
void FromProto(VxProtoBuf::PrimitiveType message, int32_t& primitive);

VxProtoBuf::Vec2& ToProto(const TVec2& value, VxProtoBuf::Vec2& message);
VxProtoBuf::Vec3& ToProto(const TVec3& value, VxProtoBuf::Vec3& message);
VxProtoBuf::Vec4& ToProto(const TVec4& value, VxProtoBuf::Vec4& message);
VxProtoBuf::Vec4& ToProto(const TQuat& value, VxProtoBuf::Vec4& message);
VxProtoBuf::Quat& ToProto(const TQuat& value, VxProtoBuf::Quat& message);
// All four rows, so the matrix is always complete.
VxProtoBuf::Mat4& ToProto(const TMat4& value, VxProtoBuf::Mat4& message);
VxProtoBuf::Color& ToProto(const TColor32& value, VxProtoBuf::Color& message);
// Each channel clamped to 0..1, then packed as TColor32 packs it (times 255,
// truncated).
VxProtoBuf::Color& ToProto(const TColor& value, VxProtoBuf::Color& message);
VxProtoBuf::Material& ToProto(const TMaterial& value, VxProtoBuf::Material& message);
VxProtoBuf::Vertex& ToProto(const TVertex& value, VxProtoBuf::Vertex& message);
VxProtoBuf::Vertex& ToProto(const TLitVertex& value, VxProtoBuf::Vertex& message);
// An engine primitive code without its own file value is written as a fan.
VxProtoBuf::PrimitiveType& ToProto(int32_t primitive, VxProtoBuf::PrimitiveType& message);
