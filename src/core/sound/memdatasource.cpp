#include "core/sound/memdatasource.h"

#include <algorithm>
#include <cstring>

namespace {
// Decoding grows the array by this much at a time, so a length the file only
// claims is never allocated up front.
constexpr uint32_t kDecodeStep = 1u << 20;
}  // namespace

TMemDataSource::TMemDataSource(std::shared_ptr<TSoundDataSource> source)
    : mChannels(source->GetChannels()), mSampleRate(source->GetSampleRate()), mDuration(source->GetDuration()) {
  const uint64_t claimed = std::min<uint64_t>(source->GetByteLength(), UINT32_MAX);
  uint32_t done = 0;
  while (done < claimed) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kDecodeStep, claimed - done));
    mData.resize(done + want);
    const uint32_t got = source->Read(mData.data() + done, done, want);
    done += std::min(got, want);
    if (got < want) break;
  }
  mData.resize(done);
  mData.shrink_to_fit();
  mLength = done;
}

uint32_t TMemDataSource::Read(void* buffer, uint32_t position, uint32_t count) {
  if (position >= mLength) return 0;
  count = std::min(count, mLength - position);
  std::memcpy(buffer, mData.data() + position, count);
  return count;
}
