// Writes fuzz seeds for the vector font reader: small fonts made of a few
// glyphs of the built-in font each, behind the target's drawing bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/builtinfont.h"
#include "core/text/vecfont.h"

namespace {

// The bytes of one outline program, up to and including its end mark.
std::vector<uint8_t> ProgramOf(const TOutline& o) {
  // Operand bytes that follow each opcode, indexed by opcode; 0 is no opcode and 8 ends the
  // program.
  static const int kOperands[9] = {0, 0, 1, 1, 4, 4, 8, 3, 0};
  size_t at = 0;
  while (at < o.length) {
    const uint8_t op = o.program[at];
    if (op < 1 || op > 8) break;
    at += 1 + size_t(kOperands[op]);
    if (op == 8) break;
  }
  // The last operands may reach past the program's length, so the copy is clamped to it.
  return std::vector<uint8_t>(o.program, o.program + std::min(at, o.length));
}

// Low byte first, over bytes that must already exist: Put never grows out.
void Put(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TVecFont font(std::vector<uint8_t>(GetBuiltinFontData(), GetBuiltinFontData() + GetBuiltinFontSize()));
  const std::vector<std::vector<uint32_t>> groups = {
      {'A', 'W', 'g'}, {'0', '1', '8'}, {0xE9, 0x20AC, 0x2122}, {'@', '&', '%', 'Q'}, {'O', 'S', 0xAD}};
  // Row g goes in front of group g, so there must be at least as many rows as groups.
  const uint8_t controls[][6] = {{64, 64, 0, 0, 0, 0}, {16, 16, 0x21, 1, 0, 6}, {180, 90, 0x03, 2, 64, 9},
                                 {8, 8, 0x40, 3, 200, 15}, {255, 255, 0x11, 1, 10, 3}};
  for (size_t g = 0; g < groups.size(); ++g) {
    // 6 drawing bytes, a 12-byte header and 18 bytes a glyph, 72 for three glyphs; programs are
    // appended behind.
    std::vector<uint8_t> out(6 + 12 + 18 * groups[g].size(), 0);
    const char magic[] = "MVC4";
    for (size_t i = 0; i < 6; ++i) out[i] = controls[g][i];
    for (size_t i = 0; i < 4; ++i) out[6 + i] = uint8_t(magic[i]);
    Put(out, 10, uint32_t(groups[g].size()), 2);
    for (size_t i = 0; i < groups[g].size(); ++i) {
      const int32_t index = font.FindGlyph(groups[g][i]);
      const std::vector<uint8_t> program = ProgramOf(font.GetGlyphOutline(index));
      const size_t record = 6 + 12 + 18 * i;
      Put(out, record, groups[g][i], 4);
      for (int k = 0; k < 5; ++k) {
        const float values[5] = {font.GetMinX(index), font.GetMaxX(index), font.GetMinY(index), font.GetMaxY(index),
                                 font.GetAdvance(index)};
        // Signed 16-bit steps of 1/128: 0.5 is stored as 64 and -1 as 0xFF80. Values must lie from
        // -256 to just under 256.
        Put(out, record + 4 + 2 * size_t(k), uint32_t(uint16_t(int16_t(values[k] * 128.0f))), 2);
      }
      // Taken before the insert, while the size is still where this program will start. Offsets
      // count from the font's first byte, hence the 6 less: 66 for the first of three glyphs.
      Put(out, record + 14, uint32_t(out.size() - 6), 4);
      out.insert(out.end(), program.begin(), program.end());
    }
    const std::string name = std::string(argv[1]) + "/builtin-" + std::to_string(g) + ".mvec";
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
  return 0;
}
