#include "animgen.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>

#include "figures.h"

namespace animgen {

namespace {

// Digits 0-9, 3 x 5 pixels, one row per 3 bits (high bit on the left).
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

bool ToInt(const std::string& word, int& value) {
  try {
    size_t used = 0;
    value = std::stoi(word, &used);
    return used == word.size();
  } catch (...) {
    return false;
  }
}

bool Ints(const std::vector<std::string>& words, size_t from, size_t count, int* out) {
  if (words.size() < from + count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ToInt(words[from + i], out[i])) return false;
  return true;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

uint32_t Pack(double r, double g, double b, uint32_t alpha) {
  auto channel = [](double v) { return uint32_t(std::clamp(std::lround(v * 255.0), 0l, 255l)); };
  return alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

uint32_t Darker(uint32_t colour) {
  const uint32_t r = (colour >> 16 & 255) / 2, g = (colour >> 8 & 255) / 2, b = (colour & 255) / 2;
  return (colour & 0xFF000000u) | r << 16 | g << 8 | b;
}

// "look <figure> [<words>]": the figure and what it needs (a face: its
// expression and the person).
bool ParseLook(const std::vector<std::string>& words, Spec& spec) {
  static const std::pair<const char*, Spec::Look> kLooks[] = {
      {"meter", Spec::Look::kMeter},         {"arrow", Spec::Look::kArrow},
      {"butterfly", Spec::Look::kButterfly}, {"eyes", Spec::Look::kEyes},
      {"face", Spec::Look::kFace},           {"bird", Spec::Look::kBird},
      {"birdpecking", Spec::Look::kBirdPecking}, {"squirrel", Spec::Look::kSquirrel},
      {"swirl", Spec::Look::kSwirl},         {"shine", Spec::Look::kShine}};
  const auto found = std::find_if(std::begin(kLooks), std::end(kLooks),
                                  [&](const auto& look) { return words[1] == look.first; });
  if (found == std::end(kLooks)) return false;
  spec.look = found->second;
  spec.lookWords.assign(words.begin() + 2, words.end());
  paint::Expression expression;
  if (spec.look == Spec::Look::kFace)
    return spec.lookWords.size() == 2 && paint::ParseExpression(spec.lookWords[0], expression);
  return spec.lookWords.empty();
}

int Columns(const Spec& spec) {
  return spec.columns > 0 ? std::min(spec.columns, spec.frameCount) : spec.frameCount;
}

}  // namespace

bool ParseSpec(const std::string& text, Spec& spec, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) continue;
    const std::string& key = words[0];
    int v[4] = {0, 0, 0, 255};
    if (key == "name" && words.size() == 2) {
      spec.name = words[1];
    } else if (key == "frames" && words.size() == 2 && Ints(words, 1, 1, v) && v[0] >= 1 && v[0] <= 999) {
      spec.frameCount = v[0];
    } else if (key == "size" && words.size() == 3 && Ints(words, 1, 2, v) && v[0] >= 8 && v[1] >= 8 &&
               v[0] <= 2048 && v[1] <= 2048) {
      spec.width = v[0];
      spec.height = v[1];
    } else if (key == "columns" && words.size() == 2 && Ints(words, 1, 1, v) && v[0] >= 0) {
      spec.columns = v[0];
    } else if (key == "registration" && words.size() == 3 && Ints(words, 1, 2, v)) {
      spec.regX = v[0];
      spec.regY = v[1];
    } else if (key == "colour" && (words.size() == 4 || words.size() == 5) && Ints(words, 1, words.size() - 1, v) &&
               std::all_of(v, v + 4, [](int c) { return c >= 0 && c <= 255; })) {
      spec.colour = uint32_t(v[3]) << 24 | uint32_t(v[0]) << 16 | uint32_t(v[1]) << 8 | uint32_t(v[2]);
    } else if (key == "look" && words.size() >= 2) {
      if (!ParseLook(words, spec)) return fail("not a look: " + line);
    } else if (key == "timeline" && (words.size() == 3 || words.size() == 4) && Ints(words, 2, words.size() - 2, v)) {
      spec.timelines.push_back({words[1], v[0], words.size() == 4 ? v[1] : 0, {}});
    } else if (key == "key" && words.size() >= 2 && Ints(words, 1, 1, v)) {
      if (spec.timelines.empty()) return fail("a key frame before any timeline");
      KeyFrame keyFrame;
      keyFrame.frame = v[0];
      for (size_t i = 2; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        if (equals == std::string::npos || equals == 0) return fail("attribute=value expected: " + words[i]);
        keyFrame.attributes.emplace_back(words[i].substr(0, equals), words[i].substr(equals + 1));
      }
      spec.timelines.back().keyFrames.push_back(keyFrame);
    } else {
      return fail("not understood: " + line);
    }
  }
  return true;
}

uint32_t FrameColour(const Spec& spec, int index) {
  // Turn the hue of the first frame's colour by an equal share per frame.
  const double r = (spec.colour >> 16 & 255) / 255.0, g = (spec.colour >> 8 & 255) / 255.0,
               b = (spec.colour & 255) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b}), chroma = high - low;
  double hue = 0;
  if (chroma > 0) {
    if (high == r)
      hue = std::fmod((g - b) / chroma + 6.0, 6.0);
    else if (high == g)
      hue = (b - r) / chroma + 2.0;
    else
      hue = (r - g) / chroma + 4.0;
  }
  hue = std::fmod(hue + 6.0 * index / std::max(spec.frameCount, 1), 6.0);
  const double x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
  double rgb[3] = {0, 0, 0};
  const int sector = int(hue);
  const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}, {0, 2, 1}};
  // In each sector one channel carries the chroma, one the rising or falling part.
  rgb[order[sector][0]] = chroma;
  rgb[order[sector][1]] = x;
  rgb[order[sector][2]] = 0;
  return Pack(rgb[0] + low, rgb[1] + low, rgb[2] + low, spec.colour >> 24);
}

void FramePlace(const Spec& spec, int index, int& x, int& y) {
  const int columns = Columns(spec);
  x = index % columns * spec.width;
  y = index / columns * spec.height;
}

namespace {

// A gauge's frame: a dial filled from the bottom by the frame's share of the
// whole, on a dark face with a darker rim; outside the dial transparent.
void DrawMeterFrame(const Spec& spec, int index, const std::function<void(int, int, uint32_t)>& put) {
  const int w = spec.width, h = spec.height;
  const double share = spec.frameCount > 1 ? double(index) / (spec.frameCount - 1) : 1.0;
  const double cx = w / 2.0, cy = h / 2.0, radius = std::min(w, h) / 2.0 - 1;
  const double inner = radius - std::max(2.0, radius / 8);
  const double level = cy + inner - 2 * inner * share;  // filled below this line
  const uint32_t face = 0xFF303038u, rim = 0xFF101014u;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      if (d > radius) continue;
      if (d > inner) {
        put(x, y, rim);
      } else {
        put(x, y, y + 0.5 >= level ? spec.colour : face);
      }
    }
}

// A figure's frame: the movement's phase goes once round over the frames
// (a face's expression grows and goes again), so that looping frames join.
std::vector<uint32_t> FigureFrame(const Spec& spec, int index) {
  constexpr double kPi = 3.14159265358979323846;
  const int n = std::max(spec.frameCount, 1);
  const double phase = static_cast<double>(index) / n;  // 0 to 1, not reaching 1
  // Half a step off the turning points, so that no two frames in a row are alike.
  const double wave = std::sin(2 * kPi * (phase + 0.5 / n));
  // Up from rest to the middle frame and back to rest at the last.
  const int peak = n / 2;
  const double rise = index <= peak ? static_cast<double>(index) / std::max(peak, 1)
                                    : static_cast<double>(n - 1 - index) / std::max(n - 1 - peak, 1);
  const double swell = std::sin(kPi / 2 * rise);
  paint::Canvas canvas(spec.width, spec.height);
  const paint::Rgb colour = paint::FromArgb(spec.colour);
  switch (spec.look) {
    case Spec::Look::kArrow: paint::PaintArrow(canvas, colour, wave); break;
    case Spec::Look::kButterfly: paint::PaintButterfly(canvas, colour, std::fabs(std::cos(kPi * phase))); break;
    case Spec::Look::kEyes: paint::PaintEyes(canvas, colour, std::pow(std::cos(kPi * phase), 2)); break;
    case Spec::Look::kFace: {
      // A spec made in code may leave out the words a description must give.
      paint::Expression expression = paint::Expression::kNeutral;
      if (!spec.lookWords.empty()) paint::ParseExpression(spec.lookWords[0], expression);
      const std::string person = spec.lookWords.size() > 1 ? spec.lookWords[1] : spec.name;
      paint::PaintFace(canvas, person, colour, expression, swell, std::max(2, spec.width / 32));
      break;
    }
    case Spec::Look::kBird: paint::PaintBird(canvas, colour, std::cos(2 * kPi * phase), 0); break;
    case Spec::Look::kBirdPecking: paint::PaintBird(canvas, colour, -0.6, swell); break;
    case Spec::Look::kSquirrel: paint::PaintSquirrel(canvas, colour, wave); break;
    case Spec::Look::kSwirl: paint::PaintSwirl(canvas, colour, phase); break;
    case Spec::Look::kShine: paint::PaintShine(canvas, colour, phase * 1.2 - 0.1); break;
    default: break;
  }
  return canvas.Pixels();
}

}  // namespace

std::vector<uint32_t> MakeStrip(const Spec& spec, int& width, int& height) {
  const int columns = Columns(spec);
  width = columns * spec.width;
  height = (spec.frameCount + columns - 1) / columns * spec.height;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  const int w = spec.width, h = spec.height;
  if (spec.look != Spec::Look::kNumbered && spec.look != Spec::Look::kMeter) {
    for (int i = 0; i < spec.frameCount; ++i) {
      int left = 0, top = 0;
      FramePlace(spec, i, left, top);
      const std::vector<uint32_t> frame = FigureFrame(spec, i);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          pixels[size_t(top + y) * size_t(width) + size_t(left + x)] = frame[size_t(y) * size_t(w) + size_t(x)];
    }
    return pixels;
  }
  if (spec.look == Spec::Look::kMeter) {
    for (int i = 0; i < spec.frameCount; ++i) {
      int left = 0, top = 0;
      FramePlace(spec, i, left, top);
      DrawMeterFrame(spec, i, [&](int x, int y, uint32_t colour) {
        pixels[size_t(top + y) * size_t(width) + size_t(left + x)] = colour;
      });
    }
    return pixels;
  }
  const int scale = std::max(1, std::min(w, h) / 16);
  const int mark = std::max(2, std::min(w, h) / 8);
  for (int i = 0; i < spec.frameCount; ++i) {
    int left = 0, top = 0;
    FramePlace(spec, i, left, top);
    auto put = [&](int x, int y, uint32_t colour) {
      if (x >= 0 && y >= 0 && x < w && y < h) pixels[size_t(top + y) * size_t(width) + size_t(left + x)] = colour;
    };
    const uint32_t background = FrameColour(spec, i);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        put(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 ? Darker(background) : background);
    // The frame's number at the top left.
    const std::string digits = std::to_string(i + 1);
    for (size_t d = 0; d < digits.size(); ++d)
      for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
          if (!(kDigits[digits[d] - '0'][row] >> (2 - column) & 1)) continue;
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx)
              put(2 + int(d) * 4 * scale + column * scale + sx, 2 + row * scale + sy, 0xFFFFFFFFu);
        }
    // The mark steps from the left edge to the right one along the bottom.
    const int travel = w - 4 - mark;
    const int markX = 2 + (spec.frameCount > 1 ? travel * i / (spec.frameCount - 1) : 0);
    for (int y = h - 2 - mark; y < h - 2; ++y)
      for (int x = markX; x < markX + mark; ++x) put(x, y, 0xFF000000u);
  }
  return pixels;
}

std::string MakeXml(const Spec& spec, const std::string& imageName) {
  std::ostringstream xml;
  int stripWidth = 0, stripHeight = 0;
  const int columns = Columns(spec);
  stripWidth = columns * spec.width;
  stripHeight = (spec.frameCount + columns - 1) / columns * spec.height;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml << "<sequence name=\"" << Escape(spec.name) << "\" source=\"animgen\">\n";
  xml << "  <img name=\"" << Escape(imageName) << "\" w=\"" << stripWidth << "\" h=\"" << stripHeight << "\"/>\n";
  xml << "  <framelist>\n";
  for (int i = 0; i < spec.frameCount; ++i) {
    int x = 0, y = 0;
    FramePlace(spec, i, x, y);
    xml << "    <frame name=\"" << i + 1 << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << spec.width << "\" h=\""
        << spec.height << "\"";
    if (i == 0) xml << " regx=\"" << spec.regX << "\" regy=\"" << spec.regY << "\"";
    xml << "/>\n";
  }
  xml << "  </framelist>\n";
  for (const Timeline& timeline : spec.timelines) {
    const int total = timeline.totalTime > 0 ? timeline.totalTime
                                             : std::max(1, timeline.frameTime * int(timeline.keyFrames.size()));
    xml << "  <timeline name=\"" << Escape(timeline.name) << "\" frametime=\"" << timeline.frameTime
        << "\" totaltime=\"" << total << "\">\n";
    for (const KeyFrame& keyFrame : timeline.keyFrames) {
      xml << "    <keyframe frame=\"" << keyFrame.frame << "\"";
      for (const auto& [attribute, value] : keyFrame.attributes)
        xml << " " << attribute << "=\"" << Escape(value) << "\"";
      xml << "/>\n";
    }
    xml << "  </timeline>\n";
  }
  xml << "</sequence>\n";
  return xml.str();
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(size_t(width) * 4);
  bool written = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t c = pixels[size_t(y) * size_t(width) + size_t(x)];
        uint8_t* out = &row[size_t(x) * 4];
        out[0] = uint8_t(c >> 16);
        out[1] = uint8_t(c >> 8);
        out[2] = uint8_t(c);
        out[3] = uint8_t(c >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) written = false;
  if (!written) error = "cannot encode " + path;
  return written;
}

bool Generate(const Spec& spec, const std::string& folder, const std::string& base, std::string& error) {
  Spec named = spec;
  if (named.name.empty()) named.name = base;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = MakeStrip(named, width, height);
  const std::string image = base + "_strip.png";
  if (!WritePng(folder + "/" + image, pixels, width, height, error)) return false;
  std::ofstream xml(folder + "/" + base + ".xml", std::ios::binary);
  xml << MakeXml(named, image);
  xml.close();
  if (!xml) {
    error = "cannot write " + folder + "/" + base + ".xml";
    return false;
  }
  return true;
}

}  // namespace animgen
