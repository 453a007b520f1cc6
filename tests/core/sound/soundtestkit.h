#pragma once
// Helpers of the sound tests: Oggs made from soundgen descriptions, whole
// decodes for reference, a source of known samples, and the capture-mode
// sound device behind GetDirectSound, whose output the test pulls itself.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/sound/oggdatasource.h"
#include "core/sound/sounddatasource.h"
#include "core/sound/soundmanagerdata.h"
#include "soundgen.h"
#include "system/sound/device.h"
#include "system/sound/testhooks.h"

namespace soundtest {

// Writes the sound of a soundgen description line below folder; answers its
// path. The line's file name is relative to the folder.
inline std::string MakeOgg(const std::filesystem::path& folder, const std::string& line) {
  soundgen::SoundSpec spec;
  std::string error;
  EXPECT_TRUE(soundgen::ParseSound(line, spec, error)) << error;
  const std::string path = (folder / spec.file).string();
  EXPECT_TRUE(soundgen::WriteSound(spec, path, error)) << error;
  return path;
}

// Rewrites one page of the file (the last for -1) as edit leaves it, its
// checksum made good.
template <class Edit>
void EditPage(const std::string& path, int index, Edit edit) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  std::memcpy(ogg_sync_buffer(&sync, long(bytes.size())), bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, long(bytes.size()));
  std::vector<ogg_page> pages;
  for (ogg_page page; ogg_sync_pageout(&sync, &page) == 1;) pages.push_back(page);
  const size_t at = index < 0 ? pages.size() - 1 : size_t(index);
  if (pages.empty() || at >= pages.size()) {
    ADD_FAILURE() << path << " has no page " << index;
  } else {
    edit(pages[at]);
    ogg_page_checksum_set(&pages[at]);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const ogg_page& page : pages) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
  }
  ogg_sync_clear(&sync);
}

// Rewrites the file's last page to claim the granule position given: a length
// the file claims, whatever its packets hold.
inline void SetLastGranule(const std::string& path, int64_t granule) {
  EditPage(path, -1, [granule](ogg_page& last) {
    for (int i = 0; i < 8; ++i) last.header[6 + i] = static_cast<unsigned char>(uint64_t(granule) >> (8 * i));
  });
}

// Every sample of a source from position 0, read in pieces of the given size.
inline std::vector<int16_t> ReadSamples(TSoundDataSource& source, uint32_t piece = 65536) {
  std::vector<int16_t> samples;
  std::vector<uint8_t> bytes(piece);
  for (uint32_t position = 0;;) {
    const uint32_t got = source.Read(bytes.data(), position, piece);
    const size_t at = samples.size();
    samples.resize(at + got / 2);
    std::memcpy(samples.data() + at, bytes.data(), got / 2 * 2);
    position += got;
    if (got < piece) return samples;
  }
}

// The decoded samples of an Ogg file, as a streaming source gives them.
inline std::vector<int16_t> Decode(const std::string& path) {
  TOggDataSource source;
  EXPECT_TRUE(source.Open(TString(path.c_str()), true)) << path;
  return ReadSamples(source);
}

// A sound of known samples: frame i of channel c is Sample(i, c), large and
// distinct over tens of thousands of frames, so order and level show.
class PatternSource : public TSoundDataSource {
 public:
  PatternSource(uint32_t frames, int channels, int rate = 44100)
      : mFrames(frames), mChannels(channels), mRate(rate) {}

  static int16_t Sample(uint32_t frame, int channel) {
    return static_cast<int16_t>(int((frame * 37u + channel * 1234u) % 60001u) - 30000);
  }
  // Interleaved samples of the first frames.
  std::vector<int16_t> Samples(uint32_t first, uint32_t count) const {
    std::vector<int16_t> out;
    for (uint32_t i = first; i < first + count; ++i)
      for (int c = 0; c < mChannels; ++c) out.push_back(Sample(i, c));
    return out;
  }

  uint32_t Read(void* buffer, uint32_t position, uint32_t count) override {
    const uint64_t length = GetByteLength();
    if (position >= length) return 0;
    count = static_cast<uint32_t>(std::min<uint64_t>(count, length - position));
    auto* out = static_cast<uint8_t*>(buffer);
    for (uint32_t at = position; at < position + count; ++at) {
      const uint32_t sample = at / 2;
      const int16_t value = Sample(sample / mChannels, static_cast<int>(sample % mChannels));
      out[at - position] = static_cast<uint8_t>(at % 2 ? (uint16_t(value) >> 8) : (uint16_t(value) & 0xFF));
    }
    reads.fetch_add(1);
    return count;
  }
  uint64_t GetByteLength() override { return uint64_t(mFrames) * mChannels * 2; }
  int32_t GetSampleRate() override { return mRate; }
  int32_t GetChannels() override { return mChannels; }
  double GetDuration() override { return double(mFrames) / mRate; }

  std::atomic<int> reads{0};

 private:
  uint32_t mFrames;
  int mChannels;
  int mRate;
};

// The sound device in capture mode, published as GetDirectSound.
class CaptureDevice {
 public:
  CaptureDevice() {
    sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
    mData = std::make_unique<TSoundManagerData>();
  }
  ~CaptureDevice() {
    mData.reset();
    sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
  }
  // Interleaved stereo output of the next frames.
  std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(2 * frames);
    GetDirectSound()->Mix(out.data(), frames);
    return out;
  }

 private:
  std::unique_ptr<TSoundManagerData> mData;
};

// The log lines (of the text) that end with line.
inline int CountLines(const std::string& text, const std::string& line) {
  const std::string needle = ": " + line + "\n";
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace soundtest
