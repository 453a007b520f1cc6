#pragma once
// TRandom: the MT19937 generator with the reference seedings and output, plus
// the float, 53-bit double and range conversions the particles use.
#include <cstdint>
#include <random>

class TRandom {
 public:
  // Seeded by array with a fixed key, so every default generator gives the same sequence.
  TRandom();
  void Seed(uint32_t seed);
  void SeedByArray(const uint32_t* key, int length);
  uint32_t NextUInt32() { return static_cast<uint32_t>(mEngine()); }
  // [0, 1); never 1.
  float NextFloat();
  // [0, 1) with 53 random bits.
  double NextDouble();
  // a + trunc(NextDouble() * (b - a + 1)).
  int32_t NextInRange(int32_t a, int32_t b);

  // The conversions behind NextFloat and NextDouble, from drawn words.
  static float UnitFloat(uint32_t u);
  static double UnitDouble(uint32_t first, uint32_t second);

 private:
  std::mt19937 mEngine;
};
