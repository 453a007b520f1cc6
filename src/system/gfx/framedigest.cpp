// The digest keeps eight 64-bit lanes. Each 64-byte stripe of the stream of
// runs (each run's length first) is folded in as the stripe's words crossed
// with a key, one 32 x 32-bit product per lane with the word itself added to
// the neighbouring lane, so no change to a word can be undone by the product
// alone; every 16 stripes the lanes are scrambled. The lanes are merged into
// two halves with keys of their own. (The construction is the long-input
// form of the xxh3 family of hashes.)
#include "system/gfx/framedigest.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sys::gfx {
namespace {

constexpr uint64_t kPrime32 = 0x9E3779B1u;
constexpr uint64_t kPrime64a = 0x9E3779B185EBCA87ull, kPrime64b = 0xC2B2AE3D27D4EB4Full,
                   kPrime64c = 0x165667B19E3779F9ull, kPrime64d = 0x85EBCA77C2B2AE63ull;

constexpr int kLanes = 8;
constexpr int kStripesPerBlock = 16;
// Words 0..22 cross the stripes, 16..23 scramble, 24..31 merge.
constexpr int kKeyWords = 32;

struct Key {
  uint64_t words[kKeyWords];
};

constexpr Key MakeKey() {
  Key key{};
  uint64_t state = 0x5176656C6D6F7272ull;
  for (uint64_t& word : key.words) {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word = z ^ (z >> 31);
  }
  return key;
}

constexpr Key kKey = MakeKey();

uint64_t Fold64(uint64_t a, uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

uint64_t Avalanche(uint64_t h) {
  h ^= h >> 37;
  h *= 0x165667919E3779F9ull;
  return h ^ (h >> 32);
}

#if defined(__SSE2__)

struct Lanes {
  __m128i v[kLanes / 2];
  void Load(const uint64_t* from) {
    for (int j = 0; j < kLanes / 2; ++j) v[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * j));
  }
  void Store(uint64_t* to) const {
    for (int j = 0; j < kLanes / 2; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * j), v[j]);
  }
  void Stripe(const uint8_t* in, const uint64_t* key) {
    for (int j = 0; j < kLanes / 2; ++j) {
      const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * j));
      const __m128i crossed = _mm_xor_si128(data, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 2 * j)));
      const __m128i product = _mm_mul_epu32(crossed, _mm_shuffle_epi32(crossed, _MM_SHUFFLE(0, 3, 0, 1)));
      const __m128i swapped = _mm_shuffle_epi32(data, _MM_SHUFFLE(1, 0, 3, 2));
      v[j] = _mm_add_epi64(v[j], _mm_add_epi64(product, swapped));
    }
  }
  void Scramble(const uint64_t* key) {
    const __m128i prime = _mm_set1_epi32(static_cast<int>(kPrime32));
    for (int j = 0; j < kLanes / 2; ++j) {
      __m128i a = v[j];
      a = _mm_xor_si128(a, _mm_srli_epi64(a, 47));
      a = _mm_xor_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 2 * j)));
      const __m128i low = _mm_mul_epu32(a, prime);
      const __m128i high = _mm_mul_epu32(_mm_srli_epi64(a, 32), prime);
      v[j] = _mm_add_epi64(low, _mm_slli_epi64(high, 32));
    }
  }
};

#else

struct Lanes {
  uint64_t v[kLanes];
  void Load(const uint64_t* from) { std::memcpy(v, from, sizeof v); }
  void Store(uint64_t* to) const { std::memcpy(to, v, sizeof v); }
  void Stripe(const uint8_t* in, const uint64_t* key) {
    for (int i = 0; i < kLanes; ++i) {
      uint64_t data;
      std::memcpy(&data, in + 8 * i, 8);
      const uint64_t crossed = data ^ key[i];
      v[i ^ 1] += data;
      v[i] += (crossed & 0xFFFFFFFFu) * (crossed >> 32);
    }
  }
  void Scramble(const uint64_t* key) {
    for (int i = 0; i < kLanes; ++i) {
      uint64_t a = v[i];
      a ^= a >> 47;
      a ^= key[i];
      v[i] = a * kPrime32;
    }
  }
};

#endif

constexpr uint64_t kStart[kLanes] = {kPrime32,  kPrime64a, kPrime64b, kPrime64c,
                                     kPrime64d, 0x85EBCA77u, kPrime64b ^ kPrime64d, 0x27D4EB2F165667C5ull};

uint64_t Merge(const uint64_t* lanes, const uint64_t* key, uint64_t start) {
  uint64_t h = start;
  for (int i = 0; i < kLanes; i += 2) h += Fold64(lanes[i] ^ key[i], lanes[i + 1] ^ key[i + 1]);
  return Avalanche(h);
}

const uint64_t* StripeKey(uint64_t stripe) { return kKey.words + stripe % kStripesPerBlock; }
bool EndsBlock(uint64_t stripes) { return stripes % kStripesPerBlock == 0; }

}  // namespace

void FrameDigest::Reset() {
  std::memcpy(mLanes, kStart, sizeof mLanes);
  mBuffered = 0;
  mStripes = 0;
  mLength = 0;
}

void FrameDigest::Stripe(const uint8_t* stripe) {
  Lanes lanes;
  lanes.Load(mLanes);
  lanes.Stripe(stripe, StripeKey(mStripes));
  if (EndsBlock(++mStripes)) lanes.Scramble(kKey.words + kStripesPerBlock);
  lanes.Store(mLanes);
}

void FrameDigest::Take(const uint8_t* in, size_t size) {
  mLength += size;
  if (mBuffered) {
    const size_t n = std::min(kStripe - mBuffered, size);
    std::memcpy(mBuffer + mBuffered, in, n);
    mBuffered += n;
    in += n;
    size -= n;
    if (mBuffered < kStripe) return;
    Stripe(mBuffer);
    mBuffered = 0;
  }
  if (size >= kStripe) {
    // Long runs go through the lanes in registers, straight from the caller.
    Lanes lanes;
    lanes.Load(mLanes);
    for (; size >= kStripe; in += kStripe, size -= kStripe) {
      lanes.Stripe(in, StripeKey(mStripes));
      if (EndsBlock(++mStripes)) lanes.Scramble(kKey.words + kStripesPerBlock);
    }
    lanes.Store(mLanes);
  }
  if (size) {
    std::memcpy(mBuffer, in, size);
    mBuffered = size;
  }
}

void FrameDigest::Add(const void* data, size_t size) {
  const uint64_t length = size;
  Take(reinterpret_cast<const uint8_t*>(&length), sizeof length);
  Take(static_cast<const uint8_t*>(data), size);
}

Digest FrameDigest::Value() const {
  Lanes lanes;
  lanes.Load(mLanes);
  // The last bytes as a stripe of their own, padded with zeros; the length
  // tells them from bytes that were zeros.
  if (mBuffered) {
    uint8_t last[kStripe] = {};
    std::memcpy(last, mBuffer, mBuffered);
    lanes.Stripe(last, StripeKey(mStripes));
  }
  uint64_t words[kLanes];
  lanes.Store(words);
  Digest digest;
  digest.low = Merge(words, kKey.words + 24, mLength * kPrime64a);
  digest.high = Merge(words, kKey.words + 17, ~(mLength * kPrime64b));
  return digest;
}

Digest DigestOf(const void* data, size_t size) {
  FrameDigest digest;
  digest.Add(data, size);
  return digest.Value();
}

}  // namespace sys::gfx
