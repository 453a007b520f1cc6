/*
 * Turns a UTF-8 label into a map of coverage bytes with FreeType. Open has to succeed first;
 * without a face Render gives back an empty result. Render decodes the text, splits it into words
 * and lets Layout try falling sizes until the lines fit, then draws the glyphs. The pixel size is
 * state of the one shared face, so the glyphs come out at the size Layout tried last.
 * RenderFitting may run Render twice to compare two directions.
 */
#include "labelfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace content {
namespace {

constexpr int kSmallestSize = 6;

// A byte that cannot lead a sequence, or a sequence cut off by the end of the text, becomes one
// '?' and moves on by a single byte, so the loop ends on malformed input too.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      out += U'?';
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 it is 0x3F >> 1 = 0x1F, which leaves
    // 3, and 3 << 6 | 0x29 gives 0xE9.
    char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += c;
    i += length;
  }
  return out;
}

// Separators in a row add no empty words, so a text of nothing but separators gives an empty list,
// which Render checks for.
std::vector<std::u32string> SplitWords(const std::u32string& text) {
  std::vector<std::u32string> words;
  std::u32string word;
  for (char32_t c : text) {
    if (c == U' ' || c == U'_' || c == U'\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

}  // namespace

// The face goes first: closing the library frees the faces made from it as well.
LabelFont::~LabelFont() {
  if (mFace) FT_Done_Face(Face(mFace));
  if (mLibrary) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool LabelFont::Open(const std::string& path, std::string& error) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  // Stored before the font is tried, so that the destructor releases the library even when the
  // font cannot be read.
  mLibrary = library;
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    error = path + ": not a font FreeType can read";
    return false;
  }
  mFace = face;
  return true;
}

// FreeType counts advances in 64ths of a pixel. The result depends on the size set on the face,
// which is why Layout sets it before measuring. A glyph that fails to load counts as 0, as Render
// skips it too.
int LabelFont::Advance(char32_t c) {
  if (FT_Load_Char(Face(mFace), c, FT_LOAD_DEFAULT) != 0) return 0;
  return static_cast<int>(Face(mFace)->glyph->advance.x >> 6);
}

// Fills lines greedily and rejects the size when a single word is wider than the box, since words
// are not broken. After false, the lines may be incomplete.
bool LabelFont::Layout(const std::vector<std::u32string>& words, int width, int height, int size,
                       std::vector<Line>& lines) {
  FT_Set_Pixel_Sizes(Face(mFace), 0, static_cast<FT_UInt>(size));
  const int space = Advance(U' ');
  lines.clear();
  for (const std::u32string& word : words) {
    int wordWidth = 0;
    for (char32_t c : word) wordWidth += Advance(c);
    if (wordWidth > width) return false;
    if (!lines.empty() && lines.back().width + space + wordWidth <= width) {
      lines.back().text += U' ';
      lines.back().text += word;
      lines.back().width += space + wordWidth;
    } else {
      lines.push_back({word, wordWidth});
    }
  }
  const int lineHeight = size * 6 / 5;
  return static_cast<int>(lines.size()) * lineHeight <= height;
}

Coverage LabelFont::Render(std::string_view text, int width, int height, int maxSize) {
  Coverage coverage;
  const std::vector<std::u32string> words = SplitWords(DecodeUtf8(text));
  if (!mFace || words.empty() || width <= 0 || height <= 0) return coverage;
  std::vector<Line> lines;
  // Each failed try goes down to 7/8, rounded down: 16, 14, 12, 10, 8, 7, 6, and then 5 ends the
  // loop.
  int size = std::min(maxSize, height);
  while (size >= kSmallestSize && !Layout(words, width, height, size, lines)) size = size * 7 / 8;
  if (size < kSmallestSize) return coverage;

  coverage.width = width;
  coverage.height = height;
  coverage.size = size;
  coverage.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  FT_Face face = Face(mFace);
  const int lineHeight = size * 6 / 5;
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  int top = (height - static_cast<int>(lines.size()) * lineHeight) / 2;
  for (const Line& line : lines) {
    int penX = (width - line.width) / 2;
    const int baseline = top + (lineHeight - size) / 2 + std::min(ascender, size);
    for (char32_t c : line.text) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      for (unsigned row = 0; row < bitmap.rows; ++row)
        for (unsigned column = 0; column < bitmap.width; ++column) {
          const int x = penX + glyph->bitmap_left + static_cast<int>(column);
          const int y = baseline - glyph->bitmap_top + static_cast<int>(row);
          if (x < 0 || y < 0 || x >= width || y >= height) continue;
          uint8_t& out = coverage.alpha[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
          // The larger value wins, so that a glyph reaching over its neighbour does not wipe out
          // what is already drawn.
          out = std::max(out, bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column]);
        }
      penX += static_cast<int>(glyph->advance.x >> 6);
    }
    top += lineHeight;
  }
  return coverage;
}

Coverage LabelFont::RenderFitting(std::string_view text, int width, int height, int maxSize) {
  Coverage flat = Render(text, width, height, maxSize);
  if (height <= width || flat.size >= kSmallestCaptionSize) return flat;
  const Coverage upright = Render(text, height, width, maxSize);
  if (upright.size <= flat.size) return flat;
  // Turned a quarter to the left: the text's last column becomes the top row.
  Coverage turned;
  // In a box 20 wide and 100 high the upright text was set in 100 x 20, and its pixel (0, 0) lands
  // in row 99, column 0.
  turned.width = width;
  turned.height = height;
  turned.size = upright.size;
  turned.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < upright.height; ++y)
    for (int x = 0; x < upright.width; ++x)
      turned.alpha[static_cast<size_t>(upright.width - 1 - x) * static_cast<size_t>(width) + static_cast<size_t>(y)] =
          upright.alpha[static_cast<size_t>(y) * static_cast<size_t>(upright.width) + static_cast<size_t>(x)];
  return turned;
}

}  // namespace content
