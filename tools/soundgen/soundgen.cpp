/*
 * Turns description lines into Ogg Vorbis files in two stages. ParseDescriptions passes each line
 * to ParseSound, which reads the settings before the parts, because lengths in seconds become
 * frame counts at the sound's rate. WriteSound then takes one parsed sound through Render and
 * EncodeOgg in memory and opens the file only once encoding has succeeded. Parsing stops at the
 * first error, and its reason travels up through the error string.
 */
#include "soundgen.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace soundgen {
namespace {

// The whole text must be a number: strtod has to stop at the terminator, so "0.5x" fails, and the
// finite check refuses "inf", "nan" and overflows such as "1e999".
bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && std::isfinite(value);
}

// Seconds are rounded to whole frames, so "0.5" at 44,100 Hz gives 22,050; a count with "f" is
// taken as it is, any fraction cut off.
bool ParseLength(std::string text, int rate, uint32_t& frames) {
  bool inFrames = false;
  if (!text.empty() && (text.back() == 'f' || text.back() == 's')) {
    inFrames = text.back() == 'f';
    text.pop_back();
  }
  double value = 0.0;
  if (!ParseNumber(text, value) || value < 0.0) return false;
  const double count = inFrames ? value : std::round(value * rate);
  // The limit is 1,200,000,000 frames, which fits in 32 bits, so the cast below cannot overflow.
  if (count > 100.0 * 60.0 * 200000.0) return false;
  frames = static_cast<uint32_t>(count);
  return true;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool ParsePart(const std::string& text, int rate, Part& part, std::string& error) {
  std::vector<std::string> words = Words(text);
  if (words.empty()) {
    error = "empty part";
    return false;
  }
  if (words.back() == "left" || words.back() == "right") {
    part.channel = words.back() == "left" ? 0 : 1;
    words.pop_back();
  }
  const std::string& kind = words[0];
  size_t needed, optional = 1;
  if (kind == "tone") {
    part.kind = Part::Kind::kTone;
    needed = 3;
  } else if (kind == "chirp") {
    part.kind = Part::Kind::kChirp;
    needed = 4;
  } else if (kind == "silence") {
    part.kind = Part::Kind::kSilence;
    needed = 2;
    optional = 0;
  } else {
    error = "unknown part \"" + kind + "\"";
    return false;
  }
  // The counts include the kind word: "chirp 200 800 0.5" has the 4 needed words, and a fifth is
  // the amplitude.
  if (words.size() < needed || words.size() > needed + optional) {
    error = "wrong number of values in \"" + text + "\"";
    return false;
  }
  bool ok = true;
  if (part.kind == Part::Kind::kSilence) {
    ok = ParseLength(words[1], rate, part.frames);
  } else {
    ok = ParseNumber(words[1], part.fromHz);
    // A tone is a chirp with equal ends, so Render needs a single formula for both.
    part.toHz = part.fromHz;
    size_t next = 2;
    // A chirp uses words[2] as its end pitch and so has its length in words[3]; a tone has it in
    // words[2].
    if (part.kind == Part::Kind::kChirp) ok = ok && ParseNumber(words[next++], part.toHz);
    ok = ok && ParseLength(words[next++], rate, part.frames);
    if (ok && next < words.size()) ok = ParseNumber(words[next], part.amplitude);
    // An amplitude of at most 1 keeps Render's samples within 16 bits.
    ok = ok && part.fromHz >= 0.0 && part.toHz >= 0.0 && part.amplitude >= 0.0 && part.amplitude <= 1.0;
  }
  if (!ok) error = "bad value in \"" + text + "\"";
  return ok;
}

}  // namespace

bool ParseSound(const std::string& line, SoundSpec& spec, std::string& error) {
  spec = SoundSpec();
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    error = "no \":\" before the parts";
    return false;
  }
  std::vector<std::string> head = Words(line.substr(0, colon));
  if (head.empty()) {
    error = "no file name";
    return false;
  }
  spec.file = head[0];
  for (size_t i = 1; i < head.size(); ++i) {
    const size_t eq = head[i].find('=');
    double value = 0.0;
    if (eq == std::string::npos || !ParseNumber(head[i].substr(eq + 1), value)) {
      error = "bad setting \"" + head[i] + "\"";
      return false;
    }
    const std::string key = head[i].substr(0, eq);
    // The range is part of each key's test, so a known key with a value out of range ends in the
    // same error as an unknown key.
    if (key == "rate" && value >= 1.0 && value <= 200000.0)
      spec.rate = static_cast<int>(value);
    else if (key == "channels" && value >= 1.0 && value <= 8.0)
      spec.channels = static_cast<int>(value);
    else if (key == "quality" && value >= -0.1 && value <= 1.0)
      spec.quality = static_cast<float>(value);
    else {
      error = "bad setting \"" + head[i] + "\"";
      return false;
    }
  }
  std::string rest = line.substr(colon + 1);
  // The bound is <= so that an empty last piece is parsed too: a trailing ";" or nothing after the
  // colon fails as an empty part. After the last piece start becomes size + 1, which ends the
  // loop.
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find(';', start);
    if (end == std::string::npos) end = rest.size();
    Part part;
    if (!ParsePart(rest.substr(start, end - start), spec.rate, part, error)) return false;
    // Channel -1 passes for any sound; "right" is channel 1 and is refused when channels=1.
    if (part.channel >= spec.channels) {
      error = "a part names a channel the sound does not have";
      return false;
    }
    spec.parts.push_back(part);
    start = end + 1;
  }
  return true;
}

bool ParseDescriptions(const std::string& text, std::vector<SoundSpec>& specs, std::string& error) {
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Counting "\r" as blank lets empty lines with CRLF endings be skipped.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    SoundSpec spec;
    if (!ParseSound(line, spec, error)) {
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
    specs.push_back(std::move(spec));
  }
  return true;
}

// Each part starts at phase 0, so its first sample is zero. The result holds the sum of the parts'
// frames times the channel count.
std::vector<int16_t> Render(const SoundSpec& spec) {
  std::vector<int16_t> samples;
  for (const Part& part : spec.parts) {
    double phase = 0.0;
    for (uint32_t i = 0; i < part.frames; ++i) {
      double value = 0.0;
      if (part.kind != Part::Kind::kSilence) {
        // Runs from 0 on the first frame to 1 on the last, so a chirp from 200 to 800 Hz over 5
        // frames takes 200, 350, 500, 650 and 800 Hz. A single frame would divide by zero.
        const double t = part.frames > 1 ? double(i) / double(part.frames - 1) : 0.0;
        const double hz = part.fromHz + (part.toHz - part.fromHz) * t;
        value = part.amplitude * std::sin(phase);
        // Adding up the phase step by step keeps the wave continuous while the pitch changes;
        // wrapping it at a full turn keeps it small and precise in long parts.
        phase = std::fmod(phase + 2.0 * std::numbers::pi * hz / spec.rate, 2.0 * std::numbers::pi);
      }
      const auto sample = static_cast<int16_t>(std::lround(value * 32767.0));
      for (int c = 0; c < spec.channels; ++c)
        samples.push_back(part.channel < 0 || part.channel == c ? sample : int16_t(0));
    }
  }
  return samples;
}

bool EncodeOgg(const std::vector<int16_t>& samples, int rate, int channels, float quality, uint32_t serial,
               std::vector<uint8_t>& ogg) {
  ogg.clear();
  vorbis_info info;
  vorbis_info_init(&info);
  // Only info is set up at this point, so it is all that a refusal has to clear.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, static_cast<int>(serial));

  ogg_page page;
  // Copies the page at once, because its pointers lead into the stream's own buffers, which later
  // calls reuse.
  auto emit = [&](const ogg_page& p) {
    ogg.insert(ogg.end(), p.header, p.header + p.header_len);
    ogg.insert(ogg.end(), p.body, p.body + p.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  // Vorbis needs these three header packets first and in this order; the flush after them makes
  // the audio start on a new page.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  while (ogg_stream_flush(&stream, &page)) emit(page);

  // Moves every block the encoder has ready through analysis and bitrate management into packets,
  // and writes out pages as they fill. It has to run after each vorbis_analysis_wrote.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) emit(page);
      }
    }
  };
  const size_t frames = samples.size() / channels;
  constexpr size_t kChunk = 4096;
  // 10,000 frames go in as 4096, 4096 and 1808. n is never 0 here, which matters because a write
  // of 0 ends the stream.
  for (size_t done = 0; done < frames; done += kChunk) {
    const size_t n = std::min(kChunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    // Splits the interleaved samples into one buffer per channel, scaled to -1 up to just below 1.
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  // Writing 0 frames marks the end, so the last drain yields the remaining blocks, and the flush
  // then forces out the page that is not full.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page)) emit(page);

  // Cleared in reverse order of dependence: the block uses the dsp state, which uses info, so info
  // goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

bool WriteSound(const SoundSpec& spec, const std::string& path, std::string& error) {
  // The serial comes from the name in the description, not from the path, so the same sound gets
  // the same serial in any output folder. The unsigned product simply wraps.
  uint32_t serial = 2166136261u;
  for (unsigned char c : spec.file) serial = (serial ^ c) * 16777619u;
  std::vector<uint8_t> ogg;
  if (!EncodeOgg(Render(spec), spec.rate, spec.channels, spec.quality, serial, ogg)) {
    error = spec.file + ": the encoder refuses this rate, channel count or quality";
    return false;
  }
  // A folder that cannot be made is not reported here; the file then fails to open and the check
  // after the write reports it.
  std::error_code ignored;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ignored);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace soundgen
