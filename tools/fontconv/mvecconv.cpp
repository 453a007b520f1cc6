// mvecconv: converts an outline font that FreeType can read into the engine's
// vector font format (".mvec", magic "MVC4").
//
//   mvecconv <font file> <output.mvec> [--first N] [--last N] [--header <file.h>]
//
// Every character code from first (32) to last (8579) that the font maps to a
// glyph becomes one record. Each outline becomes a small program: fill colour
// 1, then per contour a move and its lines and quadratic curves, then the end
// mark. Coordinates are 1/128 units with 128 units to the em, y downward;
// glyphs whose outline does not fit 16 bits are left out (and counted).
//
// --header also writes a C header naming the output file with its size and a
// digest of its bytes, so that code embedding the file is rebuilt (and no
// compiler cache reuses an old object) whenever the font changes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kUnitsPerEm = 128;  // font units of the output per em
constexpr int kFixed = 128;       // stored values per font unit

enum Opcode : uint8_t { kLeftColor = 2, kMoveTo = 4, kLineTo = 5, kCurveTo = 6, kEnd = 8 };

struct Program {
  std::vector<uint8_t> bytes;
  double scale = 0;  // stored value per source font unit
  bool overflow = false;
  FT_Vector last{};

  int16_t Coord(double v) {
    long r = std::lround(v * scale);
    if (r < INT16_MIN || r > INT16_MAX) {
      overflow = true;
      return 0;
    }
    return int16_t(r);
  }
  void Point(const FT_Vector& p) {
    int16_t x = Coord(double(p.x)), y = Coord(-double(p.y));
    for (int16_t v : {x, y}) {
      bytes.push_back(uint8_t(uint16_t(v) & 0xFF));
      bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* p = static_cast<Program*>(user);
  p->bytes.push_back(kMoveTo);
  p->Point(*to);
  p->last = *to;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* p = static_cast<Program*>(user);
  p->bytes.push_back(kLineTo);
  p->Point(*to);
  p->last = *to;
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* p = static_cast<Program*>(user);
  p->bytes.push_back(kCurveTo);
  p->Point(*control);
  p->Point(*to);
  p->last = *to;
  return 0;
}

// Outlines with cubic curves (CFF fonts): each cubic becomes two quadratics,
// split at its middle; close enough at the sizes text is drawn.
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* p = static_cast<Program*>(user);
  auto mid = [](const FT_Vector& a, const FT_Vector& b) { return FT_Vector{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  FT_Vector p0 = p->last;
  FT_Vector m01 = mid(p0, *c1), m12 = mid(*c1, *c2), m23 = mid(*c2, *to);
  FT_Vector m012 = mid(m01, m12), m123 = mid(m12, m23), centre = mid(m012, m123);
  // Each half (p0, m01, m012, centre) and (centre, m123, m23, to) gets the
  // quadratic control point (3 (c1 + c2) - (start + end)) / 4.
  FT_Vector q1{(3 * (m01.x + m012.x) - (p0.x + centre.x)) / 4, (3 * (m01.y + m012.y) - (p0.y + centre.y)) / 4};
  FT_Vector q2{(3 * (m123.x + m23.x) - (centre.x + to->x)) / 4, (3 * (m123.y + m23.y) - (centre.y + to->y)) / 4};
  ConicTo(&q1, &centre, user);
  ConicTo(&q2, to, user);
  return 0;
}

void Put16(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = uint8_t(uint16_t(v) & 0xFF);
  out[at + 1] = uint8_t(uint16_t(v) >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

int Clamp16(double v) { return int(std::fmax(INT16_MIN, std::fmin(INT16_MAX, v))); }

bool WriteHeader(const std::string& path, const std::string& fontPath, const std::vector<uint8_t>& bytes) {
  uint64_t digest = 1469598103934665603ull;
  for (uint8_t b : bytes) digest = (digest ^ b) * 1099511628211ull;
  std::ofstream out(path, std::ios::trunc);
  out << "// Written by mvecconv; do not edit.\n#pragma once\n"
      << "#define QZ_BUILTIN_FONT_FILE \"" << fontPath << "\"\n"
      << "#define QZ_BUILTIN_FONT_SIZE " << bytes.size() << "u\n"
      << "#define QZ_BUILTIN_FONT_DIGEST 0x" << std::hex << digest << "ull\n";
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mvecconv <font file> <output.mvec> [--first N] [--last N] [--header <file.h>]\n");
    return 2;
  }
  const std::string input = argv[1], output = argv[2];
  unsigned long first = 32, last = 8579;
  std::string header;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--first")) first = std::strtoul(argv[i + 1], nullptr, 0);
    else if (!std::strcmp(argv[i], "--last")) last = std::strtoul(argv[i + 1], nullptr, 0);
    else if (!std::strcmp(argv[i], "--header")) header = argv[i + 1];
    else {
      std::fprintf(stderr, "mvecconv: unknown option %s\n", argv[i]);
      return 2;
    }
  }

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, input.c_str(), 0, &face)) {
    std::fprintf(stderr, "mvecconv: cannot read %s\n", input.c_str());
    if (library) FT_Done_FreeType(library);
    return 1;
  }
  const double scale = double(kUnitsPerEm) * kFixed / face->units_per_EM;

  struct Record {
    uint32_t code;
    int minX, maxX, minY, maxY, advance;
    uint32_t program;  // index into the programs
  };
  std::vector<Record> records;
  std::vector<std::vector<uint8_t>> programs;
  std::map<FT_UInt, size_t> programOfGlyph;  // glyphs shared by several codes share one program
  std::map<FT_UInt, bool> skippedGlyph;
  int skipped = 0;

  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;

  for (unsigned long code = first; code <= last; ++code) {
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (glyph == 0 || skippedGlyph.count(glyph)) continue;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    Record record{uint32_t(code), 0, 0, 0, 0, 0, 0};
    record.advance = Clamp16(std::round(double(slot->metrics.horiAdvance) * scale));
    FT_Outline& outline = slot->outline;
    if (outline.n_points > 0) {
      FT_BBox box;
      FT_Outline_Get_BBox(&outline, &box);
      record.minX = Clamp16(std::floor(double(box.xMin) * scale));
      record.maxX = Clamp16(std::ceil(double(box.xMax) * scale));
      record.minY = Clamp16(std::floor(-double(box.yMax) * scale));
      record.maxY = Clamp16(std::ceil(-double(box.yMin) * scale));
    }
    auto known = programOfGlyph.find(glyph);
    if (known != programOfGlyph.end()) {
      record.program = uint32_t(known->second);
    } else {
      Program program;
      program.scale = scale;
      if (outline.n_points > 0) {
        program.bytes = {kLeftColor, 1};
        FT_Outline_Decompose(&outline, &funcs, &program);
      }
      program.bytes.push_back(kEnd);
      if (program.overflow) {
        skippedGlyph[glyph] = true;
        ++skipped;
        continue;
      }
      record.program = uint32_t(programs.size());
      programOfGlyph[glyph] = programs.size();
      programs.push_back(std::move(program.bytes));
    }
    records.push_back(record);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  if (records.size() > 0xFFFF) {
    std::fprintf(stderr, "mvecconv: %zu glyphs do not fit the format\n", records.size());
    return 1;
  }
  const size_t tableEnd = 12 + 18 * records.size();
  std::vector<uint32_t> offsets;
  size_t at = tableEnd;
  for (const auto& p : programs) {
    offsets.push_back(uint32_t(at));
    at += p.size();
  }
  std::vector<uint8_t> bytes(tableEnd, 0);
  std::memcpy(bytes.data(), "MVC4", 4);
  Put16(bytes, 4, int(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const size_t o = 12 + 18 * i;
    Put32(bytes, o, r.code);
    Put16(bytes, o + 4, r.minX);
    Put16(bytes, o + 6, r.maxX);
    Put16(bytes, o + 8, r.minY);
    Put16(bytes, o + 10, r.maxY);
    Put16(bytes, o + 12, r.advance);
    Put32(bytes, o + 14, offsets[r.program]);
  }
  for (const auto& p : programs) bytes.insert(bytes.end(), p.begin(), p.end());

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "mvecconv: cannot write %s\n", output.c_str());
    return 1;
  }
  out.close();
  if (!header.empty() && !WriteHeader(header, output, bytes)) {
    std::fprintf(stderr, "mvecconv: cannot write %s\n", header.c_str());
    return 1;
  }
  std::printf("mvecconv: %s: %zu glyphs, %zu bytes%s\n", output.c_str(), records.size(), bytes.size(),
              skipped ? (", " + std::to_string(skipped) + " glyphs too large left out").c_str() : "");
  return 0;
}
