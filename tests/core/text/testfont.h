#pragma once
// Vector fonts written by the tests: outline programs built from moves,
// lines, curves and colours in font units, and ".mvec" files from glyph
// lists. BoxFont is a monospace font of filled boxes whose metrics make
// layout figures easy to work out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/vecfont.h"

class Outline {
 public:
  Outline& Op(uint8_t op) {
    bytes.push_back(op);
    return *this;
  }
  Outline& Fill(uint8_t color) { return Op(kOutlineLeftColor).Byte(color); }
  Outline& Move(float x, float y) { return Op(kOutlineMoveTo).Point(x, y); }
  Outline& Line(float x, float y) { return Op(kOutlineLineTo).Point(x, y); }
  Outline& Curve(float cx, float cy, float x, float y) { return Op(kOutlineCurveTo).Point(cx, cy).Point(x, y); }
  Outline& Color(uint8_t r, uint8_t g, uint8_t b) { return Op(kOutlineDefineColor).Byte(r).Byte(g).Byte(b); }
  Outline& End() { return Op(kOutlineEnd); }
  // A closed rectangle.
  Outline& Box(float x0, float y0, float x1, float y1) {
    return Move(x0, y0).Line(x1, y0).Line(x1, y1).Line(x0, y1).Line(x0, y0);
  }
  Outline& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Outline& Point(float x, float y) { return Coord(x).Coord(y); }
  Outline& Coord(float v) {
    const int16_t f = int16_t(std::lround(v * 128.0f));
    bytes.push_back(uint8_t(uint16_t(f) & 0xFF));
    bytes.push_back(uint8_t(uint16_t(f) >> 8));
    return *this;
  }

  std::vector<uint8_t> bytes;
};

struct TestGlyph {
  uint32_t code = 0;
  float minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  std::vector<uint8_t> program;
};

inline std::string WriteFont(std::vector<TestGlyph> glyphs) {
  std::sort(glyphs.begin(), glyphs.end(), [](const TestGlyph& a, const TestGlyph& b) { return a.code < b.code; });
  std::string out(12 + 18 * glyphs.size(), '\0');
  std::memcpy(out.data(), "MVC4", 4);
  auto put16 = [&](size_t at, float units) {
    const int16_t v = int16_t(std::lround(units * 128.0f));
    out[at] = char(uint16_t(v) & 0xFF);
    out[at + 1] = char(uint16_t(v) >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char(v >> (8 * i));
  };
  out[4] = char(glyphs.size() & 0xFF);
  out[5] = char(glyphs.size() >> 8);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const TestGlyph& g = glyphs[i];
    const size_t r = 12 + 18 * i;
    put32(r, g.code);
    put16(r + 4, g.minX);
    put16(r + 6, g.maxX);
    put16(r + 8, g.minY);
    put16(r + 10, g.maxY);
    put16(r + 12, g.advance);
    put32(r + 14, uint32_t(out.size()));
    out.append(g.program.begin(), g.program.end());
  }
  return out;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Every code from 32 to 126 (and the extra codes) a box 4 units wide, from 8
// units above the baseline ('g' from 6 above to 2 below), advancing 5 units;
// the blank is empty; the soft hyphen (173) is a bar 4 units wide. Ascent 8,
// descent 2: at size 25 a unit is 2 pixels, so every character is 10 pixels
// wide and the first glyph of a line moves the pen 1 pixel.
inline std::string BoxFont(const std::vector<uint32_t>& extra = {}) {
  std::vector<TestGlyph> glyphs;
  std::vector<uint32_t> codes;
  for (uint32_t c = 32; c <= 126; ++c) codes.push_back(c);
  codes.push_back(173);
  codes.insert(codes.end(), extra.begin(), extra.end());
  for (uint32_t c : codes) {
    TestGlyph g;
    g.code = c;
    g.advance = 5;
    if (c == ' ') {
      g.program = Outline().End().bytes;
    } else if (c == 173) {
      g.advance = 4;
      g.maxX = 4;
      g.minY = -4;
      g.maxY = -3;
      g.program = Outline().Fill(1).Box(0, -4, 4, -3).End().bytes;
    } else {
      const float top = c == 'g' ? -6 : -8, bottom = c == 'g' ? 2 : 0;
      g.maxX = 4;
      g.minY = top;
      g.maxY = bottom;
      g.program = Outline().Fill(1).Box(0, top, 4, bottom).End().bytes;
    }
    glyphs.push_back(g);
  }
  return WriteFont(glyphs);
}
