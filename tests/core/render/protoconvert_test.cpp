// Engine values to and from the model files' messages: colours with their
// clamping, primitive types both ways, materials by field, matrices by row,
// vectors, quaternions and vertices, each through the message's bytes.
#include "core/render/protoconvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/proto/mat.pb.h"
#include "core/proto/material.pb.h"
#include "core/proto/mesh.pb.h"
#include "core/proto/quat.pb.h"
#include "core/proto/vertex.pb.h"
#include "core/render/drawtypes.h"
#include "core/render/renderstate.h"
#include "support/p3dwriter.h"

namespace {

// Written, serialised and parsed again, so the result is what a file holds.
template <class Message, class Value>
Message Written(const Value& value) {
  // The message type has to be named by the caller, while the type of the value is deduced and
  // picks the ToProto overload.
  Message message;
  ToProto(value, message);
  Message parsed;
  // Parsing also fails when a required field is missing, so this checks that the conversion filled
  // in everything the message demands.
  EXPECT_TRUE(parsed.ParseFromString(message.SerializeAsString()));
  return parsed;
}

template <class Value, class Message>
Value Read(const Message& message) {
  // Starts from a constructed value, so this helper cannot show whether old contents are
  // overwritten. The tests that care call FromProto directly on a value already filled.
  Value value;
  FromProto(message, value);
  return value;
}

TEST(ProtoConvert, Colors) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and is stored as 127
  // (7F), 0.999 gives 254.7 and is stored as 254 (FE). Alpha takes the highest byte, then red,
  // green and blue. Out of range ends at 0 or 255, and NaN counts as 0.
  struct Case {
    TColor color;
    uint32_t argb;
    TColor back;
  } cases[] = {
      {{1, 0.5f, 0, 1}, 0xFFFF7F00u, {1, 127 / 255.0f, 0, 1}},
      {{0, 0, 0, 1}, 0xFF000000u, {0, 0, 0, 1}},
      {{0, 0, 0, 0}, 0u, {0, 0, 0, 0}},
      {{0.999f, 0.003f, 0.01f, 0.5f}, 0x7FFE0002u, {254 / 255.0f, 0, 2 / 255.0f, 127 / 255.0f}},
      // Out of range: each channel clamped alone, nothing spills.
      {{2, -1, 0.5f, 1.5f}, 0xFFFF007Fu, {1, 0, 127 / 255.0f, 1}},
      {{0, 0, 256, 0}, 0x000000FFu, {0, 0, 1, 0}},
      {{nan, 1, 1, 1}, 0xFF00FFFFu, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.argb);
    VxProtoBuf::Color message = Written<VxProtoBuf::Color>(c.color);
    // Holds for the all-zero colour too: it is written as present, not left out because it equals
    // zero.
    EXPECT_TRUE(message.has_argb());
    EXPECT_EQ(message.argb(), c.argb);
    // The loss happens once, on saving: 0.5 comes back as 127 / 255, not as 0.5.
    EXPECT_EQ(Read<TColor>(message), c.back);
    EXPECT_EQ(Read<TColor32>(message).argb, c.argb);
    EXPECT_EQ(Written<VxProtoBuf::Color>(TColor32(c.argb)).argb(), c.argb) << "packed colours copy unchanged";
  }
  EXPECT_EQ(Read<TColor>(VxProtoBuf::Color()), TColor(0, 0, 0, 0)) << "absent: transparent black";
}

TEST(ProtoConvert, PrimitiveTypesBothWays) {
  // The six known types keep their meaning both ways; 0, 7 and -1 lie outside them and are written
  // as a fan.
  struct Case {
    int32_t engine;
    VxProtoBuf::PrimitiveType written;
    int32_t back;
  } cases[] = {
      {kPointList, VxProtoBuf::PRIMITIVE_POINT_LIST, kPointList},
      {kLineList, VxProtoBuf::PRIMITIVE_LINE_LIST, kLineList},
      {kLineStrip, VxProtoBuf::PRIMITIVE_LINE_STRIP, kLineStrip},
      {kTriangleList, VxProtoBuf::PRIMITIVE_TRIANGLE_LIST, kTriangleList},
      {kTriangleStrip, VxProtoBuf::PRIMITIVE_TRIANGLE_STRIP, kTriangleStrip},
      {kTriangleFan, VxProtoBuf::PRIMITIVE_TRIANGLE_FAN, kTriangleFan},
      {0, VxProtoBuf::PRIMITIVE_TRIANGLE_FAN, kTriangleFan},
      {7, VxProtoBuf::PRIMITIVE_TRIANGLE_FAN, kTriangleFan},
      {-1, VxProtoBuf::PRIMITIVE_TRIANGLE_FAN, kTriangleFan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    // Starts with a type other than the fan, so a conversion that returned its result without also
    // storing it would be noticed in the cases that expect something else.
    VxProtoBuf::PrimitiveType written = VxProtoBuf::PRIMITIVE_POINT_LIST;
    EXPECT_EQ(ToProto(c.engine, written), c.written);
    EXPECT_EQ(written, c.written);
    // Starts at 0, which is none of the six types, so a conversion that left it untouched would
    // fail.
    int32_t back = 0;
    FromProto(written, back);
    EXPECT_EQ(back, c.back);
  }
  // A value no parsed file holds still reads as a fan.
  for (int outside : {0, 7}) {
    int32_t engine = 0;
    // The cast is needed because parsing would not deliver such a value; it tests the conversion's
    // own fallback.
    FromProto(static_cast<VxProtoBuf::PrimitiveType>(outside), engine);
    EXPECT_EQ(engine, kTriangleFan) << outside;
  }
}

TEST(ProtoConvert, MaterialsByField) {
  TMaterial material;
  material.diffuse = TColor(1, 0, 0, 1);
  material.ambient = TColor(0, 1, 0, 1);
  material.specular = TColor(0, 0, 1, 1);
  material.emissive = TColor(0.5f, 0.5f, 0.5f, 0);
  // Exactly representable in binary, so the comparisons for equality below hold.
  material.power = 12.25f;
  // Read back by field number, not through the conversion.
  const std::string bytes = Written<VxProtoBuf::Material>(material).SerializeAsString();
  // The order in the message is not that of TMaterial: ambient is field 1, emissive 2, diffuse 3,
  // specular 4 and power 5. Each colour is a nested message with the packed value in its field 1,
  // and the emissive one, half grey with alpha 0, becomes 007F7F7F.
  const std::string expected = WireWriter()
                                   .Message(1, WireWriter().Varint(1, 0xFF00FF00u))
                                   .Message(2, WireWriter().Varint(1, 0x007F7F7Fu))
                                   .Message(3, WireWriter().Varint(1, 0xFFFF0000u))
                                   .Message(4, WireWriter().Varint(1, 0xFF0000FFu))
                                   .Float(5, 12.25f)
                                   .Bytes();
  EXPECT_EQ(bytes, expected);

  VxProtoBuf::Material message;
  ASSERT_TRUE(message.ParseFromString(bytes));
  const TMaterial back = Read<TMaterial>(message);
  EXPECT_EQ(back.diffuse, material.diffuse);
  EXPECT_EQ(back.ambient, material.ambient);
  EXPECT_EQ(back.specular, material.specular);
  EXPECT_EQ(back.emissive, TColor(127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 0));
  EXPECT_EQ(back.power, 12.25f);

  // Only the power: four transparent-black colours over whatever was there.
  VxProtoBuf::Material powerOnly;
  powerOnly.set_power(3);
  // Starts as a full material, so colours skipped for being absent would keep their old values and
  // show up here.
  TMaterial filled = material;
  FromProto(powerOnly, filled);
  for (const TColor& c : {filled.diffuse, filled.ambient, filled.specular, filled.emissive})
    EXPECT_EQ(c, TColor(0, 0, 0, 0));
  EXPECT_EQ(filled.power, 3);
}

TEST(ProtoConvert, MatricesByRow) {
  // Sixteen different numbers, so a transposed matrix cannot pass: the y of row 0 has to be 2,
  // where a transposed one would have 5.
  const TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const VxProtoBuf::Mat4 message = Written<VxProtoBuf::Mat4>(m);
  EXPECT_TRUE(message.IsInitialized());
  EXPECT_EQ(message.row0().y(), 2);
  EXPECT_EQ(message.row1().x(), 5);
  EXPECT_EQ(message.row2().w(), 12);
  EXPECT_EQ(message.row3().x(), 13) << "the translation row";
  EXPECT_EQ(Read<TMat4>(message), m);

  // Absent: the all-zero matrix, whatever the value held before.
  TMat4 zero;
  // The matrix is an identity as constructed, so the zeros on its diagonal must have been written
  // by the conversion.
  FromProto(VxProtoBuf::Mat4(), zero);
  EXPECT_EQ(zero, TMat4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));

  // A written identity is complete even though its zeros equal the defaults.
  EXPECT_EQ(Read<TMat4>(Written<VxProtoBuf::Mat4>(TMat4())), TMat4());
}

TEST(ProtoConvert, VectorsAndQuaternionsCopyExactly) {
  // The smallest float above zero, which any rounding or scaling on the way would lose.
  const float tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(Read<TVec2>(Written<VxProtoBuf::Vec2>(TVec2(tiny, -3.5f))), TVec2(tiny, -3.5f));
  EXPECT_EQ(Read<TVec3>(Written<VxProtoBuf::Vec3>(TVec3(1e30f, 0.1f, -7))), TVec3(1e30f, 0.1f, -7));
  EXPECT_EQ(Read<TVec4>(Written<VxProtoBuf::Vec4>(TVec4(1, 2, 3, 4))), TVec4(1, 2, 3, 4));
  const TVec3 negativeZero = Read<TVec3>(Written<VxProtoBuf::Vec3>(TVec3(-0.0f, 0, 0)));
  // -0.0 compares equal to 0, so only the sign bit shows whether it survived.
  EXPECT_TRUE(std::signbit(negativeZero.x));

  // Not normalised: a quaternion keeps its four floats as they are.
  const TQuat q(0.5f, 0.25f, 2, -1);
  const VxProtoBuf::Quat quat = Written<VxProtoBuf::Quat>(q);
  // A Quat message wraps a four-part vector, and a quaternion can be read from the wrapper or from
  // the vector inside it, as well as written straight to a Vec4.
  EXPECT_EQ(quat.value().x(), 0.5f);
  EXPECT_EQ(quat.value().w(), -1);
  EXPECT_EQ(Read<TQuat>(quat), q);
  EXPECT_EQ(Read<TQuat>(quat.value()), q);
  EXPECT_EQ(Read<TQuat>(Written<VxProtoBuf::Vec4>(q)), q);
}

TEST(ProtoConvert, VerticesCarryTheFieldsOfTheirLayout) {
  TVertex vertex;
  vertex.position = TVec3(1, 2, 3);
  vertex.normal = TVec3(0, 0, 1);
  vertex.u = 0.25f;
  vertex.v = 0.75f;
  const VxProtoBuf::Vertex plain = Written<VxProtoBuf::Vertex>(vertex);
  // The vertex type decides what is written: TVertex gives a normal and no colour, TLitVertex a
  // colour and no normal.
  EXPECT_TRUE(plain.has_normal());
  EXPECT_FALSE(plain.has_color());
  EXPECT_EQ(plain.texcoord().y(), 0.75f);

  TLitVertex lit;
  lit.position = TVec3(4, 5, 6);
  // Four different bytes, so channels in the wrong order would be seen.
  lit.color = TColor32(0x80402010u);
  lit.u = 1;
  lit.v = 2;
  const VxProtoBuf::Vertex coloured = Written<VxProtoBuf::Vertex>(lit);
  EXPECT_FALSE(coloured.has_normal());
  EXPECT_EQ(coloured.color().argb(), 0x80402010u);

  // A field the layout does not use is ignored when reading.
  VxProtoBuf::Vertex both = plain;
  // The message now holds both a normal and a colour, and the type being read picks the one it has
  // room for.
  both.mutable_color()->set_argb(0xFFFFFFFFu);
  const TVertex readPlain = Read<TVertex>(both);
  EXPECT_EQ(readPlain.position, vertex.position);
  EXPECT_EQ(readPlain.normal, vertex.normal);
  EXPECT_EQ(readPlain.u, 0.25f);
  EXPECT_EQ(readPlain.v, 0.75f);
  both = coloured;
  // The same the other way round: a normal added to a coloured vertex must not disturb the lit
  // one.
  both.mutable_normal()->set_z(1);
  const TLitVertex readLit = Read<TLitVertex>(both);
  EXPECT_EQ(readLit.position, lit.position);
  EXPECT_EQ(readLit.color, lit.color);
  EXPECT_EQ(readLit.u, 1);
  EXPECT_EQ(readLit.v, 2);

  // Absent optional parts read zeros.
  VxProtoBuf::Vertex bare;
  // Only a position is given, so normal, texture coordinates and colour all have to fall back to
  // zero, which for a colour is transparent black.
  bare.mutable_position()->set_x(9);
  const TVertex readBare = Read<TVertex>(bare);
  EXPECT_EQ(readBare.normal, TVec3());
  EXPECT_EQ(readBare.u, 0);
  EXPECT_EQ(Read<TLitVertex>(bare).color.argb, 0u);
}

}  // namespace
