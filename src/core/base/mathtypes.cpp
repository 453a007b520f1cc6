/*
 * Carries out the arithmetic behind the vector, matrix, rectangle and colour types. The 4x4 part
 * is built in layers: Det3 supplies the signed minors for the three-argument Cross and for the
 * cofactors, Cross supplies the determinant, and Inverse divides the transposed cofactors by it.
 * Points are rows, so in a product a * b the transform a applies first and b second. The 3x3 part
 * has two products, a full one and MultiplyLinear, which Rotate and Scale use so that the
 * translation row stays put.
 */
#include "core/base/mathtypes.h"

#include <cmath>
#include <limits>

float TVec3::Length() const { return std::sqrt(LengthSquared()); }

// A zero vector stays zero, because dividing by its length would fill it with NaN. (3, 0, 4) has
// length 5 and becomes (0.6, 0, 0.8).
void TVec3::Normalize() {
  float length = Length();
  if (length != 0.0f) *this /= length;
}

float TVec4::Length() const { return std::sqrt(LengthSquared()); }

void TVec4::Normalize() {
  float length = Length();
  if (length != 0.0f) *this /= length;
}

float Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Swapping the arguments flips the sign: the x axis crossed with the y axis gives (0, 0, 1), the
// reverse gives (0, 0, -1).
TVec3 Cross(const TVec3& a, const TVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const TVec4& a, const TVec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

namespace {
// The arguments are the rows of the 3x3 matrix one after another; the result expands along the
// first row.
float Det3(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}
}  // namespace

TVec4 Cross(const TVec4& a, const TVec4& b, const TVec4& c) {
  // Expansion of the 4x4 determinant with the unit vectors in the first row.
  return {Det3(a.y, a.z, a.w, b.y, b.z, b.w, c.y, c.z, c.w), -Det3(a.x, a.z, a.w, b.x, b.z, b.w, c.x, c.z, c.w),
          Det3(a.x, a.y, a.w, b.x, b.y, b.w, c.x, c.y, c.w), -Det3(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z)};
}

// ---- TMat4 ------------------------------------------------------------------

TMat4::TMat4() : r{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}

TMat4::TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
             float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : r{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

TMat4 TMat4::Transpose() const {
  TMat4 t;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) t.r[i][j] = r[j][i];
  return t;
}

// For each cell, the nine elements outside its row and column are gathered in row order and passed
// to Det3.
TMat4 TMat4::CofactorMatrix() const {
  TMat4 c;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float m[9];
      int k = 0;
      for (int row = 0; row < 4; ++row) {
        if (row == i) continue;
        for (int col = 0; col < 4; ++col)
          if (col != j) m[k++] = r[row][col];
      }
      float minor = Det3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
      // Signs alternate like a chessboard, with plus at (0, 0); Inverse depends on this pattern.
      c.r[i][j] = ((i + j) % 2 == 0) ? minor : -minor;
    }
  }
  return c;
}

// Expansion along row 0: Cross already returns the signed minors of rows 1 to 3, so the dot
// product completes the sum.
float TMat4::Determinant() const { return Dot(r[0], Cross(r[1], r[2], r[3])); }

TMat4 TMat4::Inverse() const {
  float determinant = Determinant();
  // Only an exact zero counts as singular; a nearly singular matrix is still divided and can give
  // very large elements. For the diagonal 2, 2, 2, 1 the determinant is 8 and the first cofactor
  // 4, so the first element of the inverse is 0.5.
  if (determinant == 0.0f) return TMat4();
  return CofactorMatrix().Transpose() / determinant;
}

TMat4& TMat4::operator/=(float s) {
  for (TVec4& row : r) row /= s;
  return *this;
}

TMat4 operator/(TMat4 m, float s) { return m /= s; }

bool TMat4::operator==(const TMat4& o) const {
  return r[0] == o.r[0] && r[1] == o.r[1] && r[2] == o.r[2] && r[3] == o.r[3];
}

// Opposite bounds must differ, since each difference is a divisor. With left 0 and right 800, x is
// scaled by 2/800 and shifted by -1, so 0 maps to -1 and 800 to 1. Passing a bottom larger than
// the top makes y grow downwards.
TMat4 TMat4::OrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ) {
  TMat4 m(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  m.r[0].x = 2.0f / (right - left);
  m.r[1].y = 2.0f / (top - bottom);
  m.r[2].z = 1.0f / (farZ - nearZ);
  m.r[3] = {(left + right) / (left - right), (top + bottom) / (bottom - top), nearZ / (nearZ - farZ), 1.0f};
  return m;
}

// Each row of the product is that row of a sent through b, which makes v * (a * b) equal (v * a) *
// b apart from rounding.
TMat4 operator*(const TMat4& a, const TMat4& b) {
  TMat4 p;
  for (int i = 0; i < 4; ++i) p.r[i] = a.r[i] * b;
  return p;
}

TVec4 operator*(const TVec4& v, const TMat4& m) {
  return m.r[0] * v.x + m.r[1] * v.y + m.r[2] * v.z + m.r[3] * v.w;
}

// There is no division by w, so a matrix with perspective in its last column does not give
// projected coordinates here.
TVec3 operator*(const TVec3& v, const TMat4& m) { return TVec3(TVec4(v, 1.0f) * m); }

// Row 3, the translation in the row-vector convention, takes no part; for a pure rotation this
// applies the inverse rotation.
TVec3 operator*(const TMat4& m, const TVec3& v) {
  TVec4 column(v, 1.0f);
  return {Dot(m.r[0], column), Dot(m.r[1], column), Dot(m.r[2], column)};
}

// ---- TMat3 ------------------------------------------------------------------

TMat3::TMat3() : r{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

TMat3::TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : r{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

// Sends (1, 0) to (cos, sin), so a quarter turn takes the x axis to the y axis.
TMat3 TMat3::Rotation(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}

void TMat3::Rotate(float radians) { *this = MultiplyLinear(*this, Rotation(radians)); }

void TMat3::Scale(float s) { *this = MultiplyLinear(*this, TMat3(s, 0, 0, 0, s, 0, 0, 0, 1)); }

bool TMat3::operator==(const TMat3& o) const { return r[0] == o.r[0] && r[1] == o.r[1] && r[2] == o.r[2]; }

TMat3 operator*(const TMat3& a, const TMat3& b) {
  TMat3 p;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) p(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j) + a(i, 2) * b(2, j);
  return p;
}

// The weight of row 2 is fixed at 1, so the translation is added in full; column 2 is not read.
TVec2 operator*(const TVec2& v, const TMat3& m) {
  return {v.x * m(0, 0) + v.y * m(1, 0) + m(2, 0), v.x * m(0, 1) + v.y * m(1, 1) + m(2, 1)};
}

// Starting from a copy of a keeps its row 2 and also its column 2; only the upper left 2x2 block
// is replaced.
TMat3 MultiplyLinear(const TMat3& a, const TMat3& b) {
  TMat3 p = a;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) p(i, j) = a(i, 0) * b(0, j) + a(i, 1) * b(1, j);
  return p;
}

// ---- rectangles and colours ----------------------------------------------------

void TRect::SetUnion(const TRect& a, const TRect& b) {
  *this = {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
           a.bottom > b.bottom ? a.bottom : b.bottom};
}

// For spans 0 to 10 and 20 to 30 the result runs from 20 to 10, a width of -10, and Contains is
// then false for every point. The new value is complete before it is assigned, so a or b may be
// this rectangle.
void TRect::SetIntersection(const TRect& a, const TRect& b) {
  *this = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
}

TColor::TColor(const TColor32& c)
    : red(c.GetRed() / 255.0f), green(c.GetGreen() / 255.0f), blue(c.GetBlue() / 255.0f),
      alpha(c.GetAlpha() / 255.0f) {}

// Values are not limited to 0..255; 510 gives a channel of 2.0.
void TColor::SetBytes(int r, int g, int b, int a) {
  red = r / 255.0f;
  green = g / 255.0f;
  blue = b / 255.0f;
  alpha = a / 255.0f;
}

namespace {
// Truncation toward zero that stays defined for any float.
uint32_t ChannelBits(float value) {
  // Double holds both int32 limits exactly, which float cannot do for the upper one, so the
  // comparisons below are exact.
  double scaled = static_cast<double>(value) * 255.0;
  // NaN would pass both range checks as false and reach the integer cast, which is undefined for
  // it.
  if (std::isnan(scaled)) return 0;
  if (scaled >= std::numeric_limits<int32_t>::max()) scaled = std::numeric_limits<int32_t>::max();
  if (scaled <= std::numeric_limits<int32_t>::min()) scaled = std::numeric_limits<int32_t>::min();
  // Going through int32 gives negative values their two's complement bits: -1.0 becomes
  // 0xFFFFFF01.
  return static_cast<uint32_t>(static_cast<int32_t>(scaled));
}
}  // namespace

// A red of 0.5 is 127.5, cut to 0x7F. A red of 2.0 is 510, or 0x1FE, whose top bit lands in the
// lowest bit of alpha.
TColor32::TColor32(const TColor& c)
    : argb((ChannelBits(c.alpha) << 24) | (ChannelBits(c.red) << 16) | (ChannelBits(c.green) << 8) |
           ChannelBits(c.blue)) {}
