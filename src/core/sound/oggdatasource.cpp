#include "core/sound/oggdatasource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/base/log.h"
#include "core/files/file.h"
#include "core/settings/settings.h"
#include "core/sound/memdatasource.h"

namespace {

// The whole compressed file, for sounds kept in memory.
struct OggMemoryReader {
  std::unique_ptr<uint8_t[]> data;
  int32_t size = 0;
  int32_t position = 0;
};

int EngineOrigin(int whence) {
  switch (whence) {
    case SEEK_SET: return kSeekStart;
    case SEEK_CUR: return kSeekCurrent;
    case SEEK_END: return kSeekEnd;
    default: return -1;
  }
}

size_t FileReadCallback(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0) return 0;
  auto* file = static_cast<TFile*>(source);
  const size_t wanted = std::min<size_t>(size * count, UINT_MAX / 2);
  const unsigned got = FileRead(file, buffer, static_cast<unsigned>(wanted));
  // Only whole elements count; the rest goes back to the file.
  if (const size_t rest = got % size) FileSeek(file, -static_cast<int>(rest), kSeekCurrent);
  return got / size;
}

int FileSeekCallback(void* source, ogg_int64_t offset, int whence) {
  const int origin = EngineOrigin(whence);
  if (origin < 0 || offset < INT_MIN || offset > INT_MAX) return -1;
  return FileSeek(static_cast<TFile*>(source), static_cast<int>(offset), origin);
}

int FileCloseCallback(void* source) {
  CloseFile(static_cast<TFile*>(source));
  return 0;
}

long FileTellCallback(void* source) { return FileTell(static_cast<TFile*>(source)); }

size_t MemoryReadCallback(void* buffer, size_t size, size_t count, void* source) {
  auto* reader = static_cast<OggMemoryReader*>(source);
  const size_t left = static_cast<size_t>(reader->size - reader->position);
  const size_t take = std::min(size * count, left);
  std::memcpy(buffer, reader->data.get() + reader->position, take);
  reader->position += static_cast<int32_t>(take);
  return take;
}

int MemorySeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* reader = static_cast<OggMemoryReader*>(source);
  ogg_int64_t target;
  switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = reader->position + offset; break;
    case SEEK_END: target = reader->size + offset; break;
    default: return -1;
  }
  reader->position = static_cast<int32_t>(std::clamp<ogg_int64_t>(target, 0, reader->size));
  return 0;
}

int MemoryCloseCallback(void* source) {
  delete static_cast<OggMemoryReader*>(source);
  return 0;
}

long MemoryTellCallback(void* source) { return static_cast<OggMemoryReader*>(source)->position; }

const ov_callbacks kFileCallbacks = {FileReadCallback, FileSeekCallback, FileCloseCallback, FileTellCallback};
const ov_callbacks kMemoryCallbacks = {MemoryReadCallback, MemorySeekCallback, MemoryCloseCallback,
                                       MemoryTellCallback};

// The whole file in memory; null when it cannot be read or is too large.
OggMemoryReader* ReadWholeFile(TFile* file) {
  if (!file->Seek(0, kSeekEnd)) return nullptr;
  const int size = file->Tell();
  if (size < 0 || static_cast<uint32_t>(size) > kMaxSoundMemoryBytes || !file->Seek(0, kSeekStart)) return nullptr;
  auto* reader = new OggMemoryReader;
  reader->data.reset(new uint8_t[size > 0 ? size : 1]);
  reader->size = static_cast<int32_t>(file->Read(reader->data.get(), static_cast<unsigned>(size)));
  return reader;
}

// Whether the bytes begin with a page of the stream that vorbisfile's page
// seek can start from: not the rest of a packet begun before it, and ending
// a packet of its own.
bool IsStartingPage(const unsigned char* bytes, size_t size, long serial) {
  constexpr size_t kHeader = 27;
  if (size < kHeader || std::memcmp(bytes, "OggS", 4) != 0 || bytes[4] != 0 || (bytes[5] & 1) != 0) return false;
  const uint32_t pageSerial = static_cast<uint32_t>(bytes[14]) | static_cast<uint32_t>(bytes[15]) << 8 |
                              static_cast<uint32_t>(bytes[16]) << 16 | static_cast<uint32_t>(bytes[17]) << 24;
  if (pageSerial != static_cast<uint32_t>(serial)) return false;
  const size_t segments = bytes[26];
  for (size_t i = 0; i < segments && kHeader + i < size; ++i)
    if (bytes[kHeader + i] < 255) return true;
  return false;
}

// Whether each link's sound begins on such a page, where vorbisfile's page
// seek ends its walk back. On any other page (one that ends no packet, or
// goes on with one of the headers) the seek finds no packet there and goes on
// with one it never read, which can loop for ever. Read through the
// decoder's own callbacks, which are left where they were.
bool LinksStartOnWholePages(OggVorbis_File* decoder) {
  if (!decoder->seekable) return true;
  const ov_callbacks& io = decoder->callbacks;
  void* source = decoder->datasource;
  const long saved = io.tell_func(source);
  bool whole = saved >= 0;
  for (int link = 0; link < decoder->links && whole; ++link) {
    unsigned char page[27 + 255];
    if (io.seek_func(source, decoder->dataoffsets[link], SEEK_SET) != 0) {
      whole = false;
      break;
    }
    const size_t got = io.read_func(page, 1, sizeof page, source);
    // Headers with nothing after them leave nothing to seek in.
    whole = got == 0 || IsStartingPage(page, got, decoder->serialnos[link]);
  }
  if (saved >= 0 && io.seek_func(source, saved, SEEK_SET) != 0) whole = false;
  return whole;
}

TOggDataSourceBuilder gOggBuilder;

}  // namespace

TOggDataSource::TOggDataSource() = default;

TOggDataSource::~TOggDataSource() {
  if (mDecoder) ov_clear(mDecoder.get());
}

bool TOggDataSource::Open(const TString& fileName, bool stream) {
  auto decoder = std::make_unique<OggVorbis_File>();
  std::memset(decoder.get(), 0, sizeof(OggVorbis_File));
  TFile* file = OpenFile(fileName, kFileRead);
  if (!file) file = OpenFile(fileName + ".ogg", kFileRead);
  if (!file) return false;

  int opened;
  void* source;
  if (stream) {
    source = file;
    opened = ov_open_callbacks(source, decoder.get(), nullptr, 0, kFileCallbacks);
    // On failure the decoder has not taken the file.
    if (opened < 0) CloseFile(file);
  } else {
    OggMemoryReader* reader = ReadWholeFile(file);
    CloseFile(file);
    source = reader;
    opened = reader ? ov_open_callbacks(source, decoder.get(), nullptr, 0, kMemoryCallbacks) : OV_EREAD;
    if (opened < 0) delete reader;
  }
  if (opened < 0) {
    WriteLog("OGG file could not be opened");
    return false;
  }

  const vorbis_info* info = ov_info(decoder.get(), -1);
  const ogg_int64_t frames = ov_pcm_total(decoder.get(), -1);
  const double duration = ov_time_total(decoder.get(), -1);
  // A header may claim anything; a sound needs a rate, channels and a length.
  if (!info || info->rate <= 0 || info->rate > INT_MAX || info->channels <= 0 || frames < 0 || duration < 0) {
    ov_clear(decoder.get());
    WriteLog("OGG file could not be opened");
    return false;
  }
  if (!LinksStartOnWholePages(decoder.get())) {
    ov_clear(decoder.get());
    WriteLog("OGG file could not be opened: the sound of %s does not start on a whole page", fileName);
    return false;
  }
  mSampleRate = static_cast<int32_t>(info->rate);
  mChannels = info->channels;
  mDuration = duration;
  // A last page may claim a final position near 2^63: past the range the
  // length saturates instead of wrapping round to a few bytes.
  const uint64_t frameBytes = static_cast<uint64_t>(mChannels) * 2u;
  mByteLength = static_cast<uint64_t>(frames) > UINT64_MAX / frameBytes ? UINT64_MAX
                                                                         : static_cast<uint64_t>(frames) * frameBytes;
  mDecoder = std::move(decoder);
  mFileName = fileName;
  // The seek to the start sets up the decoder (its codebooks), which costs
  // more than the whole open: it waits for the first read, since many sounds
  // are opened ahead and some never play.
  mSeekPending = true;
  mPosition = 0;
  return true;
}

uint32_t TOggDataSource::Read(void* buffer, uint32_t position, uint32_t count) {
  if (!mDecoder) return 0;
  // Past the end there is nothing to decode; vorbisfile would refuse the
  // seek, and the position the decoder is at stays what it was.
  if (position >= mByteLength) return 0;
  if (position != mPosition || mSeekPending) {
    const int sought = ov_pcm_seek(mDecoder.get(), position / (2u * static_cast<uint32_t>(mChannels)));
    if (sought != 0) {
      StopDecoding(sought);
      return 0;
    }
    mPosition = position;
    mSeekPending = false;
  }
  auto* out = static_cast<char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    int bitstream = 0;
    const int want = static_cast<int>(std::min<uint32_t>(count - done, INT_MAX));
    const long got = ov_read(mDecoder.get(), out + done, want, 0, 2, 1, &bitstream);
    // 0 is the end of the stream and OV_HOLE a gap in it: the next read goes
    // on after the gap. Any other error leaves the decoder undone.
    if (got == OV_HOLE || got == 0) break;
    if (got < 0) {
      StopDecoding(static_cast<int>(got));
      break;
    }
    done += static_cast<uint32_t>(std::min<long>(got, want));
  }
  mPosition += done;
  return done;
}

void TOggDataSource::StopDecoding(int error) {
  // After a failed seek or a broken link vorbisfile has dropped its decoding
  // state; reading or seeking on from there reads freed pages or divides by
  // zero. The sound ends here.
  WriteLog("ERROR: OGG file %s cannot be decoded further (vorbisfile error %d); the sound ends here", mFileName,
           error);
  ov_clear(mDecoder.get());
  mDecoder.reset();
}

std::shared_ptr<TSoundDataSource> TOggDataSourceBuilder::CreateDataSource(const TString& fileName, bool stream) {
  auto source = std::make_shared<TOggDataSource>();
  if (!source->Open(fileName, stream)) return nullptr;
  if (stream) return source;
  if ((source->GetDuration() < kDecodeWholeBelowSeconds || IsEnabled("keepogguncompressed")) &&
      source->GetByteLength() <= kMaxSoundMemoryBytes)
    return std::make_shared<TMemDataSource>(source);
  return source;
}

void RegisterOggDataSource() { RegisterSoundDataSourceBuilder("ogg", &gOggBuilder); }
