// The digest keeps eight 64-bit lanes. Each 64-byte stripe is folded in as
// the stripe's words crossed with a key, one 32 x 32-bit product per lane
// with the word itself added to the neighbouring lane, so no change to a
// word can be undone by the product alone; every 16 stripes the lanes are
// scrambled. The lanes are merged into two halves with keys of their own.
// (The construction is the long-input form of the xxh3 family of hashes.)
#include "system/gfx/framedigest.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sys::gfx {
namespace {

constexpr uint64_t kPrime32 = 0x9E3779B1u;
constexpr uint64_t kPrime64a = 0x9E3779B185EBCA87ull, kPrime64b = 0xC2B2AE3D27D4EB4Full,
                   kPrime64c = 0x165667B19E3779F9ull, kPrime64d = 0x85EBCA77C2B2AE63ull;

constexpr size_t kStripe = 64;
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

uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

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

}  // namespace

Digest DigestOf(const void* data, size_t size) {
  const auto* in = static_cast<const uint8_t*>(data);
  Lanes lanes;
  lanes.Load(kStart);
  const size_t stripes = size / kStripe;
  for (size_t s = 0; s < stripes; ++s) {
    lanes.Stripe(in + s * kStripe, kKey.words + s % kStripesPerBlock);
    if (s % kStripesPerBlock == kStripesPerBlock - 1) lanes.Scramble(kKey.words + kStripesPerBlock);
  }
  // The last bytes as a stripe of their own, padded with zeros; the length
  // tells a padded run from one that had the zeros.
  if (const size_t rest = size % kStripe; rest != 0) {
    uint8_t last[kStripe] = {};
    std::memcpy(last, in + stripes * kStripe, rest);
    lanes.Stripe(last, kKey.words + stripes % kStripesPerBlock);
  }
  uint64_t words[kLanes];
  lanes.Store(words);
  const uint64_t length = static_cast<uint64_t>(size);
  Digest digest;
  digest.low = Merge(words, kKey.words + 24, length * kPrime64a);
  digest.high = Merge(words, kKey.words + 17, ~(length * kPrime64b));
  return digest;
}

void FrameDigest::Fold(const Digest& part) {
  mValue.low = Rotl(mValue.low ^ part.low, 27) * kPrime64a + kPrime64d;
  mValue.high = Rotl(mValue.high ^ part.high, 31) * kPrime64b + kPrime64c;
}

}  // namespace sys::gfx
