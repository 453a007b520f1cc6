#pragma once
// The short text descriptions the stand-in content is made from, besides the
// manifest: the looks of the pictures, the sounds (data/sounds.txt, in the
// form of tools/soundgen/soundgen.h) and the animations (one file per
// animation below data/animations/, in the form of tools/animgen/animgen.h).
// Names the descriptions do not cover get a default: a short tone of their
// own for a sound, a short phrase for a tune, four numbered frames for an
// animation.
#include <map>
#include <string>

#include "animgen.h"
#include "inlays.h"
#include "looks.h"
#include "soundgen.h"

namespace content {

struct AnimationText {
  animgen::Spec spec;
  std::string text;  // as written: the recipe
};

struct Descriptions {
  Looks looks;
  std::string fontPath;  // the labels' font file
  std::map<std::string, soundgen::SoundSpec> sounds;  // by file ("audio/sfx/000.ogg")
  std::map<std::string, std::string> soundLines;      // by file: the line as written
  std::map<std::string, AnimationText> animations;    // by name without extension ("graphics/a/b")
  Inlays inlays;                                      // the inlay boards and pieces
};

struct DescriptionFiles {
  std::string looks;       // the looks file
  std::string sounds;      // the sounds file
  std::string animations;  // the folder of animation texts
  std::string fonts;       // where the labels' font is found
  std::string inlays;      // the inlay boards (none when empty)
};

// The whole of a text file; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

// Reads every description; false with "<file>:<line>: <reason>" in error,
// naming a missing file as missing.
bool LoadDescriptions(const DescriptionFiles& files, Descriptions& descriptions, std::string& error);

// The stand-in for a sound or tune no description covers, by its file name:
// every name its own pitch.
soundgen::SoundSpec DefaultSound(const std::string& file, bool music);
// The stand-in for an animation no description covers.
animgen::Spec DefaultAnimation(const std::string& name);

}  // namespace content
