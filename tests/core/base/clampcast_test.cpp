// Floating-point values to integers clamped into the target's range, right
// up to each bound (values past them are undefined to convert plainly).
#include "core/base/clampcast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(ClampCast, ValuesOutOfRangeStopAtTheBounds) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // NaN has no nearest bound and is expected as 0. 4294967295.9 still truncates to UINT32_MAX, so
  // 4294967296.0 is the first value that has to be clamped.
  const struct {
    double value;
    uint32_t expected;
  } unsigned32[] = {
      {kNan, 0u},
      {-kInf, 0u},
      {-1.5, 0u},
      {-0.9, 0u},
      {1234.99, 1234u},
      {4294967295.0, UINT32_MAX},
      {4294967295.9, UINT32_MAX},
      {4294967296.0, UINT32_MAX},
      {4.6e17, UINT32_MAX},
      {kInf, UINT32_MAX},
  };
  for (const auto& c : unsigned32) EXPECT_EQ(ClampCast<uint32_t>(c.value), c.expected) << c.value;

  // Doubles just below 2^63 are 1024 apart, so INT64_MAX has no double of its own. The largest one
  // in range is 2^63 - 1024 = 9223372036854774784 and must come through unchanged, while 2^63
  // already clamps.
  const struct {
    double value;
    int64_t expected;
  } signed64[] = {
      {kNan, 0},
      {-9223372036854775808.0, INT64_MIN},
      {-1e19, INT64_MIN},
      {-2.5, -2},
      {std::nextafter(9223372036854775808.0, 0.0), 9223372036854774784},
      {9223372036854775808.0, INT64_MAX},
      {kInf, INT64_MAX},
  };
  for (const auto& c : signed64) EXPECT_EQ(ClampCast<int64_t>(c.value), c.expected) << c.value;

  EXPECT_EQ(ClampCast<int32_t>(-2147483648.9), INT32_MIN);
  EXPECT_EQ(ClampCast<int32_t>(2147483647.9), INT32_MAX);
  // Truncation goes toward zero, so this stays one above INT32_MIN.
  EXPECT_EQ(ClampCast<int32_t>(-2147483647.9), -2147483647);
}

}  // namespace
