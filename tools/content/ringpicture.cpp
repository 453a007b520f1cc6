/*
 * Draws a ring by having DrawPicture make a plain ellipse, then cutting a round hole, darkening
 * the hole's rim and setting an arrow at the top of the band. Later steps touch only pixels that
 * are not transparent, so the outer outline stays the ellipse's.
 */
#include "ringpicture.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Scales each colour channel and keeps alpha: 45 percent off a channel of 200 gives 110.
uint32_t Darker(uint32_t colour, int percent) {
  auto part = [&](int shift) { return static_cast<uint32_t>(static_cast<int>(colour >> shift & 255) * (100 - percent) / 100); };
  return (colour & 0xFF000000u) | part(16) << 16 | part(8) << 8 | part(0);
}

}  // namespace

Image DrawRingPicture(const Look& look, std::string_view name, int width, int height, int inner,
                      const VariantLook* variant) {
  Look disc = look;
  disc.shape = Shape::kEllipse;
  disc.drawsLabel = false;
  LabelFont unused;  // rings draw no label
  Image image = DrawPicture(disc, name, {}, width, height, unused, variant);

  const double cx = width / 2.0, cy = height / 2.0;
  const double outer = std::min(width, height) / 2.0;
  // Leaves a band of at least one pixel. Both sides must be at least 2, or the clamp's upper bound
  // falls below 0.
  const double hole = std::clamp(static_cast<double>(inner), 0.0, outer - 1.0);
  // At most a quarter of the band: outer 32 and hole 20 allow 3.
  const double rim = std::max(1, std::min(look.outline, static_cast<int>(outer - hole) / 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t& pixel = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (!(pixel >> 24)) continue;
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (hole > 0 && d < hole) {
        // Clears alpha too, so masks and silhouettes leave the hole open.
        pixel = 0;
      } else if (hole > 0 && d < hole + rim) {
        pixel = Darker(pixel, 45);
      }
    }

  // The up mark: an arrow pointing out of the band's top, light on a dark edge.
  const double band = outer - hole;
  const double margin = std::max(2.0, band / 6.0);
  const double tip = cy - outer + margin;
  const double base = cy - hole - margin;
  const double length = std::min(base - tip, outer / 2.0);
  // A band too thin for a readable arrow gets none.
  if (length < 3) return image;
  const double halfBase = std::max(2.0, length * 0.55);
  auto inArrow = [&](double px, double py, double grow) {
    // Runs from 0 at the tip to 1 at the base, and the arrow widens with it.
    const double t = (py - (tip - grow)) / (length + 2 * grow);
    if (t < 0 || t > 1) return false;
    return std::fabs(px - cx) <= (halfBase + grow) * t;
  };
  for (int y = static_cast<int>(tip) - 3; y <= static_cast<int>(tip + length) + 3; ++y)
    for (int x = static_cast<int>(cx - halfBase) - 3; x <= static_cast<int>(cx + halfBase) + 3; ++x) {
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      uint32_t& pixel = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (!(pixel >> 24)) continue;
      if (inArrow(x + 0.5, y + 0.5, 0)) {
        // Uses the look's text colour directly, so a variant does not change the arrow.
        pixel = 0xFF000000u | (look.text & 0x00FFFFFFu);
      } else if (inArrow(x + 0.5, y + 0.5, 1.5)) {
        pixel = Darker(pixel, 60);
      }
    }
  return image;
}

}  // namespace content
