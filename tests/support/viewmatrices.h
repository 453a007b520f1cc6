#pragma once
// Direct3D's left-handed look-at and perspective matrices, for row vectors:
// the cameras of the 3D screenshot tests.
#include <cmath>

#include "core/base/mathtypes.h"

inline TMat4 LookAt(const TVec3& eye, const TVec3& at, const TVec3& up) {
  TVec3 z = at - eye;
  z.Normalize();
  TVec3 x = Cross(up, z);
  x.Normalize();
  const TVec3 y = Cross(z, x);
  return TMat4(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1);
}

inline TMat4 Perspective(float fovY, float aspect, float zn, float zf) {
  const float ys = 1.0f / std::tan(fovY / 2), xs = ys / aspect, q = zf / (zf - zn);
  return TMat4(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
}
