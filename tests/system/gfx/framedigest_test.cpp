// The frame digest tells frames apart by every byte they give, and by the
// order and the lengths of the runs they come in.
#include "system/gfx/framedigest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace sys::gfx {
namespace {

// Fills the run from a linear congruential generator, so a size and seed give the same bytes each
// time. Each byte is the top eight bits of the state, since the low bits of such a generator
// repeat after a few steps.
std::vector<uint8_t> Bytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  return bytes;
}

TEST(FrameDigest, EveryBitOfEveryRunCounts) {
  // Sizes around the stripes and the blocks of stripes, with a tail or without.
  for (size_t size : {size_t(1), size_t(7), size_t(63), size_t(64), size_t(65), size_t(1023), size_t(1024),
                      size_t(1100), size_t(4096 + 24)}) {
    const std::vector<uint8_t> bytes = Bytes(size, uint32_t(size));
    const Digest original = DigestOf(bytes.data(), bytes.size());
    EXPECT_EQ(DigestOf(bytes.data(), bytes.size()), original);
    // Starts with the unchanged digest, so an insert fails both when a flipped bit goes unnoticed
    // and when two different flips give the same digest.
    std::set<std::pair<uint64_t, uint64_t>> seen{{original.low, original.high}};
    // Long runs are sampled: 4120 bytes go in steps of 42, while sizes under 194 try each byte.
    // The floor of 1 keeps sizes under 97 from a step of 0, which would never end.
    for (size_t at = 0; at < size; at += std::max<size_t>(1, size / 97)) {
      for (int bit = 0; bit < 8; ++bit) {
        std::vector<uint8_t> changed = bytes;
        changed[at] ^= uint8_t(1u << bit);
        const Digest digest = DigestOf(changed.data(), changed.size());
        EXPECT_TRUE(seen.insert({digest.low, digest.high}).second) << "size " << size << ", byte " << at;
      }
    }
  }
}

TEST(FrameDigest, ZerosAfterTheLastByteAndSwappedWordsCount) {
  std::vector<uint8_t> bytes = Bytes(40, 3);
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_NE(DigestOf(bytes.data(), bytes.size()), DigestOf(longer.data(), longer.size()));
  EXPECT_NE(DigestOf(nullptr, 0), DigestOf(longer.data(), 1));

  // Two words of a stripe traded, and two stripes traded.
  std::vector<uint8_t> words = Bytes(256, 5), traded = words;
  std::memcpy(traded.data(), words.data() + 8, 8);
  std::memcpy(traded.data() + 8, words.data(), 8);
  EXPECT_NE(DigestOf(words.data(), words.size()), DigestOf(traded.data(), traded.size()));
  // Starts again from the untouched bytes, so that only the stripe trade can tell the two digests
  // apart.
  traded = words;
  std::memcpy(traded.data(), words.data() + 64, 64);
  std::memcpy(traded.data() + 64, words.data(), 64);
  EXPECT_NE(DigestOf(words.data(), words.size()), DigestOf(traded.data(), traded.size()));
}

TEST(FrameDigest, RunsCountInTheirOrderAndLengths) {
  const std::vector<uint8_t> bytes = Bytes(96, 9);
  // Each pair is an offset into the bytes and a length, added as one run to a fresh digest.
  auto folded = [&](std::initializer_list<std::pair<size_t, size_t>> runs) {
    FrameDigest digest;
    for (const auto& [from, size] : runs) digest.Add(bytes.data() + from, size);
    return digest.Value();
  };
  const Digest whole = folded({{0, 32}, {32, 64}});
  EXPECT_EQ(folded({{0, 32}, {32, 64}}), whole);
  EXPECT_NE(folded({{32, 64}, {0, 32}}), whole);
  // The same 96 bytes in the same order, cut at 40 instead of 32.
  EXPECT_NE(folded({{0, 40}, {40, 56}}), whole);
  EXPECT_NE(folded({{0, 96}}), whole);

  FrameDigest digest;
  digest.Add(bytes.data(), 32);
  digest.Reset();
  EXPECT_EQ(digest.Value(), FrameDigest().Value());
}

}  // namespace
}  // namespace sys::gfx
