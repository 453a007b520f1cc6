#pragma once
// Stand-in animations: an animation description (XML) and its frame strip
// (PNG) made from a short text description. Every frame shows its number
// (counted from 1, as descriptions count frames) and a mark that moves one
// step per frame, on a background whose hue turns from frame to frame, so
// that a screenshot tells which frame is drawn.
//
// The text description, one statement per line ("#" starts a comment):
//   name <text>                 the root's name (default: the output's base name)
//   frames <count>              number of frames (default 1)
//   size <width> <height>       of one frame (default 64 x 64)
//   columns <n>                 frames per row of the strip (default: all in one row)
//   registration <x> <y>        registration point of every frame (default 0 0)
//   colour <r> <g> <b> [<a>]    background of frame 1 (default 64 128 192 255)
//   look meter                  frames of a gauge instead: a round dial that
//                               fills from the bottom frame by frame, empty
//                               in the first and full in the last, in the
//                               colour; no numbers (a charge a player reads)
//   look <figure> [<words>]     frames of a figure moving instead, in the
//                               colour, on a clear ground (figures.h):
//                               arrow (bobbing towards the lower left),
//                               butterfly (beating its wings), eyes
//                               (blinking), face <expression> <person> (a
//                               head showing the expression and back; the
//                               person picks the face, as a portrait's name
//                               does), bird (flying), birdpecking, squirrel
//                               (swinging its tail), swirl (turning), shine
//                               (a streak crossing a plate)
//   timeline <name> <frametime> [<totaltime>]
//   key <frame> [<attribute>=<value> ...]   a key frame of the last timeline;
//                               attributes: time, name, jumpto,
//                               switchtotimeline, lua (values without blanks)
// Without a timeline the description has none (the engine then plays every
// frame for 50 ms).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace animgen {

struct KeyFrame {
  int frame = 1;
  std::vector<std::pair<std::string, std::string>> attributes;
};

struct Timeline {
  std::string name;
  int frameTime = 100;
  int totalTime = 0;  // 0: written as frame time x key frames
  std::vector<KeyFrame> keyFrames;
};

struct Spec {
  std::string name;
  int frameCount = 1;
  int width = 64, height = 64;
  int columns = 0;
  int regX = 0, regY = 0;
  uint32_t colour = 0xFF4080C0;  // 0xAARRGGBB
  enum class Look { kNumbered, kMeter, kArrow, kButterfly, kEyes, kFace, kBird, kBirdPecking, kSquirrel, kSwirl, kShine };
  Look look = Look::kNumbered;
  std::vector<std::string> lookWords;  // what follows the figure's name
  std::vector<Timeline> timelines;
};

// false with a message naming the first bad line.
bool ParseSpec(const std::string& text, Spec& spec, std::string& error);

// The background colour of frame index (from 0), 0xAARRGGBB.
uint32_t FrameColour(const Spec& spec, int index);
// Where frame index lies in the strip.
void FramePlace(const Spec& spec, int index, int& x, int& y);
// The strip's pixels, rows top down, 0xAARRGGBB.
std::vector<uint32_t> MakeStrip(const Spec& spec, int& width, int& height);
// The description naming the strip's file.
std::string MakeXml(const Spec& spec, const std::string& imageName);
// Written unfiltered at zlib's fastest level: the plain pictures still pack
// well, and their decode at the game's start costs a fraction of the default
// level's.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string& error);
// Writes <folder>/<base>.xml and <folder>/<base>_strip.png.
bool Generate(const Spec& spec, const std::string& folder, const std::string& base, std::string& error);

}  // namespace animgen
