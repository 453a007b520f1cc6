#pragma once
// Sound data sources: the decoded samples of one sound file, as signed 16-bit
// little-endian PCM with the channels interleaved, read by byte position. A
// registry maps file extensions (without the dot) to the builders that open
// sources; the Ogg Vorbis builder is the only one registered.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

class TSoundDataSource {
 public:
  virtual ~TSoundDataSource() = default;
  // Writes up to count bytes from byte position into buffer; answers the
  // bytes written (fewer at the end of the sound or on a decoding error).
  virtual uint32_t Read(void* buffer, uint32_t position, uint32_t count) = 0;
  virtual uint64_t GetByteLength() = 0;
  virtual int32_t GetSampleRate() = 0;
  virtual int32_t GetChannels() = 0;
  virtual double GetDuration() = 0;
};

class TSoundDataSourceBuilder {
 public:
  // null when the file cannot be opened as this kind.
  virtual std::shared_ptr<TSoundDataSource> CreateDataSource(const TString& fileName, bool stream) = 0;
  virtual ~TSoundDataSourceBuilder() = default;
};

// Sets the builder of an extension; a later registration replaces an earlier
// one. Builders live for the whole process.
void RegisterSoundDataSourceBuilder(const TString& extension, TSoundDataSourceBuilder* builder);

// The path itself when the file exists, else the path with the first
// registered extension (in key order) that names an existing file, else "".
TString ResolveSoundFile(const TString& path);

// A source from the builder of the name's extension; a name whose extension
// has no builder tries each registered extension appended. null when none fits.
std::shared_ptr<TSoundDataSource> CreateSoundDataSource(const TString& fileName, bool stream);
