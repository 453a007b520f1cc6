// Marked-up text from data laid out in a box and drawn with the built-in
// font (the glyph drawer rasterises what a screen would show), with box,
// flags, rotation and scroll taken from the input's first bytes.
#include <cstddef>
#include <cstdint>

#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/text/textlayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int width = 1 + data[0] * 2, height = 1 + data[1] * 2;
  const int flags = data[2] & 31;
  const int fontSize = 1 + (data[3] & 63);
  TString text(reinterpret_cast<const char*>(data + 6), int(size - 6));
  TTextLayout layout(text, width, height, flags, kDefaultFontName, fontSize, TColor(1, 1, 1, 1));
  if (data[4] & 1) layout.SetRotation(float(data[5]) * 1.5f, data[0], data[1]);
  layout.SetLineSpacing(data[4] >> 4);
  layout.SetFirstVisibleLine(float(data[5] & 7) * 0.5f);
  TRect bounds;
  layout.GetBounds(bounds, 1.0f);
  const TPoint point(data[0], data[1]);
  (void)layout.GetLinkAt(point);
  layout.SetHoverLink(&point);
  (void)layout.GetLastPageStart(1.0f);
  (void)layout.CanDisplay(data[5], true);
  // Without a renderer the spans go nowhere, but every glyph is rasterised.
  layout.Draw(TVec2(0, 0), float(height), 1.0f, 1.0f);
  // Texts that keep changing must not grow the glyph cache without bound.
  if (GetMiniVecDraw()->GetCache().GetSpanCount() > (size_t(1) << 20)) __builtin_trap();
  return 0;
}
