// Vector fonts from data: the glyph table and every glyph's outline program,
// rasterised with drawing settings taken from the input's first bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text/glyphrasteriser.h"
#include "core/text/vecfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Six bytes hold the settings; an input of exactly six still runs, with an empty font.
  if (size < 6) return 0;
  TGlyphSettings settings;
  // The 0.05 keeps the scale above zero: byte 0 gives 0.05, byte 255 about 4.03.
  settings.scaleX = 0.05f + float(data[0]) / 64.0f;
  settings.scaleY = 0.05f + float(data[1]) / 64.0f;
  settings.pen[0] = float(data[2] & 15) / 2.0f;
  settings.pen[1] = float(data[2] >> 4) / 2.0f;
  settings.italic = (data[3] & 1) != 0;
  if (data[3] & 2) {
    // The byte spans one full turn: 64 gives a quarter turn, about 1.571 radians.
    const float angle = float(data[4]) * 6.2831853f / 256.0f;
    settings.cosine = std::cos(angle);
    settings.sine = std::sin(angle);
  }
  const int phase = data[5];
  TVecFont font(std::vector<uint8_t>(data + 6, data + size));
  (void)font.GetAscent();
  (void)font.GetLineMargin(true);
  (void)font.FindGlyph('W');
  TGlyphRasteriser rasteriser;
  std::vector<TGlyphSpan> spans;
  // The glyph count depends on the input, so the cap of 64 bounds the work of one run.
  for (int32_t i = 0; i < font.GetGlyphCount() && i < 64; ++i) {
    (void)font.GetAdvance(i);
    (void)font.GetGlyphScale(i);
    TOutline outline = font.GetGlyphOutline(i);
    spans.clear();
    // Two bits for each phase, 0 to 3: a byte of 6 gives 2 and 1.
    rasteriser.Rasterise(outline.program, outline.length, settings, phase & 3, (phase >> 2) & 3, spans);
  }
  return 0;
}
