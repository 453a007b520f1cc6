#pragma once
// TMemDataSource: a sound decoded completely into memory. Reading has no
// state, so any number of streams may read it at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/sound/sounddatasource.h"

class TMemDataSource : public TSoundDataSource {
 public:
  // Decodes the source from position 0 and lets it go. The length is what
  // was really decoded: a source that ends early or fails part way gives a
  // shorter sound, never bytes that were not decoded.
  explicit TMemDataSource(std::shared_ptr<TSoundDataSource> source);

  uint32_t Read(void* buffer, uint32_t position, uint32_t count) override;
  uint64_t GetByteLength() override { return mLength; }
  int32_t GetSampleRate() override { return mSampleRate; }
  int32_t GetChannels() override { return mChannels; }
  double GetDuration() override { return mDuration; }

 private:
  std::vector<uint8_t> mData;
  uint32_t mLength = 0;
  int32_t mChannels = 0;
  int32_t mSampleRate = 0;
  double mDuration = 0.0;
};
