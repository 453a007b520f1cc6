/*
 * Checks the vector, matrix, rectangle and colour types and the HSL conversion against values
 * worked out by hand. Transforms mostly put a row vector on the left of the matrix, so products
 * apply from left to right and the translation sits in the last row. A default-built TMat4 is the
 * identity and serves as the expected value in several places. Results that pick up rounding go
 * through the ExpectNear overloads or a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/hsl.h"
#include "core/base/mathtypes.h"

namespace {

void ExpectNear(const TVec3& a, const TVec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5);
  EXPECT_NEAR(a.y, b.y, 1e-5);
  EXPECT_NEAR(a.z, b.z, 1e-5);
}

void ExpectNear(const TMat4& a, const TMat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a(i, j), b(i, j), 1e-5) << i << "," << j;
}

TEST(Vectors, Arithmetic) {
  TVec3 v(3, 0, 4);
  EXPECT_FLOAT_EQ(v.Length(), 5);
  v.Normalize();
  ExpectNear(v, {0.6f, 0, 0.8f});
  TVec3 zero;
  // A zero vector has no direction; it must stay zero instead of turning into NaN through a
  // division by its length.
  zero.Normalize();
  EXPECT_EQ(zero, TVec3(0, 0, 0));
  EXPECT_EQ(Cross(TVec3(1, 0, 0), TVec3(0, 1, 0)), TVec3(0, 0, 1));
  EXPECT_FLOAT_EQ(Dot(TVec3(1, 2, 3), TVec3(4, 5, 6)), 32);
  EXPECT_EQ(TVec2(1, 2) + TVec2(3, 4) * 2, TVec2(7, 10));
  EXPECT_EQ(2.0f * TVec4(1, 2, 3, 4) / 2.0f, TVec4(1, 2, 3, 4));
  // The 4D cross product is orthogonal to its three inputs.
  TVec4 a(1, 2, 0, 1), b(0, 1, 3, 2), c(2, 0, 1, 1);
  TVec4 n = Cross(a, b, c);
  EXPECT_NEAR(Dot(n, a), 0, 1e-5);
  EXPECT_NEAR(Dot(n, b), 0, 1e-5);
  EXPECT_NEAR(Dot(n, c), 0, 1e-5);
  // A zero vector would pass the three orthogonality checks too, so the length is checked as well.
  EXPECT_GT(n.Length(), 0);
}

TEST(Mat4, InverseDeterminantProducts) {
  TMat4 translate(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1);
  ExpectNear(translate.Inverse(), TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1));
  ExpectNear(translate * translate.Inverse(), TMat4());
  // The second row is twice the first, so the determinant is 0. Inverse then returns the identity,
  // and a caller that must notice has to test the determinant.
  TMat4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 5, 5, 5);
  EXPECT_FLOAT_EQ(singular.Determinant(), 0);
  EXPECT_EQ(singular.Inverse(), TMat4());
  TMat4 scale(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1);
  EXPECT_FLOAT_EQ(scale.Determinant(), 24);
  TMat4 general(2, 1, 0, 0, 0, 1, 3, 0, 1, 0, 1, 0, 4, 2, 1, 1);
  ExpectNear(general * general.Inverse(), TMat4());
  // Apply a, then b.
  ExpectNear(TVec3(1, 1, 1) * (scale * translate), TVec3(5, 7, 9));
  // With the vector on the right it counts as a column, so the matrix is transposed to bring the
  // translation into the last column.
  ExpectNear(translate.Transpose() * TVec3(1, 1, 1), TVec3(4, 5, 6));
}

TEST(Mat4, OrthoOffCenterMapsScreenCorners) {
  // Bottom is 600 and top is 0, so y grows downwards on the screen: (0, 0) lands at the upper
  // left, (-1, 1).
  TMat4 ortho = TMat4::OrthoOffCenter(0, 800, 600, 0, 0, 1);
  ExpectNear(TVec3(0, 0, 0) * ortho, TVec3(-1, 1, 0));
  ExpectNear(TVec3(800, 600, 1) * ortho, TVec3(1, -1, 1));
}

TEST(Mat3, RotationScaleAndTranslation) {
  TVec2 p = TVec2(1, 0) * TMat3::Rotation(static_cast<float>(M_PI / 2));
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  TMat3 move(1, 0, 0, 0, 1, 0, 10, 20, 1);
  // Rotate turns the axes but leaves the translation row alone; multiplying by a rotation on the
  // right would swing (10, 20) around the origin.
  move.Rotate(1.0f);
  EXPECT_FLOAT_EQ(move(2, 0), 10);
  EXPECT_FLOAT_EQ(move(2, 1), 20);
  TMat3 m;
  m.Scale(2);
  m.Rotate(static_cast<float>(M_PI));
  TVec2 q = TVec2(1, 1) * m;
  EXPECT_NEAR(q.x, -2, 1e-5);
  EXPECT_NEAR(q.y, -2, 1e-5);
  // The move comes first, then the scale: (1 + 5, 1 + 6) * 2 = (12, 14).
  TMat3 t = TMat3(1, 0, 0, 0, 1, 0, 5, 6, 1) * TMat3(2, 0, 0, 0, 2, 0, 0, 0, 1);
  TVec2 r = TVec2(1, 1) * t;
  EXPECT_EQ(r, TVec2(12, 14));
}

TEST(Rect, ContainsUnionIntersection) {
  TRect r(10, 20, 30, 40);
  EXPECT_TRUE(r.Contains({10, 20}));
  // The right and bottom edges lie outside, so rectangles that share an edge never both contain a
  // point on it.
  EXPECT_FALSE(r.Contains({30, 25}));
  EXPECT_FALSE(r.Contains({15, 40}));
  EXPECT_EQ(r.GetWidth(), 20);
  TRect u, i;
  u.SetUnion(r, TRect(0, 30, 15, 50));
  EXPECT_EQ(u, TRect(0, 20, 30, 50));
  // Takes the larger left and top and the smaller right and bottom: 50, 50, 30, 40. Callers must
  // expect right < left when nothing overlaps.
  i.SetIntersection(r, TRect(50, 50, 60, 60));
  EXPECT_EQ(i, TRect(50, 50, 30, 40)) << "left inverted, not normalised";
}

TEST(Color, PackingAndTruncation) {
  TColor32 c(TColor(1, 0.5f, 0, 1));
  EXPECT_EQ(c.GetAlpha(), 255);
  EXPECT_EQ(c.GetRed(), 255);
  // 0.5 * 255 = 127.5 is truncated, not rounded.
  EXPECT_EQ(c.GetGreen(), 127);
  EXPECT_EQ(c.GetBlue(), 0);
  EXPECT_EQ(TColor32(1, 2, 3, 4).argb, 0x04010203u);
  TColor f(TColor32(0x80FF0000u));
  EXPECT_FLOAT_EQ(f.red, 1);
  EXPECT_NEAR(f.alpha, 128 / 255.0f, 1e-6);
  c.SetAlpha(0x10);
  EXPECT_EQ(c.argb, 0x10FF7F00u);
  // No clamping: a channel above 1 spills into the next byte up.
  EXPECT_EQ(TColor32(TColor(0, 0, 2, 0)).argb, 0x1FEu);
}

// Hue is a fraction of a full turn, so green is at 1/3. At lightness 0 or 1 hue and saturation
// drop out, and saturation 0 gives a grey equal to the lightness.
TEST(Hsl, PrimariesGreysAndExtremes) {
  struct Case {
    float h, s, l;
    TColor expected;
  } cases[] = {
      {0, 1, 0.5f, {1, 0, 0, 1}},      {1.0f / 3, 1, 0.5f, {0, 1, 0, 1}}, {2.0f / 3, 1, 0.5f, {0, 0, 1, 1}},
      {0.4f, 0.7f, 0, {0, 0, 0, 1}},   {0.9f, 0.3f, 1, {1, 1, 1, 1}},     {0.25f, 0, 0.3f, {0.3f, 0.3f, 0.3f, 1}},
      {0.5f, 1, 0.25f, {0, 0.5f, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    TColor got = HslToRgb(c.h, c.s, c.l, 1);
    EXPECT_NEAR(got.red, c.expected.red, 1e-5) << c.h << " " << c.s << " " << c.l;
    EXPECT_NEAR(got.green, c.expected.green, 1e-5) << c.h << " " << c.s << " " << c.l;
    EXPECT_NEAR(got.blue, c.expected.blue, 1e-5) << c.h << " " << c.s << " " << c.l;
  }
  EXPECT_FLOAT_EQ(HslToRgb(0, 1, 0.5f, 0.25f).alpha, 0.25f);
}

}  // namespace
