#include "descriptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture.h"

namespace content {
namespace {

bool ReadText(const std::string& path, std::string& text, std::string& error) {
  if (ReadTextFile(path, text)) return true;
  error = path + ": missing (a description the content is made from)";
  return false;
}

// The lines of a sounds file that describe a sound, by the sound's file.
void IndexSoundLines(const std::string& text, std::map<std::string, std::string>& lines) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::string file;
    words >> file;
    lines[file] = line;
  }
}

soundgen::Part Tone(double fromHz, double toHz, double seconds, int rate, double amplitude) {
  soundgen::Part part;
  part.kind = fromHz == toHz ? soundgen::Part::Kind::kTone : soundgen::Part::Kind::kChirp;
  part.fromHz = fromHz;
  part.toHz = toHz;
  part.frames = static_cast<uint32_t>(std::lround(seconds * rate));
  part.amplitude = amplitude;
  return part;
}

}  // namespace

bool ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return !in.bad();
}

bool LoadDescriptions(const DescriptionFiles& files, Descriptions& descriptions, std::string& error) {
  descriptions = Descriptions();
  std::string text;
  if (!ReadText(files.looks, text, error) || !ParseLooks(text, files.looks, descriptions.looks, error)) return false;
  descriptions.fontPath = (std::filesystem::path(files.fonts) / descriptions.looks.font).string();
  if (!std::filesystem::is_regular_file(descriptions.fontPath)) {
    error = files.looks + ": the labels' font " + descriptions.fontPath + " is missing";
    return false;
  }

  if (!ReadText(files.sounds, text, error)) return false;
  std::vector<soundgen::SoundSpec> sounds;
  if (!soundgen::ParseDescriptions(text, sounds, error)) {
    error = files.sounds + ":" + error.substr(error.rfind("line ", 0) == 0 ? 5 : 0);
    return false;
  }
  for (soundgen::SoundSpec& sound : sounds) {
    if (sound.file.find("..") != std::string::npos || sound.file.starts_with('/')) {
      error = files.sounds + ": " + sound.file + ": names stay inside the data folder";
      return false;
    }
    std::string file = sound.file;
    descriptions.sounds[file] = std::move(sound);
  }
  IndexSoundLines(text, descriptions.soundLines);

  if (!files.inlays.empty() &&
      (!ReadText(files.inlays, text, error) || !ParseInlays(text, files.inlays, descriptions.inlays, error)))
    return false;

  std::error_code failure;
  if (!std::filesystem::is_directory(files.animations, failure)) {
    error = files.animations + ": missing (the folder of animation descriptions)";
    return false;
  }
  std::vector<std::filesystem::path> texts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(files.animations, failure))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") texts.push_back(entry.path());
  std::sort(texts.begin(), texts.end());
  for (const std::filesystem::path& path : texts) {
    AnimationText animation;
    if (!ReadText(path.string(), animation.text, error)) return false;
    if (!animgen::ParseSpec(animation.text, animation.spec, error)) {
      error = path.string() + ":" + error.substr(error.rfind("line ", 0) == 0 ? 5 : 0);
      return false;
    }
    std::string name = std::filesystem::relative(path, files.animations).replace_extension().generic_string();
    descriptions.animations[name] = std::move(animation);
  }
  return true;
}

soundgen::SoundSpec DefaultSound(const std::string& file, bool music) {
  soundgen::SoundSpec spec;
  spec.file = file;
  const uint64_t hash = TextHash(file);
  if (music) {
    // Four notes of a pentatonic scale, each name its own phrase.
    spec.rate = 44100;
    spec.channels = 2;
    spec.quality = 0.1f;
    static constexpr int kSteps[] = {0, 2, 4, 7, 9, 12};
    for (int note = 0; note < 4; ++note) {
      const int step = kSteps[(hash >> (note * 8)) % std::size(kSteps)];
      const double hz = 196.0 * std::pow(2.0, step / 12.0);
      spec.parts.push_back(Tone(hz, hz, 0.45, spec.rate, 0.3));
    }
    return spec;
  }
  // A sound id is a number: each id its own semitone, rising or falling.
  const std::string stem = std::filesystem::path(file).stem().string();
  const bool numbered = !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
  const uint64_t n = numbered && stem.size() < 9 ? std::stoull(stem) : hash;
  spec.rate = 22050;
  spec.channels = 1;
  spec.quality = 0.2f;
  const double hz = 220.0 * std::pow(2.0, static_cast<double>(n % 36) / 12.0);
  const double to = (n / 36) % 2 ? hz / 1.5 : hz * 1.5;
  spec.parts.push_back(Tone(hz, to, 0.18, spec.rate, 0.5));
  soundgen::Part tail;
  tail.frames = static_cast<uint32_t>(spec.rate / 50);
  spec.parts.push_back(tail);
  return spec;
}

animgen::Spec DefaultAnimation(const std::string& name) {
  animgen::Spec spec;
  spec.name = std::filesystem::path(name).stem().string();
  spec.frameCount = 4;
  spec.width = spec.height = 64;
  spec.regX = spec.regY = 32;
  const uint64_t hash = TextHash(name);
  spec.colour = 0xFF000000u | static_cast<uint32_t>(hash & 0x7F7F7Fu) | 0x404040u;
  return spec;
}

}  // namespace content
