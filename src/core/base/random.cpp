/*
 * Seeds a std::mt19937 and turns its 32-bit words into floats, doubles and ranged integers. Array
 * seeding goes through ArraySeed, which computes all 624 state words itself and hands them over
 * when the engine calls generate. NextFloat draws one word, NextDouble and NextInRange two, so
 * reordering calls changes the values that follow.
 */
#include "core/base/random.h"

#include <algorithm>
#include <cmath>

namespace {

// A seed sequence that yields the reference array seeding's state, so that the
// standard engine takes it over word for word.
class ArraySeed {
 public:
  using result_type = uint32_t;
  ArraySeed(const uint32_t* key, int length) : mKey(key), mLength(std::max(length, 0)) {}

  template <typename It>
  void generate(It begin, It end) const {
    constexpr int n = 624;
    uint32_t mt[n];
    mt[0] = 19650218u;
    for (int i = 1; i < n; ++i) mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
    int i = 1, j = 0;
    // Takes at least 624 steps and at least one per key word, so a 4-word key is cycled 156 times
    // and a longer one is used in full.
    for (int k = std::max(n, mLength); k > 0; --k) {
      uint32_t keyWord = mLength > 0 ? mKey[j] : 0;
      mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + keyWord + static_cast<uint32_t>(j);
      if (++i >= n) {
        mt[0] = mt[n - 1];
        i = 1;
      }
      if (++j >= mLength) j = 0;
    }
    for (int k = n - 1; k > 0; --k) {
      mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
      if (++i >= n) {
        mt[0] = mt[n - 1];
        i = 1;
      }
    }
    mt[0] = 0x80000000u;
    std::copy(mt, mt + std::min<std::ptrdiff_t>(n, end - begin), begin);
  }

 private:
  const uint32_t* mKey;
  int mLength;
};

constexpr uint32_t kDefaultKey[4] = {0x5EED1234u, 0x0BADF00Du, 0x600DCAFEu, 0x13572468u};

}  // namespace

TRandom::TRandom() { SeedByArray(kDefaultKey, 4); }

void TRandom::Seed(uint32_t seed) { mEngine.seed(seed); }

void TRandom::SeedByArray(const uint32_t* key, int length) {
  ArraySeed seed(key, length);
  mEngine.seed(seed);
}

float TRandom::UnitFloat(uint32_t u) {
  // The extra 128 keeps the largest word, 4294967295, from rounding up to 1.0f.
  static const double kScale = 1.0 / (4294967296.0 + 128.0);
  return static_cast<float>(static_cast<double>(u) * kScale);
}

double TRandom::UnitDouble(uint32_t first, uint32_t second) {
  const uint32_t a = first >> 5, b = second >> 6;
  return (a * 67108864.0 + b) / 9007199254740992.0;
}

float TRandom::NextFloat() { return UnitFloat(NextUInt32()); }

double TRandom::NextDouble() {
  // Drawn in its own statement because C++ leaves the evaluation order of function arguments open.
  const uint32_t first = NextUInt32();
  return UnitDouble(first, NextUInt32());
}

int32_t TRandom::NextInRange(int32_t a, int32_t b) {
  // Computed in double since b - a can overflow int32. For 1 to 6 the span is 6, and a draw of
  // 0.99 gives offset 5, so 6.
  const double span = static_cast<double>(b) - static_cast<double>(a) + 1.0;
  // The offset can pass the int32 range (the whole range spans 2^32 values);
  // the sum always lies between a and b.
  const int64_t offset = static_cast<int64_t>(std::trunc(NextDouble() * span));
  return static_cast<int32_t>(static_cast<int64_t>(a) + offset);
}
