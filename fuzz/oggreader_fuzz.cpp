// Ogg Vorbis sound files from data: opening, decoding whole or as a stream,
// reads at any position, and a looping spooler over what opened. The input's
// last byte picks streaming or memory and where the reads go.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/memoryfile.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/soundspooler.h"

namespace {
// Enough to reach past a few pages and seeks, little enough to stay fast.
constexpr uint32_t kMostBytesRead = 4u << 20;
}  // namespace

// vorbisfile keeps the few bytes of its list of stream serial numbers when a
// file fails while its headers are read; nothing of ours holds them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (16u << 20)) return 0;
  const uint8_t control = data[size - 1];
  const bool stream = control & 1;
  RegisterMemoryFile("fuzz.ogg", data, static_cast<uint32_t>(size));

  std::shared_ptr<TSoundDataSource> source = TOggDataSourceBuilder().CreateDataSource("fuzz.ogg", stream);
  if (source) {
    (void)source->GetSampleRate();
    (void)source->GetChannels();
    (void)source->GetDuration();
    const uint64_t length = source->GetByteLength();
    std::vector<uint8_t> buffer(65536);
    uint32_t done = 0;
    for (uint32_t position = 0; done < kMostBytesRead;) {
      const uint32_t got = source->Read(buffer.data(), position, static_cast<uint32_t>(buffer.size()));
      if (got > buffer.size()) __builtin_trap();
      done += got;
      position += got;
      if (got < buffer.size()) break;
    }
    // Reads that seek: somewhere inside, past the end, back to the start.
    const uint32_t inside = static_cast<uint32_t>(length * (control >> 1) / 128) & ~3u;
    (void)source->Read(buffer.data(), inside, 4096);
    (void)source->Read(buffer.data(), static_cast<uint32_t>(length) + 4, 4096);
    (void)source->Read(buffer.data(), 0, 4096);

    TSoundSpooler spooler(nullptr, source);
    uint32_t bytesRead = 0;
    for (int i = 0; i < 3; ++i) spooler.Read(16384, buffer.data(), bytesRead, true);
  }
  RegisterMemoryFile("fuzz.ogg", nullptr, 0);
  return 0;
}
