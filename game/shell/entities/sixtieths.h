#pragma once

#include <algorithm>
#include <cstdint>

// The steps due for sinceMs of game time when things move a step each
// sixtieth of a second: one at the least, the part of a sixtieth left over
// carried in carry (in sixtieths of a millisecond: a step is 1,000 of them)
// to the next call. So what moves so lasts as long at any
// frame rate up to sixty a second (at 45, four steps in three frames; at 40,
// three in two) instead of a third short or long where rounding drops the
// remainder.
inline uint32_t SixtiethsDue(uint32_t sinceMs, uint32_t& carry) {
  const uint64_t sixtiethsOfAMs = uint64_t{sinceMs} * 60 + carry;
  const uint64_t steps = std::max<uint64_t>(1, sixtiethsOfAMs / 1000);
  carry = static_cast<uint32_t>(sixtiethsOfAMs >= steps * 1000 ? sixtiethsOfAMs - steps * 1000 : 0);
  return static_cast<uint32_t>(steps);
}
