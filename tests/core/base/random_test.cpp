/*
 * Compares the generator's raw words with known sequences and checks the conversions to floats,
 * doubles and bounded integers. Fixed seeds or the default state make these draws repeatable; the
 * one exception is the generator seeded from a fresh GUID. The conversions are tested both through
 * drawn numbers and directly with the extreme input words, which random draws would hardly ever
 * reach.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <set>

#include "core/base/guid.h"
#include "core/base/random.h"

namespace {

TEST(TRandom, ReferenceSequences) {
  TRandom r;
  r.Seed(5489);
  EXPECT_EQ(r.NextUInt32(), 3499211612u);
  // The published array-seeded reference output.
  const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
  // Seeding again must replace the whole state, including the word already drawn.
  r.SeedByArray(key, 4);
  for (uint32_t expected : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u})
    EXPECT_EQ(r.NextUInt32(), expected);
}

TEST(TRandom, DefaultGeneratorsAgreeAndGuidSeedsDiffer) {
  TRandom a, b;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.NextUInt32(), b.NextUInt32());
  TGuid guid;
  ASSERT_TRUE(CreateGuid(guid));
  uint32_t words[4];
  // The 16 GUID bytes are copied into four words, which avoids reading a byte array through a
  // uint32_t pointer.
  std::memcpy(words, guid.bytes, sizeof words);
  TRandom seeded;
  seeded.SeedByArray(words, 4);
  TRandom plain;
  bool differs = false;
  // One differing word is enough, so a chance match in a single draw does not fail the test.
  for (int i = 0; i < 4; ++i) differs |= seeded.NextUInt32() != plain.NextUInt32();
  EXPECT_TRUE(differs);
}

TEST(TRandom, ConversionsStayInRange) {
  TRandom r;
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    float f = r.NextFloat();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_EQ(r.NextInRange(3, 3), 3);
    // With reversed bounds the second one is left out, so 5 and 4 can only give 5.
    ASSERT_EQ(r.NextInRange(5, 4), 5);
    seen.insert(r.NextInRange(0, 1));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

}  // namespace

namespace {

TEST(TRandom, ConversionEdges) {
  EXPECT_EQ(TRandom::UnitFloat(0), 0.0f);
  // The largest word gives the float just below 1, never 1.
  EXPECT_EQ(TRandom::UnitFloat(0xFFFFFFFFu), std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(TRandom::UnitDouble(0, 0), 0.0);
  EXPECT_EQ(TRandom::UnitDouble(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0 - std::ldexp(1.0, -53));
  // Only the top 27 and 26 bits count.
  EXPECT_EQ(TRandom::UnitDouble(31, 63), 0.0);
}

TEST(TRandom, RangesAtTheEdgesOfInt32) {
  TRandom r;
  r.Seed(5489);
  int negative = 0, positive = 0;
  for (int i = 0; i < 4000; ++i) {
    // This range holds 2^32 values, one more than a uint32_t can count, so a span computed in 32
    // bits would wrap to 0.
    const int32_t v = r.NextInRange(INT32_MIN, INT32_MAX);
    if (v < 0) ++negative;
    if (v > 0) ++positive;
  }
  // Both halves of the whole range come up about equally often.
  EXPECT_GT(negative, 1800);
  // About 2,000 of the 4,000 draws are expected on each side, and the fixed seed keeps the counts
  // the same on every run.
  EXPECT_GT(positive, 1800);
  for (int i = 0; i < 1000; ++i) {
    const int32_t down = r.NextInRange(INT32_MAX, INT32_MIN);
    EXPECT_GT(down, INT32_MIN);
    EXPECT_EQ(r.NextInRange(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(r.NextInRange(INT32_MIN, INT32_MIN), INT32_MIN);
  }
}

}  // namespace
