// TQuat's matrices and interpolation.
#include <algorithm>
#include <cmath>

#include "core/base/mathtypes.h"

// Expects a unit quaternion, as the lengths are not divided out. The layout suits row vectors: a
// turn about z puts its sine at (0, 1), as TMat3::Rotation does.
TMat4 TQuat::ToMatrix() const {
  return TMat4(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0,  //
               2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0,  //
               2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0,  //
               0, 0, 0, 1);
}

TQuat TQuat::FromMatrix(const TMat4& matrix) {
  TMat4 m = matrix;
  // With this column cleared, the translation row cannot affect the determinant.
  m(0, 3) = m(1, 3) = m(2, 3) = 0;
  // A uniform scale of 2 gives 8 and a mirror gives -1, so both are rebuilt. Row 2 is then a cross
  // product, which turns a mirrored matrix into a proper rotation.
  if (std::fabs(m.Determinant() - 1) > 0.01f) {
    // Scaled or sheared rows: keep the direction of row 0 and the plane of
    // rows 0 and 1.
    TVec3 r0(m.r[0]);
    r0.Normalize();
    TVec3 r2 = Cross(r0, TVec3(m.r[1]));
    r2.Normalize();
    const TVec3 r1 = Cross(r2, r0);
    m.r[0] = TVec4(r0, m.r[0].w);
    m.r[1] = TVec4(r1, m.r[1].w);
    m.r[2] = TVec4(r2, m.r[2].w);
  }
  const float trace = m(0, 0) + m(1, 1) + m(2, 2);
  TQuat q;
  // Each branch takes the root for a component that is not small, so that dividing by s stays
  // accurate; s is four times that component. The identity has trace 3, hence s = 4 and w = 1. A
  // half turn about x has trace -1 and takes the next branch, with s = 4 and x = 1.
  if (trace > 0) {
    const float s = 2 * std::sqrt(trace + 1);
    q = TQuat((m(1, 2) - m(2, 1)) / s, (m(2, 0) - m(0, 2)) / s, (m(0, 1) - m(1, 0)) / s, s / 4);
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const float s = 2 * std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
    q = TQuat(s / 4, (m(1, 0) + m(0, 1)) / s, (m(2, 0) + m(0, 2)) / s, (m(1, 2) - m(2, 1)) / s);
  } else if (m(1, 1) > m(2, 2)) {
    const float s = 2 * std::sqrt(1 + m(1, 1) - m(0, 0) - m(2, 2));
    q = TQuat((m(1, 0) + m(0, 1)) / s, s / 4, (m(2, 1) + m(1, 2)) / s, (m(2, 0) - m(0, 2)) / s);
  } else {
    const float s = 2 * std::sqrt(1 + m(2, 2) - m(0, 0) - m(1, 1));
    q = TQuat((m(2, 0) + m(0, 2)) / s, (m(2, 1) + m(1, 2)) / s, s / 4, (m(0, 1) - m(1, 0)) / s);
  }
  return q;
}

TQuat& Slerp(TQuat& result, const TQuat& a, const TQuat& b, float t) {
  float c = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w, -1.0f, 1.0f);
  float sign = 1;
  // A quaternion and its negative are the same rotation; flipping b here takes the shorter arc.
  if (c < 0) {
    sign = -1;
    c = -c;
  }
  // Near 1 the sine approaches zero and the division loses accuracy, so close inputs are blended
  // linearly and normalised instead. For a dot product of 0 and t = 0.5 both weights are about
  // 0.707.
  if (c < 0.99f) {
    const float theta = std::acos(c), sine = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / sine, wb = sign * std::sin(t * theta) / sine;
    result = TQuat(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w);
    return result;
  }
  TVec4 blend = TVec4(a.x, a.y, a.z, a.w) * (1 - t) + TVec4(b.x, b.y, b.z, b.w) * (sign * t);
  blend.Normalize();
  result = TQuat(blend.x, blend.y, blend.z, blend.w);
  return result;
}
