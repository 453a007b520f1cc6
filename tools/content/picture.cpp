/*
 * Draws a look as a picture and writes pictures and raw bytes to disk. DrawPicture passes some
 * shapes straight to painters of their own. For the others it builds a mask of covered pixels,
 * settles the fill, and then shades, marks, fades and letters the pixels inside that mask. Alpha
 * is what ties the steps together: non-zero means part of the shape, and MaskOf later reads the
 * mask back from it, so no step may let a covered pixel fall to 0.
 */
#include "picture.h"

#include "entrypicture.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "animgen.h"
#include "badgepicture.h"
#include "bandpicture.h"
#include "framepicture.h"
#include "mikadoshapes.h"
#include "paint.h"
#include "scenepicture.h"

namespace content {
namespace {

// Channels are clamped to 0..255, so callers may overshoot. Alpha is not clamped and must already
// fit in eight bits.
uint32_t Pack(int r, int g, int b, uint32_t alpha = 255) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return alpha << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

int Red(uint32_t c) { return static_cast<int>(c >> 16 & 255); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 255); }
int Blue(uint32_t c) { return static_cast<int>(c & 255); }

// Keeps a's alpha and ignores b's, so mixing never changes what belongs to the shape. Mixing 8
// percent of white into a channel of 100 gives 100 + 155 * 8 / 100 = 112.
uint32_t Mix(uint32_t a, uint32_t b, int percentOfB) {
  auto m = [&](int x, int y) { return x + (y - x) * percentOfB / 100; };
  return Pack(m(Red(a), Red(b)), m(Green(a), Green(b)), m(Blue(a), Blue(b)), a >> 24);
}

// Factors above 1 are fine: 250 * 1.08 comes to 270 and is held at 255. Alpha is kept.
uint32_t Scale(uint32_t c, float factor) {
  return Pack(std::lround(Red(c) * factor), std::lround(Green(c) * factor), std::lround(Blue(c) * factor), c >> 24);
}

uint32_t FromHsv(double hue, double saturation, double value) {
  const paint::Rgb c = paint::Hsv(hue, saturation, value);
  return Pack(std::lround(c.r), std::lround(c.g), std::lround(c.b));
}

uint32_t ApplyVariant(uint32_t colour, const VariantLook& variant) {
  switch (variant.effect) {
    case VariantLook::Effect::kLight: return Mix(colour, 0xFFFFFFFFu, variant.percent);
    case VariantLook::Effect::kDark: return Mix(colour, 0xFF000000u, variant.percent);
    case VariantLook::Effect::kGrey: {
      // The weights add up to 100, so white stays 255 and black stays 0.
      const int grey = (Red(colour) * 30 + Green(colour) * 59 + Blue(colour) * 11) / 100;
      return Pack(grey, grey, grey, colour >> 24);
    }
    // A tint mixes in a fixed 60 percent; variant.percent plays no part here.
    case VariantLook::Effect::kTint: return Mix(colour, variant.tint, 60);
  }
  return colour;
}

// The pixels within `depth` steps of the outside: the rim of the shape.
std::vector<uint8_t> Rim(const std::vector<uint8_t>& inside, int width, int height, int depth) {
  std::vector<uint8_t> kept = inside, next;
  for (int step = 0; step < depth; ++step) {
    // Each pass reads kept and clears in next, so it peels exactly one layer. Clearing in place
    // would let a removed pixel expose its neighbour within the same pass.
    next = kept;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        if (!kept[i]) continue;
        // The border tests come first and stop the expression there, which keeps the neighbour
        // indices within the array.
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 || !kept[i - 1] || !kept[i + 1] ||
                          !kept[i - static_cast<size_t>(width)] || !kept[i + static_cast<size_t>(width)];
        if (edge) next[i] = 0;
      }
    kept.swap(next);
  }
  std::vector<uint8_t> rim(inside.size());
  // What the passes peeled off is the rim. A full 5 x 5 shape at depth 1 keeps the inner 9 pixels
  // and gives a rim of 16. A depth of 0 gives no rim.
  for (size_t i = 0; i < inside.size(); ++i) rim[i] = inside[i] && !kept[i];
  return rim;
}

// The label's colour on a fill shaded between darkest and lightest (its
// factors): the dark or the light one, whichever reads better, with the fill
// moved away from it until the label reads at 4.5:1 on every row, with a
// margin for the edges of the glyphs.
void ReadableLabel(uint32_t& fill, uint32_t& dark, uint32_t light, double darkest, double lightest) {
  // The target lies above the 4.5:1 named above; the difference is that margin.
  constexpr double kReadable = 5.0;
  auto ratio = [](uint32_t a, uint32_t b) {
    const double la = paint::Luminance(paint::FromArgb(a)), lb = paint::Luminance(paint::FromArgb(b));
    // This is the WCAG contrast ratio, from 1 for equal luminance up to 21 for black against
    // white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  auto worst = [&](uint32_t f, uint32_t text) {
    // The fill is shaded from top to bottom, so both ends are tested and the poorer one counts.
    return std::min(ratio(Scale(f, static_cast<float>(darkest)), text), ratio(Scale(f, static_cast<float>(lightest)), text));
  };
  // On a tie the dark colour wins.
  const bool useLight = worst(fill, light) > worst(fill, dark);
  const uint32_t text = useLight ? light : dark;
  // Each step moves the fill 8 percent of the remaining way to black or white. The limit of 20
  // steps ends the loop even when the text colour cannot reach the target.
  for (int step = 0; step < 20 && worst(fill, text) < kReadable; ++step)
    fill = Mix(fill, useLight ? 0xFF000000u : 0xFFFFFFFFu, 8);
  // The chosen colour goes back through dark, so the caller's text variable holds the final label
  // colour, light or dark.
  dark = text;
}

bool WriteJpeg(const std::string& path, const Image& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // libjpeg needs the error handler in place before the compressor is created, and the colour
  // space before jpeg_set_defaults, which derives its settings from it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image.width);
  info.image_height = static_cast<JDIMENSION>(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 88, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t c = image.At(x, y);
      // JPEG has no alpha, so only the three colour channels are copied. A pixel outside the shape
      // is written with the colour it holds, which is black after DrawPicture's general path.
      row[static_cast<size_t>(x) * 3] = static_cast<JSAMPLE>(Red(c));
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(Green(c));
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<JSAMPLE>(Blue(c));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffered data may reach the disk only at the close, so a full disk can show up here first.
  if (std::fclose(file) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void MakeFolder(const std::string& path) {
  // A failure is dropped here because opening the file afterwards fails too, and that is what gets
  // reported.
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
}

}  // namespace

uint32_t VariantColour(uint32_t colour, const VariantLook& variant) { return ApplyVariant(colour, variant); }

uint32_t NameColour(std::string_view name, double saturation, double value) {
  // The hash picks a hue from 0 to 359, so a name gets the same colour on each run.
  return FromHsv(static_cast<double>(TextHash(name) % 360), saturation, value);
}

// This is the 64-bit FNV-1a step, xor first and then multiply, wrapping on overflow. Automatic
// colours and varied shapes both hang on the result, so a change here would repaint them.
uint64_t TextHash(std::string_view text, uint64_t seed) {
  uint64_t hash = seed;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

Shape ShapeFor(const Look& look, std::string_view name) {
  if (look.shape != Shape::kVaried) return look.shape;
  static constexpr Shape kChoices[] = {Shape::kRounded, Shape::kEllipse, Shape::kDiamond};
  return kChoices[TextHash(name) % std::size(kChoices)];
}

// Tests the pixel's centre, with dx and dy running from -1 to 1 across the picture. Width and
// height must be above 0, since both are divided by.
bool ShapeCovers(Shape shape, int x, int y, int width, int height) {
  const double rx = width / 2.0, ry = height / 2.0;
  const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
  switch (shape) {
    case Shape::kEllipse:
    case Shape::kRing: return dx * dx + dy * dy <= 1.0;
    case Shape::kBand: return BandCovers(x, y, width, height);
    // The limits of |dy| fall from 1 in the middle column to 0 at the sides for the diamond, but
    // only to 0.5 for the hexagon, which gives it upright sides half the picture high.
    case Shape::kDiamond: return std::fabs(dx) + std::fabs(dy) <= 1.0;
    // Pointed at top and bottom, so rows of them nest a quarter deep.
    case Shape::kHexagon: return std::fabs(dy) <= 1.0 - 0.5 * std::fabs(dx);
    // A disc of half the picture with twelve pointed rays around it.
    case Shape::kSun: {
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= 0.55) return true;
      const double angle = std::atan2(dy, dx), step = 2 * 3.14159265358979 / 12;
      // The remainder folds the angle onto the nearest of the rays, which lie 30 degrees apart.
      // Halfway between two rays off is 1 and the limit below is 0.55, just where the disc ends.
      const double off = std::fabs(std::remainder(angle, step)) / (step / 2);  // 0 on a ray, 1 between
      return d <= 1.0 - 0.45 * off;
    }
    // Everything under a rolling top: three crests across the picture.
    case Shape::kWaves: {
      // The top line swings between 0.1 and 0.5 of the height. The cosine starts at its peak, so
      // the left edge is a trough and the first crest lies at a sixth of the width.
      const double crest = 0.3 * height + 0.2 * height * std::cos(2 * 3.14159265358979 * (x + 0.5) / (width / 3.0));
      return y + 0.5 >= crest;
    }
    // A pointer's arrow with its tip on the top-left corner's pixel.
    case Shape::kPointer: {
      static const double kCorners[][2] = {{0, 0},       {0, 0.75},   {0.18, 0.6}, {0.32, 0.92},
                                           {0.45, 0.86}, {0.31, 0.55}, {0.54, 0.55}};
      // The shift by 1 puts the tip at the pixel (1, 1), which the return below also sets
      // outright, since the tip can be too thin to cover that pixel's centre.
      const double px = (x + 0.5 - 1) / std::max(width - 1, 1), py = (y + 0.5 - 1) / std::max(height - 1, 1);
      bool inside = false;
      for (size_t i = 0, j = std::size(kCorners) - 1; i < std::size(kCorners); j = i++) {
        const double ax = kCorners[i][0], ay = kCorners[i][1], bx = kCorners[j][0], by = kCorners[j][1];
        // Even-odd rule: each edge crossed to the right of the point flips inside. The first test
        // also skips level edges, so by - ay is never 0 in the division.
        if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
      }
      return inside || (x == 1 && y == 1);
    }
    case Shape::kRounded: {
      const double radius = std::min(width, height) / 4.0;
      // The nearest point of the inner rectangle is the middle of the corner's circle. Away from
      // the corners the distance shrinks to one axis, so the straight sides pass the same test. An
      // 80 x 40 picture has a radius of 10.
      const double cx = std::clamp(x + 0.5, radius, width - radius), cy = std::clamp(y + 0.5, radius, height - radius);
      const double ox = x + 0.5 - cx, oy = y + 0.5 - cy;
      return ox * ox + oy * oy <= radius * radius;
    }
    case Shape::kRect:
    case Shape::kVaried:
    case Shape::kFrame:
    case Shape::kTwin:
    case Shape::kJigsaw:
    case Shape::kPathStraight:
    case Shape::kPathTurn:
    case Shape::kMosaic:
    case Shape::kBadge:
    case Shape::kScene:
    case Shape::kProp:
    case Shape::kSea:
    case Shape::kDirt:
    case Shape::kFigure:
    case Shape::kPlace:
    case Shape::kFace: return true;
    case Shape::kBranch:
    case Shape::kBranchRising:
    case Shape::kScissors:
    case Shape::kScissorsClosed: return MikadoShapeCovers(shape, x, y, width, height);
  }
  return true;
}

// Eight of the shapes refused here are the ones DrawPicture hands to their own painters before it
// reaches its label step. DrawPicture does not ask this function; it goes by look.drawsLabel.
bool ShapeShowsWords(Shape shape) {
  switch (shape) {
    case Shape::kFrame:
    case Shape::kRing:
    case Shape::kTwin:
    case Shape::kPathStraight:
    case Shape::kPathTurn:
    case Shape::kScene:
    case Shape::kProp:
    case Shape::kSea:
    case Shape::kDirt:
    case Shape::kFigure:
    case Shape::kPlace:
    case Shape::kFace: return false;
    default: return true;
  }
}

Image DrawPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                  LabelFont& font, const VariantLook* variant) {
  // These painters return their picture as it is, so none of the steps below, such as mark,
  // opacity or label, is applied to it here. A scene goes by its label when it has one.
  if (look.shape == Shape::kFrame) return DrawFrame(look, name, width, height, variant);
  if (look.shape == Shape::kScene) return DrawScene(look, label.empty() ? name : label, width, height, variant);
  if (look.shape == Shape::kProp) return DrawProp(look, name, width, height, variant);
  if (look.shape == Shape::kSea) return DrawSea(look, width, height, variant);
  if (look.shape == Shape::kDirt) return DrawDirt(look, name, width, height, variant);
  if (look.shape == Shape::kFigure) return DrawFigure(look, name, width, height, variant);
  if (look.shape == Shape::kPlace) return DrawPlace(look, name, width, height, variant);
  if (look.shape == Shape::kFace) return DrawPortrait(look, name, width, height, variant);
  Image image;
  image.width = width;
  image.height = height;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  image.pixels.assign(count, 0);
  // kVaried is settled here once, and the steps below must use shape, not look.shape, to agree on
  // the outline.
  const Shape shape = ShapeFor(look, name);
  std::vector<uint8_t> inside(count);
  // Where the label is laid out: the middle of the picture, or of a round
  // shape's widest part; a badge's body.
  const int margin = std::max(1, std::min(width, height) / 10) + look.outline;
  const bool round = shape == Shape::kEllipse || shape == Shape::kDiamond;
  int boxLeft = 0, boxTop = 0;
  // Seven tenths is close to 1 / sqrt(2), the side of the largest box in an ellipse. A round
  // picture 100 wide with an outline of 2 has a margin of 12 and a box 46 wide.
  int boxWidth = (round ? width * 7 / 10 : width) - 2 * margin;
  int boxHeight = (round ? height * 7 / 10 : height) - 2 * margin;
  if (shape == Shape::kBadge) {
    // The badge brings its own mask and label box, as ShapeCovers would accept its whole
    // rectangle.
    BadgeOutline badge = DrawBadgeOutline(name, label, width, height, look.outline, look.textSize, font);
    inside.swap(badge.inside);
    boxLeft = badge.labelLeft, boxTop = badge.labelTop;
    boxWidth = badge.labelWidth, boxHeight = badge.labelHeight;
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        inside[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            ShapeCovers(shape, x, y, width, height);
  }
  // A shape too small to cover a pixel centre still shows its middle pixel.
  if (std::none_of(inside.begin(), inside.end(), [](uint8_t v) { return v; }))
    inside[static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)] = 1;

  uint32_t fill = look.autoFill ? NameColour(name, look.saturation / 100.0, look.brightness / 100.0) : look.fill;
  // The variant comes before ReadableLabel, so the contrast is judged on the colour that is really
  // painted.
  if (variant) fill = ApplyVariant(fill, *variant);
  uint32_t text = look.text;
  if (look.hasLightText && look.drawsLabel && !label.empty()) {
    // The rows the label lies on are shaded between these.
    const double lightest = 1.08 - 0.2 * boxTop / std::max(height, 1);
    // The same fall as in the row shading below: a box from row 20 to row 70 of 100 gives the
    // factors 1.04 and 0.94. Change the two together, or the contrast is tested on the wrong
    // shades.
    const double darkest = 1.08 - 0.2 * (boxTop + boxHeight) / std::max(height, 1);
    ReadableLabel(fill, text, look.lightText, darkest, lightest);
  }
  const std::vector<uint8_t> rim = Rim(inside, width, height, std::min(look.outline, std::min(width, height) / 4));
  for (int y = 0; y < height; ++y) {
    // A soft fall from top to bottom, so that large pictures are not flat.
    const uint32_t row = Scale(fill, 1.08f - 0.2f * static_cast<float>(y) / static_cast<float>(std::max(height, 1)));
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      if (inside[i]) image.pixels[i] = rim[i] ? Scale(fill, 0.55f) : row;
    }
  }

  // Drawn before the fade and the opacity, so both act on the mark too. It uses look.text, not the
  // colour ReadableLabel may have chosen.
  DrawMark(look.mark, image.pixels, inside, width, height, look.text, Scale(fill, 0.35f));
  // Waves fade into the water under them from half their height down.
  if (shape == Shape::kWaves)
    for (int y = height / 2; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t& pixel = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        if (!(pixel >> 24)) continue;
        // At 100 rows an opaque pixel goes from alpha 250 in row 50 to 5 in row 99. The floor of 1
        // in the next line keeps faint pixels in the mask.
        const uint32_t alpha = static_cast<uint32_t>((pixel >> 24) * (height - y) / (height - height / 2 + 1));
        pixel = (pixel & 0x00FFFFFFu) | std::max(1u, alpha) << 24;
      }
  if (look.opacity < 100) {
    // One alpha for the whole shape: 50 percent gives 127. It is at least 1, so that even an
    // opacity of 0 leaves the mask as it was.
    const uint32_t alpha = static_cast<uint32_t>(std::max(1, look.opacity * 255 / 100));
    for (uint32_t& pixel : image.pixels)
      if (pixel >> 24) pixel = alpha << 24 | (pixel & 0x00FFFFFFu);
  }
  if (!look.drawsLabel || label.empty()) return image;
  Coverage coverage = font.RenderFitting(label, boxWidth, boxHeight, look.textSize);
  if (round) {
    // A round shape holds a flat wide box or a tall narrow one as well as a
    // square one: the box that sets the label largest.
    for (const double tall : {0.45, 0.55, 0.62, 0.78, 0.86}) {
      // The widest box whose corners still touch the outline: at 0.62 of the height an ellipse
      // allows about 0.78 of the width, a diamond 0.38.
      const double wide = shape == Shape::kEllipse ? std::sqrt(1.0 - tall * tall) : 1.0 - tall;
      Coverage other = font.Render(label, static_cast<int>(width * wide) - 2 * margin,
                                   static_cast<int>(height * tall) - 2 * margin, look.textSize);
      // Only a strictly larger size replaces the earlier result, so a tie keeps the first layout.
      if (other.size > coverage.size) coverage = std::move(other);
    }
  }
  image.labelSize = coverage.size;
  // A badge tells whether its word lies turned (round shapes set theirs flat).
  image.labelTurned = shape == Shape::kBadge && coverage.size > font.Render(label, boxWidth, boxHeight, look.textSize).size;
  const int left = shape == Shape::kBadge ? boxLeft + (boxWidth - coverage.width) / 2 : (width - coverage.width) / 2;
  const int top = shape == Shape::kBadge ? boxTop + (boxHeight - coverage.height) / 2 : (height - coverage.height) / 2;
  // A label that found no size leaves these fields as they were, so words names only text that was
  // laid out.
  if (coverage.size > 0) {
    image.words = std::string(label);
    image.labelLeft = left, image.labelTop = top;
    image.labelWidth = coverage.width, image.labelHeight = coverage.height;
    image.labelColour = text;
  }
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x) {
      const uint8_t a = coverage.alpha[static_cast<size_t>(y) * static_cast<size_t>(coverage.width) + static_cast<size_t>(x)];
      const size_t i = static_cast<size_t>(top + y) * static_cast<size_t>(width) + static_cast<size_t>(left + x);
      // Text only tints the shape: it never adds or removes opaque pixels.
      if (a && inside[i]) image.pixels[i] = Mix(image.pixels[i], text, a * 100 / 255);
    }
  return image;
}

// Recolours the covered pixels and keeps their alpha, so soft parts stay soft. The copy also
// carries the picture's label fields along.
Image Silhouette(const Image& picture, uint32_t colour) {
  Image silhouette = picture;
  for (uint32_t& pixel : silhouette.pixels)
    if (pixel >> 24) pixel = (pixel & 0xFF000000u) | (colour & 0x00FFFFFFu);
  return silhouette;
}

std::vector<uint8_t> MaskOf(const Image& picture) {
  std::vector<uint8_t> mask(picture.pixels.size());
  // Any alpha above 0 counts as fully covered, even the 1 that a faded wave may end on.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = picture.pixels[i] >> 24 ? 255 : 0;
  return mask;
}

bool WritePicture(const std::string& path, const Image& image, std::string& error) {
  MakeFolder(path);
  std::string extension = std::filesystem::path(path).extension().string();
  // Lower case lets ".PNG" and ".JPG" through; ".jpeg" is still refused.
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".jpg") return WriteJpeg(path, image, error);
  if (extension != ".png") {
    error = path + ": pictures are made as .png or .jpg";
    return false;
  }
  return animgen::WritePng(path, image.pixels, image.width, image.height, error);
}

bool WriteBytes(const std::string& path, const void* bytes, size_t size, std::string& error) {
  MakeFolder(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  // Closing flushes the stream, so the test after it catches a failed open, write or flush alike.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace content
