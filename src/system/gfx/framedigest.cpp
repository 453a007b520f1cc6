#include "system/gfx/framedigest.h"

namespace sys::gfx {

void FrameDigest::Reset() { XXH3_128bits_reset(&mState); }

// Each run goes in after its length, so that runs cut elsewhere from the
// same bytes give another digest.
void FrameDigest::Add(const void* data, size_t size) {
  const uint64_t length = size;
  XXH3_128bits_update(&mState, &length, sizeof length);
  if (size) XXH3_128bits_update(&mState, data, size);
}

Digest FrameDigest::Value() const {
  const XXH128_hash_t hash = XXH3_128bits_digest(&mState);
  return Digest{hash.low64, hash.high64};
}

Digest DigestOf(const void* data, size_t size) {
  FrameDigest digest;
  digest.Add(data, size);
  return digest.Value();
}

}  // namespace sys::gfx
