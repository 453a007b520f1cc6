#pragma once
// ClampCast: a floating-point value as an integer type, clamped into the
// type's range. A plain conversion of a value out of range is undefined, and
// lengths, positions and durations read from files can be anything; NaN
// gives 0.
#include <cmath>
#include <concepts>
#include <limits>

template <std::integral T>
T ClampCast(double value) {
  if (std::isnan(value)) return 0;
  // Both bounds are exact as doubles: the lowest is 0 or minus a power of
  // two, and one past the highest is a power of two.
  constexpr double kLowest = static_cast<double>(std::numeric_limits<T>::lowest());
  constexpr double kPastHighest = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
  if (value <= kLowest) return std::numeric_limits<T>::lowest();
  if (value >= kPastHighest) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}
