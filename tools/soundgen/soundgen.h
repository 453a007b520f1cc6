#pragma once
// soundgen: stand-in sounds from short text descriptions, encoded as Ogg
// Vorbis with libvorbisenc. One description line makes one file:
//
//   <file> [rate=<hz>] [channels=<n>] [quality=<q>] : <part> ; <part> ...
//
// Parts, played one after the other:
//   tone <hz> <length> [<amplitude>] [left|right]
//   chirp <from hz> <to hz> <length> [<amplitude>] [left|right]
//   silence <length>
// A length is seconds ("0.5" or "0.5s") or frames ("65536f"); an amplitude is
// a share of full scale (default 0.5); "left" or "right" sounds in that
// channel only. Blank lines and lines starting with "#" are skipped.
// Defaults: 44,100 Hz, 2 channels, quality 0.4.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Part {
  enum class Kind { kTone, kChirp, kSilence };
  Kind kind = Kind::kSilence;
  double fromHz = 0.0;
  double toHz = 0.0;
  uint32_t frames = 0;
  double amplitude = 0.5;
  int channel = -1;  // -1: every channel
};

struct SoundSpec {
  std::string file;  // relative to the output folder
  int rate = 44100;
  int channels = 2;
  float quality = 0.4f;
  std::vector<Part> parts;
};

// One description line; false with the reason in error.
bool ParseSound(const std::string& line, SoundSpec& spec, std::string& error);
// A whole description text; the error names the line.
bool ParseDescriptions(const std::string& text, std::vector<SoundSpec>& specs, std::string& error);

// The sound's interleaved 16-bit samples.
std::vector<int16_t> Render(const SoundSpec& spec);
// Interleaved samples to an Ogg Vorbis stream; false when the encoder refuses
// the format.
bool EncodeOgg(const std::vector<int16_t>& samples, int rate, int channels, float quality, uint32_t serial,
               std::vector<uint8_t>& ogg);
// Renders and encodes the sound into the file at path (folders made).
bool WriteSound(const SoundSpec& spec, const std::string& path, std::string& error);

}  // namespace soundgen
