#pragma once
// Labels for the stand-in pictures: text set in an outline font with
// FreeType, as large as fits a box (up to a size), broken into lines at
// blanks and underscores (shown as blanks). One object per thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The smallest size a label that names something for the player is set in:
// below it, a word cannot be read.
inline constexpr int kSmallestCaptionSize = 8;

struct Coverage {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;  // rows top down, 0-255
  int size = 0;                // the size the text is set in; 0 when it did not fit
};

class LabelFont {
 public:
  LabelFont() = default;
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  bool Open(const std::string& path, std::string& error);
  // The text laid out centred in a box of width x height, at the largest
  // size up to maxSize that fits; empty when not even the smallest fits.
  Coverage Render(std::string_view text, int width, int height, int maxSize);
  // The same, or in a box taller than wide the text turned to read upwards
  // when that sets it larger: a narrow picture still shows its word.
  Coverage RenderFitting(std::string_view text, int width, int height, int maxSize);

 private:
  struct Line {
    std::u32string text;
    int width = 0;
  };
  int Advance(char32_t c);
  bool Layout(const std::vector<std::u32string>& words, int width, int height, int size, std::vector<Line>& lines);

  void* mLibrary = nullptr;  // FT_Library
  void* mFace = nullptr;     // FT_Face
};

}  // namespace content
