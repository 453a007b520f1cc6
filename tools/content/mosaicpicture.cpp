/*
 * Paints one tile of a landscape that is computed from formulas, so no source picture is cut up.
 * The name's number picks the tile's column and row, and each pixel asks for the landscape's
 * colour at its place in the whole grid, which is why neighbouring tiles continue each other. The
 * variant, the rim and the label are then laid over it in that order. The result depends only on
 * the arguments and the font, so tiles can be drawn in any order.
 */
#include "mosaicpicture.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

struct Rgb {
  double r, g, b;
};

Rgb Blend(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Channels are cut down to whole numbers, not rounded, and the result is opaque.
uint32_t Pack(Rgb c) {
  auto part = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
  return 0xFF000000u | part(c.r) << 16 | part(c.g) << 8 | part(c.b);
}

// The whole landscape at (x, y) of a picture w x h: a sky over hills and the
// sea, a sun and two clouds, so that no two parts look alike.
Rgb Landscape(double x, double y, double w, double h) {
  // u and v run from 0 to 1 over the whole landscape, while the waves and furrows below use plain
  // pixels, so those keep their size when the tiles grow.
  const double u = x / w, v = y / h;
  const double pi = 3.14159265358979;
  // The hill line stays between 0.48 and 0.68 and the shore between 0.78 and 0.82. Hills must stay
  // above 0 and below the shore, since v / hills and the division by shore - hills rely on it.
  const double hills = 0.58 + 0.07 * std::sin(u * 2 * pi * 1.3 + 0.6) + 0.03 * std::sin(u * 2 * pi * 4.1);
  const double shore = 0.8 + 0.02 * std::sin(u * 2 * pi * 2.7);
  if (v >= shore) {
    // Waves: lighter crests every few pixels, deeper toward the bottom.
    const double crest = 0.5 + 0.5 * std::sin((y + 6 * std::sin(x / 23.0)) / 4.0);
    return Blend(Blend({40, 110, 180}, {16, 54, 110}, (v - shore) / (1 - shore)), {170, 210, 240}, crest * 0.25);
  }
  if (v >= hills) {
    const double t = (v - hills) / (shore - hills);
    const Rgb grass = Blend({110, 180, 70}, {40, 110, 50}, t);
    // Rows of fields across the hills.
    const double furrow = 0.5 + 0.5 * std::sin(x / 9.0 + y / 5.0);
    return Blend(grass, {200, 190, 90}, furrow * 0.2 * (1 - t));
  }
  Rgb sky = Blend({70, 130, 210}, {250, 214, 160}, v / hills);
  // The radius is taken from the width for both axes, so the sun stays round whatever the
  // picture's proportions. Its glow fades to nothing at 2.5 radii.
  const double sunX = 0.72 * w, sunY = 0.24 * h, sunR = 0.09 * w;
  const double d = std::hypot(x - sunX, y - sunY);
  if (d < sunR) return Blend({255, 236, 120}, {250, 170, 40}, d / sunR);
  sky = Blend(sky, {255, 230, 150}, 0.5 * std::max(0.0, 1 - (d - sunR) / (sunR * 1.5)));
  const struct {
    double cx, cy, rx, ry;
  } clouds[] = {{0.2, 0.2, 0.12, 0.06}, {0.44, 0.11, 0.09, 0.045}};
  for (const auto& c : clouds) {
    const double ex = (u - c.cx) / c.rx, ey = (v - c.cy) / c.ry;
    const double e = ex * ex + ey * ey;
    // The cloud is solid until e passes 2/3 and fades out from there to its edge at e = 1.
    if (e < 1) sky = Blend(sky, {250, 250, 252}, std::min(1.0, (1 - e) * 3));
  }
  return sky;
}

uint32_t Darker(uint32_t colour, int percent) {
  auto part = [&](int shift) {
    return static_cast<uint32_t>(static_cast<int>(colour >> shift & 255) * (100 - percent) / 100);
  };
  return (colour & 0xFF000000u) | part(16) << 16 | part(8) << 8 | part(0);
}

// Works in whole percent, and the result is opaque whatever alpha a and b have.
uint32_t MixTo(uint32_t a, uint32_t b, int percentOfB) {
  auto part = [&](int shift) {
    const int x = static_cast<int>(a >> shift & 255), y = static_cast<int>(b >> shift & 255);
    return static_cast<uint32_t>(x + (y - x) * percentOfB / 100);
  };
  return 0xFF000000u | part(16) << 16 | part(8) << 8 | part(0);
}

}  // namespace

int MosaicPartNumber(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  std::string_view stem = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // The first dot ends the stem, and only digits right before it count: "a/b_mosaic_07.png" gives
  // 7, while "b_07x.png" gives 1.
  const size_t dot = stem.find('.');
  if (dot != std::string_view::npos) stem = stem.substr(0, dot);
  size_t start = stem.size();
  while (start > 0 && stem[start - 1] >= '0' && stem[start - 1] <= '9') --start;
  if (start == stem.size()) return 1;
  int number = 0;
  // A few digits are enough for any grid; more would overflow.
  for (size_t i = std::max(start, stem.size() > 6 ? stem.size() - 6 : 0); i < stem.size(); ++i)
    number = number * 10 + (stem[i] - '0');
  return number;
}

Image DrawMosaicPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                        LabelFont& font, const VariantLook* variant) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  if (width <= 0 || height <= 0) return image;
  // Number 7 becomes part 6, which is column 0 of row 1. Number 25 wraps to part 0, and number 0
  // is held at part 0 as well.
  const int part = std::max(0, MosaicPartNumber(name) - 1) % (kMosaicColumns * kMosaicRows);
  const int left = part % kMosaicColumns * width, top = part / kMosaicColumns * height;
  const double wholeWidth = static_cast<double>(width) * kMosaicColumns;
  const double wholeHeight = static_cast<double>(height) * kMosaicRows;
  // At most a quarter of the shorter side, so a thick outline still leaves the middle of a small
  // tile undarkened.
  const int rim = std::min(look.outline, std::min(width, height) / 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = Pack(Landscape(left + x + 0.5, top + y + 0.5, wholeWidth, wholeHeight));
      if (variant) pixel = VariantColour(pixel, *variant);
      // The rim is darkened after the variant, so it stays darker than its tile in each variant.
      if (x < rim || y < rim || x >= width - rim || y >= height - rim) pixel = Darker(pixel, 40);
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel;
    }
  if (!look.drawsLabel) return image;
  const std::string text(label);
  if (text.empty()) return image;
  const int margin = std::max(1, std::min(width, height) / 10) + look.outline;
  const Coverage coverage = font.Render(text, width - 2 * margin, height - 2 * margin, look.textSize);
  const int labelLeft = (width - coverage.width) / 2, labelTop = (height - coverage.height) / 2;
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x) {
      const uint8_t a = coverage.alpha[static_cast<size_t>(y) * static_cast<size_t>(coverage.width) + static_cast<size_t>(x)];
      if (!a) continue;
      uint32_t& pixel =
          image.pixels[static_cast<size_t>(labelTop + y) * static_cast<size_t>(width) + static_cast<size_t>(labelLeft + x)];
      // Coverage 128 of 255 mixes in 50 percent of the text colour. The variant does not touch
      // that colour.
      pixel = MixTo(pixel, look.text, a * 100 / 255);
    }
  return image;
}

}  // namespace content
