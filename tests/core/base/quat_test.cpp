// TQuat: its rotation matrix element by element, back from a matrix in each
// of the four branches, and Slerp's sine and linear branches.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/base/mathtypes.h"

namespace {

TQuat Unit(float x, float y, float z, float w) {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  return TQuat(x / length, y / length, z / length, w / length);
}

void ExpectQuatNear(const TQuat& actual, const TQuat& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

TEST(Quat, ToMatrixTakesTheQuaternionAsItIs) {
  // (1, 2, 3, 4), not normalised, through the formula by hand.
  EXPECT_EQ(TQuat(1, 2, 3, 4).ToMatrix(), TMat4(-25, 28, -10, 0, -20, -19, 20, 0, 22, 4, -9, 0, 0, 0, 0, 1));
  EXPECT_EQ(TQuat(0, 0, 0, 1).ToMatrix(), TMat4());
  // An absent rotation reads as (0, 0, 0, 0): the identity too.
  EXPECT_EQ(TQuat().ToMatrix(), TMat4());
}

TEST(Quat, FromMatrixGivesBackTheQuaternionOrItsNegative) {
  const float s = std::sqrt(0.5f);
  // The identity and turns about x, y and z by half a turn take the four
  // branches (trace above 0, then m00, m11 and m22 the largest).
  const std::vector<TQuat> quats = {TQuat(0, 0, 0, 1),
                                    TQuat(1, 0, 0, 0),
                                    TQuat(0, 1, 0, 0),
                                    TQuat(0, 0, 1, 0),
                                    TQuat(0, 0, s, s),
                                    TQuat(s, 0, 0, -s),
                                    Unit(1, 2, 3, 4),
                                    Unit(-0.3f, 0.8f, 0.1f, -0.2f),
                                    Unit(0.9f, -0.1f, 0.3f, 0.05f),
                                    Unit(0.1f, 0.2f, -0.95f, 0.1f)};
  for (const TQuat& q : quats) {
    TMat4 m = q.ToMatrix();
    // The translation does not count.
    m(0, 3) = 7;
    m(2, 3) = -3;
    const TQuat back = TQuat::FromMatrix(m);
    const float sign = back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w < 0 ? -1.0f : 1.0f;
    ExpectQuatNear(back.Scaled(sign), q);
  }
}

TEST(Quat, FromMatrixStraightensScaledRows) {
  const TQuat q = Unit(0.2f, -0.4f, 0.1f, 0.9f);
  TMat4 m = q.ToMatrix();
  for (int c = 0; c < 3; ++c) {
    m(0, c) *= 2;
    m(1, c) *= 3;
    m(2, c) *= 0.5f;
  }
  const TQuat back = TQuat::FromMatrix(m);
  ExpectQuatNear(back.Scaled(back.w < 0 ? -1.0f : 1.0f), q, 1e-5f);
}

TEST(Quat, SlerpAlongTheArc) {
  const float s = std::sqrt(0.5f);
  const TQuat none(0, 0, 0, 1), quarter(0, 0, s, s);
  TQuat result;
  // Half way to a quarter turn is an eighth.
  ExpectQuatNear(Slerp(result, none, quarter, 0.5f), TQuat(0, 0, std::sin(M_PI / 8), std::cos(M_PI / 8)));
  EXPECT_EQ(Slerp(result, none, quarter, 0), none);
  ExpectQuatNear(Slerp(result, none, quarter, 1), quarter);
  // -quarter is the same turn: the shorter arc gives the same eighth.
  ExpectQuatNear(Slerp(result, none, -quarter, 0.5f), TQuat(0, 0, std::sin(M_PI / 8), std::cos(M_PI / 8)));
  // Not renormalised: between (0, 0, 0, 1) and (0, 0, 2, 0) the sine
  // weights are both sin(pi/4).
  ExpectQuatNear(Slerp(result, none, TQuat(0, 0, 2, 0), 0.5f), TQuat(0, 0, 2 * s, s));
}

TEST(Quat, SlerpBlendsNearlyEqualRotationsLinearly) {
  const TQuat a = Unit(0.1f, 0.2f, 0.3f, 0.9f);
  TQuat result;
  // a and -a: the cosine is 1 after the sign flip.
  ExpectQuatNear(Slerp(result, a, -a, 0.5f), a);
  const TQuat b = Unit(0.1f, 0.2f, 0.32f, 0.9f);
  Slerp(result, a, b, 0.25f);
  ExpectQuatNear(result, Unit(0.75f * a.x + 0.25f * b.x, 0.75f * a.y + 0.25f * b.y, 0.75f * a.z + 0.25f * b.z,
                              0.75f * a.w + 0.25f * b.w));
  // The result may be one of the inputs.
  Slerp(result, result, b, 1);
  ExpectQuatNear(result, b);
}

}  // namespace
