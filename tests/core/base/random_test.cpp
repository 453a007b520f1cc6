#include <gtest/gtest.h>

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
  std::memcpy(words, guid.bytes, sizeof words);
  TRandom seeded;
  seeded.SeedByArray(words, 4);
  TRandom plain;
  bool differs = false;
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
    ASSERT_EQ(r.NextInRange(5, 4), 5);
    seen.insert(r.NextInRange(0, 1));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
}

}  // namespace
