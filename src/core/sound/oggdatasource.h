#pragma once
// Ogg Vorbis sources over vorbisfile: decoding straight from the engine file
// as the sound plays (streaming), or from a copy of the whole compressed file
// held in memory. The builder turns short in-memory sounds (and every
// in-memory sound with "keepogguncompressed") into a TMemDataSource.
//
// Every file may be hostile: a stream that does not open as Ogg Vorbis, or
// whose header makes no sense, is refused with "OGG file could not be
// opened"; what one file may make the engine hold is capped. A file that
// fails while it plays (a seek or a link vorbisfile cannot decode) ends there
// with a log line: the decoder is closed, never used again.
#include <cstdint>
#include <memory>

#include "core/sound/sounddatasource.h"

struct OggVorbis_File;

// The most a compressed file kept in memory, or a sound decoded into memory,
// may take. A sound that would decode to more keeps decoding as it plays.
constexpr uint32_t kMaxSoundMemoryBytes = 256u << 20;

// Sounds shorter than this (seconds) are decoded whole when kept in memory.
constexpr double kDecodeWholeBelowSeconds = 2.0;

class TOggDataSource : public TSoundDataSource {
 public:
  TOggDataSource();
  ~TOggDataSource() override;

  uint32_t Read(void* buffer, uint32_t position, uint32_t count) override;
  uint64_t GetByteLength() override { return mByteLength; }
  int32_t GetSampleRate() override { return mSampleRate; }
  int32_t GetChannels() override { return mChannels; }
  double GetDuration() override { return mDuration; }

  // Opens the file (or the name with ".ogg" appended); false, silently, when
  // neither opens, and with the log line when it is no usable Ogg Vorbis.
  virtual bool Open(const TString& fileName, bool stream);

 private:
  // Logs the error and closes the decoder.
  void StopDecoding(int error);

  TString mFileName;
  int32_t mSampleRate = 0;
  int32_t mChannels = 0;
  double mDuration = 0.0;
  uint64_t mByteLength = 0;
  std::unique_ptr<OggVorbis_File> mDecoder;  // open while set
  uint32_t mPosition = 0;
  bool mSeekPending = false;  // the seek to the start the open owes
};

class TOggDataSourceBuilder : public TSoundDataSourceBuilder {
 public:
  std::shared_ptr<TSoundDataSource> CreateDataSource(const TString& fileName, bool stream) override;
};

// Registers the Ogg builder under "ogg"; at start-up, before any sound loads.
void RegisterOggDataSource();
