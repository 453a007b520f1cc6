// Ogg Vorbis sound files from data: opening, decoding whole or as a stream,
// reads at any position, a looping spooler over what opened, and a one-shot
// stream of the sound played to its end, whose end is timed by the length the
// file claims. The input's last byte picks streaming or memory and where the
// reads go. The mutator mends the checksums of the pages it changed, so that
// they reach the decoder instead of being skipped by libogg.
#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/files/memoryfile.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundinstance.h"
#include "core/sound/soundinstancedata.h"
#include "core/sound/soundspooler.h"

namespace {
// Enough to reach past a few pages and seeks, little enough to stay fast.
constexpr uint32_t kMostBytesRead = 4u << 20;

class QuietListener : public TSoundEventListener {
 public:
  void OnSoundChanged(const std::shared_ptr<TSoundInstance>&) override {}
  void OnSoundFinished(const std::shared_ptr<TSoundInstance>&) override {}
};

// Sets the checksum of every whole page found in the bytes.
void MendPageChecksums(uint8_t* data, size_t size) {
  constexpr size_t kHeader = 27;
  for (size_t at = 0; at + kHeader <= size;) {
    if (std::memcmp(data + at, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    const size_t segments = data[at + 26];
    if (at + kHeader + segments > size) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += data[at + kHeader + i];
    const size_t header = kHeader + segments;
    if (at + header + body > size) break;
    ogg_page page{data + at, static_cast<long>(header), data + at + header, static_cast<long>(body)};
    ogg_page_checksum_set(&page);
    at += header + body;
  }
}
}  // namespace

// vorbisfile keeps the few bytes of its list of stream serial numbers when a
// file fails while its headers are read, and the headers themselves when a
// later link's headers fail; nothing of ours holds them. Those libvorbis
// allocated are reported with a stack that ends in libvorbis, which has no
// frame pointers to unwind through.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

// Only in the fuzzer: the replays never mutate.
extern "C" __attribute__((weak)) size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  // Now and then a broken checksum is left as it is: libogg's own check.
  if (seed % 8 != 0) MendPageChecksums(data, size);
  return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (16u << 20)) return 0;
  const uint8_t control = data[size - 1];
  const bool stream = control & 1;
  RegisterMemoryFile("fuzz.ogg", data, static_cast<uint32_t>(size));
  static const bool registered = (RegisterOggDataSource(), true);
  (void)registered;

  // Loaded here, as the loader thread would.
  auto sound = std::make_shared<TSound>("fuzz.ogg", 0, !stream);
  if (sound->Load()) sound->SetLoadState(kAssetLoaded);
  std::shared_ptr<TSoundDataSource> source = sound->GetDataSource();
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

    // Without a sound device nothing plays it; its stream is read as the
    // sound thread would, to its end or the most the target reads.
    auto instance = std::make_shared<TSoundInstance>(sound, false);
    instance->BindData();
    instance->GetData()->SetListener(std::make_shared<QuietListener>());
    for (done = 0; done < kMostBytesRead; done += 65536)
      if (!instance->GetData()->Read(65536, buffer.data(), bytesRead, false)) break;
  }
  RegisterMemoryFile("fuzz.ogg", nullptr, 0);
  return 0;
}
