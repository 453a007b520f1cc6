/*
 * Paints scenes, props, sea, dirt and portraits by filling shapes onto a canvas, back to front and
 * mostly in fractions of its size. Choices are drawn from a hash of the seed or name, so equal
 * input gives an equal picture; the step numbers passed with the hash tell the draws apart, and
 * renumbering one changes existing pictures. Both scene painters take the horizon from one layout
 * function. Partial scenes are painted at full height first and cut afterwards. A zero pixel is an
 * empty one, and the recolouring and shading passes leave it alone.
 */
#include "scenepicture.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cmath>
#include <vector>

#include "figures.h"
#include "filenamewords.h"
#include "paint.h"

namespace content {
namespace {

using paint::Box;
using paint::Canvas;
using paint::Ellipse;
using paint::Mix;
using paint::Point;
using paint::Rgb;
using paint::Scale;
using paint::Stroke;

constexpr double kPi = 3.14159265358979323846;
const Rgb kWhite{255, 255, 255};

// The lower-cased words of a name's last component, without its extension.
std::vector<std::string> NameWords(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  // Cut at the first dot, so "props/oak.big.png" gives the words of "oak"; a name without a dot is
  // used whole.
  return Words(base.substr(0, base.find('.')));
}

Image ToImage(const Canvas& canvas, const VariantLook* variant) {
  Image image;
  image.width = canvas.Width();
  image.height = canvas.Height();
  image.pixels = canvas.Pixels();
  if (variant)
    for (uint32_t& pixel : image.pixels)
      if (pixel) pixel = VariantColour(pixel, *variant);
  return image;
}

// A tree standing on (x, ground): a trunk under a round crown of radius r.
void PaintTree(Canvas& canvas, double x, double ground, double r, Rgb crown, Rgb trunk) {
  // With r 10 the trunk ends 13 above the ground and the crown spans 7.5 to 26.5 above it, so the
  // crown must be filled after the trunk to hide its top.
  canvas.Fill(Box(x - 0.22 * r, ground - 1.3 * r, x + 0.22 * r, ground), trunk);
  canvas.Fill(Ellipse(x, ground - 1.7 * r, r, 0.95 * r), crown);
  canvas.Fill(Ellipse(x - 0.35 * r, ground - 1.95 * r, 0.45 * r, 0.35 * r), Mix(crown, kWhite, 0.08));
}

// A cloud of three rounds centred on (x, y), w wide.
void PaintCloud(Canvas& canvas, double x, double y, double w, Rgb colour) {
  // The rounds together reach from 0.55 w left to 0.52 w right of x, and from 0.25 w above to 0.19
  // w below y; the margins in PaintSky have to cover these figures.
  canvas.Fill(Ellipse(x - 0.3 * w, y + 0.05 * w, 0.25 * w, 0.14 * w), colour);
  canvas.Fill(Ellipse(x, y - 0.05 * w, 0.3 * w, 0.2 * w), colour);
  canvas.Fill(Ellipse(x + 0.3 * w, y + 0.06 * w, 0.22 * w, 0.12 * w), colour);
}

// Between -1 and 1, with the given number of waves across w. The step picks the phase, so two
// callers with the same hash, step and wave count get the same curve.
double SceneWave(uint64_t hash, double x, double w, int step, double waves) {
  return std::sin(2 * kPi * (x / w * waves + paint::Unit(hash, step)));
}

// A label that names a kind of place has a scene of that kind (a hall is a
// room, a garden or a forest a grove, a harbour a coast); any other picks one
// by its hash.
int SceneKindOfLabel(std::string_view label, uint64_t hash) {
  static const std::pair<const char*, int> kWords[] = {{"hall", 2},   {"chancel", 2},  {"room", 2},
                                                       {"atrium", 2}, {"garden", 3},   {"clearing", 3},
                                                       {"grove", 3},  {"forest", 3},   {"harbour", 1},
                                                       {"galley", 1}, {"atlantis", 1}};
  // The first word in the table's order wins, not the first in the label: "garden room" is a room,
  // kind 2. Words match inside longer ones too, and only in lower case.
  for (const auto& [word, kind] : kWords)
    if (label.find(word) != std::string_view::npos) return kind;
  return static_cast<int>((hash >> 12) % 4);
}

// The colour the sky is painted in to tell it apart: no scene's palette has it.
const Rgb kSkyMarker{255, 0, 255};

}  // namespace

SceneLayout LayOutScene(const Look& look, std::string_view seed, int width, int height) {
  const uint64_t hash = TextHash(seed);
  const double w = width, h = height;
  SceneLayout layout;
  layout.kind = look.sceneKind >= 0 ? look.sceneKind : SceneKindOfLabel(seed, hash);
  layout.horizon = look.horizon >= 0 ? h * look.horizon / 100.0 : h * (0.4 + 0.14 * paint::Unit(hash, 1));
  // The shore is the highest point the beach reaches, sampled at pixel centres; without a beach it
  // stays at the bottom edge. On a height of 200 the beach line swings between 146 and 158.
  layout.shore = h;
  if (layout.kind == 1)
    for (int x = 0; x < width; ++x) layout.shore = std::min(layout.shore, h * (0.76 + 0.03 * SceneWave(hash, x + 0.5, w, 7, 1.7)));
  return layout;
}

namespace {

// Paints the scene into the canvas, all of it: without its clouds where a
// part of it slides its own, and with every pixel of its sky in the marker
// colour where the sky is to be told apart from what stands in front of it.
void PaintScene(Canvas& canvas, const Look& look, std::string_view seed, bool clouds, bool markSky) {
  const int width = canvas.Width(), height = canvas.Height();
  const double w = width, h = height;
  const uint64_t hash = TextHash(seed);
  const double saturation = look.saturation / 100.0, value = look.brightness / 100.0;
  const double hue = static_cast<double>(hash % 360);
  // Nothing lighter than a quarter over the look's brightness, so that the
  // light texts laid over a dark scene still read.
  auto tint = [&](double of, double s, double v) {
    return paint::Hsv(of, saturation * s, std::min({1.0, value * v, value * 1.25}));
  };
  auto colour = [&](double turn, double s, double v) { return tint(hue + turn, s, v); };
  auto unit = [&](int step) { return paint::Unit(hash, step); };
  // Skies blue or at dusk, land green or earthen, the sea blue: the scene's
  // own palette within what a player takes for sky, land and water.
  const double skyHue = unit(90) < 0.75 ? 195 + 50 * unit(91) : 12 + 30 * unit(91);
  const double landHue = unit(92) < 0.7 ? 70 + 60 * unit(93) : 28 + 20 * unit(93);
  const double seaHue = 185 + 35 * unit(94);
  auto wave = [&](double x, int step, double waves) { return SceneWave(hash, x, w, step, waves); };
  const SceneLayout layout = LayOutScene(look, seed, width, height);
  const int kind = layout.kind;
  const double horizon = layout.horizon;
  const Rgb skyTop = markSky ? kSkyMarker : tint(skyHue, 0.55, 1.0), skyLow = markSky ? kSkyMarker : tint(skyHue + 15, 0.3, 1.2);
  const Rgb far = tint(landHue + 25, 0.5, 0.95), ground = tint(landHue, 0.9, 0.85), groundLow = tint(landHue, 1.0, 0.62);
  const Rgb crown = tint(landHue + 25, 0.9, 0.72), trunk = tint(28, 0.8, 0.5);
  // Fills the whole canvas, below the horizon too; each kind of scene later covers all that lies
  // down there.
  canvas.Fill(Box(0, 0, w, h), [&](double, double y) { return Mix(skyTop, skyLow, y / horizon); });
  auto farRidge = [&](double x) { return horizon - h * (0.06 + 0.04 * wave(x, 2, 1.3) + 0.02 * wave(x, 3, 3.7)); };

  if (kind == 2) {
    // A hall: a wall with columns, two windows and a doorway over a tiled floor.
    const double floorLine = h * (0.66 + 0.08 * unit(4));
    const Rgb wall = colour(20, 0.45, 1.05), wallLow = colour(20, 0.5, 0.85);
    canvas.Fill(Box(0, 0, w, floorLine), [&](double, double y) { return Mix(wall, wallLow, y / floorLine); });
    // The vanishing point lies above the floor line, so depth stays positive on the floor and its
    // logarithm is defined. With the floor line at 0.7 h it is at 0.4 h, and depth runs from 0.5
    // at the wall to 1 at the bottom.
    const Point vanish{w / 2, floorLine - h * 0.3};
    const Rgb floor = colour(50, 0.6, 0.8), floorLow = colour(50, 0.6, 0.6), seam = colour(50, 0.7, 0.45);
    canvas.Fill(Box(0, floorLine, w, h), [&](double x, double y) {
      const double depth = (y - vanish.y) / (h - vanish.y);
      const double across = (x - vanish.x) / depth / (w * 0.09);
      // Equal steps of the logarithm put each seam about 1.15 times as far from the vanishing
      // point as the one behind it, so the rows crowd towards the wall.
      const double row = std::log(depth) * 7;
      // The distance across is turned back into pixels, which keeps these seams about two pixels
      // wide at any depth; the seams between rows are a share of their row and get thinner towards
      // the wall.
      const bool onSeam = std::fabs(across - std::round(across)) * w * 0.09 * depth < 1.0 ||
                          std::fabs(row - std::round(row)) < 0.06;
      return onSeam ? seam : Mix(floor, floorLow, (y - floorLine) / (h - floorLine));
    });
    // The windows take the marker as well, so that a top cut from a hall is open behind them.
    const Rgb sky = markSky ? kSkyMarker : tint(skyHue, 0.4, 1.2), dark = colour(0, 0.5, 0.45);
    for (const double x : {0.24, 0.76}) {
      const double half = w * 0.045, top = floorLine - h * 0.46, bottom = floorLine - h * 0.24;
      canvas.Fill(Box(w * x - half, top, w * x + half, bottom), sky);
      canvas.Fill(Ellipse(w * x, top, half, half), sky);
    }
    const double doorHalf = w * 0.08, doorTop = floorLine - h * 0.32;
    canvas.Fill(Box(w / 2 - doorHalf, doorTop, w / 2 + doorHalf, floorLine), dark);
    canvas.Fill(Ellipse(w / 2, doorTop, doorHalf, doorHalf * 0.9), dark);
    const Rgb column = colour(20, 0.25, 1.2), columnShade = colour(20, 0.35, 0.9);
    for (const double x : {0.09, 0.36, 0.64, 0.91}) {
      const double half = w * 0.024;
      canvas.Fill(Box(w * x - half, 0, w * x, floorLine), column);
      canvas.Fill(Box(w * x, 0, w * x + half, floorLine), columnShade);
      canvas.Fill(Box(w * x - half * 1.5, floorLine - h * 0.03, w * x + half * 1.5, floorLine), columnShade);
    }
  } else {
    const Rgb cloud = tint(skyHue, 0.12, 1.25);
    // A unit of 0.7 gives 2 + 1 = 3 clouds. The marked copy of a scene must have none, since a
    // cloud would cover the marker and count as something standing in front of the sky.
    const int cloudCount = clouds ? 2 + static_cast<int>(unit(5) * 2) : 0;
    for (int i = 0; i < cloudCount; ++i)
      PaintCloud(canvas, w * (0.1 + 0.8 * unit(10 + i)), horizon * (0.18 + 0.4 * unit(20 + i)),
                 w * (0.1 + 0.08 * unit(30 + i)), cloud);
    if (kind == 1) {
      // A coast: a headland at one side, the sea with its crests, a beach.
      const bool left = unit(6) < 0.5;
      canvas.Fill(paint::Below(farRidge, left ? 0 : w * 0.58, left ? w * 0.42 : w, horizon + 1), far);
      const Rgb sea = tint(seaHue, 0.8, 0.9), deep = tint(seaHue + 10, 0.9, 0.7), crest = tint(seaHue, 0.55, 1.05);
      canvas.Fill(Box(0, horizon, w, h), [&](double x, double y) {
        const double t = (y - horizon) / (h - horizon);
        // Crests closer together towards the horizon, each rolling a little.
        const double row = 7 * std::sqrt(t) + 0.12 * std::sin(x / (w * 0.03) + 3 * t);
        // Leaving the roll aside, crests start where 7 * sqrt(t) is whole: on a sea 98 pixels high
        // at 0, 2, 8, 18 and so on. The share of a row that counts as crest grows from 0.05 to
        // 0.09.
        return row - std::floor(row) < 0.05 + 0.04 * t ? crest : Mix(sea, deep, t);
      });
      const Rgb sand = tint(40, 0.55, 1.1), sandLow = tint(36, 0.6, 0.9);
      // Repeats the curve by which LayOutScene measures the shore; change one alone and the shore
      // no longer matches the painted beach. The shading starts at 0.73 h, the highest the sand
      // can reach.
      canvas.Fill(paint::Below([&](double x) { return h * (0.76 + 0.03 * wave(x, 7, 1.7)); }, 0, w, h),
                  [&](double, double y) { return Mix(sand, sandLow, (y - h * 0.73) / (h * 0.27)); });
      for (int i = 0; i < 2; ++i)
        canvas.Fill(Ellipse(w * (0.15 + 0.7 * unit(40 + i)), h * (0.88 + 0.06 * unit(42 + i)), w * 0.05, h * 0.025),
                    tint(30, 0.3, 0.6));
    } else {
      canvas.Fill(paint::Below(farRidge, 0, w, h), far);
      // The condition chooses between 0.05 and the whole sum after it: a grove's ground is level
      // at 0.05 h under the horizon, while the open land rolls between 0.06 h and 0.14 h under it.
      auto near = [&](double x) { return horizon + h * (kind == 3 ? 0.05 : 0.1 + 0.04 * wave(x, 8, 0.9)); };
      canvas.Fill(paint::Below(near, 0, w, h), [&](double, double y) { return Mix(ground, groundLow, (y - horizon) / (h - horizon)); });
      if (kind == 3) {
        // A grove: a path up to the horizon between trees.
        const Rgb path = tint(38, 0.5, 1.05);
        canvas.Fill(paint::Polygon({{w * 0.47, near(w / 2)}, {w * 0.53, near(w / 2)}, {w * 0.75, h}, {w * 0.25, h}}), path);
        const int trees = 8 + static_cast<int>(unit(9) * 5);
        for (int i = 0; i < trees; ++i) {
          const double side = unit(50 + i) < 0.5 ? 0.05 + 0.3 * unit(60 + i) : 0.65 + 0.3 * unit(60 + i);
          const double base = near(w * side) + (h - near(w * side)) * 0.6 * unit(70 + i);
          // The further down its foot, the larger the tree: with h 200, the horizon at 100 and a
          // foot at 137 the radius is 200 * (0.04 + 0.05 * 0.37), about 11.7.
          PaintTree(canvas, w * side, base, h * (0.04 + 0.05 * (base - horizon) / (h - horizon)),
                    tint(landHue + 15 + 30 * unit(80 + i), 0.9, 0.72), trunk);
        }
      } else {
        const int trees = 3 + static_cast<int>(unit(9) * 4);
        for (int i = 0; i < trees; ++i) {
          const double x = w * (0.05 + 0.9 * unit(50 + i));
          // The foot is sunk 0.01 h into the ground so that the trunk doesn't hover where the
          // ridge slopes.
          PaintTree(canvas, x, near(x) + h * 0.01, h * (0.035 + 0.025 * unit(60 + i)), crown, trunk);
        }
      }
    }
  }
}

// Darker towards the corners of the picture (of the whole scene for a part).
void Vignette(std::vector<uint32_t>& pixels, int width, int height) {
  // The factor is 1 in the middle, about 0.88 at the middle of an edge and 0.76 in a corner. Width
  // and height must be the whole scene's, or a part would be darkened round its own middle
  // instead.
  const double w = width, h = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
      uint32_t& pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (pixel) pixel = paint::ToArgb(Scale(paint::FromArgb(pixel), 1 - 0.12 * (dx * dx + dy * dy)));
    }
}

// The sky of a scene alone, with clouds of its own that lie wholly in the
// rows from the top down to height and clear of the sides, so that the
// strip slides round the screen without a seam.
void PaintSky(Canvas& canvas, const Look& look, std::string_view seed, int height) {
  const double w = canvas.Width(), h = canvas.Height();
  const uint64_t hash = TextHash(seed);
  const double saturation = look.saturation / 100.0, value = look.brightness / 100.0;
  auto tint = [&](double of, double s, double v) {
    return paint::Hsv(of, saturation * s, std::min({1.0, value * v, value * 1.25}));
  };
  auto unit = [&](int step) { return paint::Unit(hash, step); };
  // The same draws (90 and 91) and ranges as in PaintScene, so that the strip has the hue of the
  // sky in its scene. The two must change together, and so must the tints below.
  const double skyHue = unit(90) < 0.75 ? 195 + 50 * unit(91) : 12 + 30 * unit(91);
  const double horizon = LayOutScene(look, seed, canvas.Width(), canvas.Height()).horizon;
  const Rgb skyTop = tint(skyHue, 0.55, 1.0), skyLow = tint(skyHue + 15, 0.3, 1.2), cloud = tint(skyHue, 0.12, 1.25);
  // Nothing covers the rows below the horizon here, so the blend is held at its end.
  canvas.Fill(Box(0, 0, w, h), [&](double, double y) { return Mix(skyTop, skyLow, std::min(1.0, y / horizon)); });
  const int clouds = 3 + static_cast<int>(unit(5) * 2);
  for (int i = 0; i < clouds; ++i) {
    const double width = std::min(w * (0.1 + 0.08 * unit(30 + i)), height * 2.2);
    const double x = w * (0.12 + 0.76 * (i + unit(10 + i) * 0.8) / clouds);
    const double y = std::max(height * (0.25 + 0.4 * unit(20 + i)), 0.25 * width);
    // With a strip of 40 rows and a draw of 0.5, a cloud 64 wide sits at 18 and needs 37.2 rows,
    // so it is painted; one 88 wide is moved down to 22 to keep its top inside, would need 48.4
    // rows and is left out.
    if (y + 0.3 * width <= height) PaintCloud(canvas, x, y, width, cloud);
  }
}

}  // namespace

// The steps after painting keep an order: the variant recolours, the open sky is cleared, the
// vignette darkens what is left, and the rows are cut last, because the vignette needs the whole
// scene's height.
Image DrawScene(const Look& look, std::string_view seed, int width, int height, const VariantLook* variant) {
  // A part of a scene is cut from the whole scene at the look's size: its
  // top (with the sky left open) or its bottom, or its sky.
  const bool part = look.part != ScenePart::kWhole && height < look.height;
  const int sceneHeight = part ? look.height : height;
  Canvas canvas(width, sceneHeight);
  if (part && look.part == ScenePart::kSky) {
    PaintSky(canvas, look, seed, height);
  } else {
    PaintScene(canvas, look, seed, !part, false);
  }
  std::vector<uint32_t> pixels = canvas.Pixels();
  if (variant)
    for (uint32_t& pixel : pixels)
      if (pixel) pixel = VariantColour(pixel, *variant);
  if (part && look.part == ScenePart::kTop) {
    // Painting again with the same seed puts the same shapes on the same pixels, so those still in
    // the marker colour are sky. The copy is not recoloured by the variant, which could change the
    // marker and spoil the comparison.
    Canvas marked(width, sceneHeight);
    PaintScene(marked, look, seed, false, true);
    const uint32_t marker = paint::ToArgb(kSkyMarker);
    for (size_t i = 0; i < pixels.size(); ++i)
      if (marked.Pixels()[i] == marker) pixels[i] = 0;
  }
  // The sky slides round: even from side to side.
  if (!(part && look.part == ScenePart::kSky)) Vignette(pixels, width, sceneHeight);
  // With a scene of 480 rows and a part of 120, the bottom part starts at row 360; a top or a sky
  // starts at 0.
  const int top = part && look.part == ScenePart::kBottom ? sceneHeight - height : 0;
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(pixels.begin() + static_cast<std::ptrdiff_t>(top) * width,
                      pixels.begin() + static_cast<std::ptrdiff_t>(top + height) * width);
  return image;
}

// The words of the name choose the picture, tested in the order of the branches, so a name with
// both "sun" and "box" gets rays. A name with none of the words gets one of six shapes by its
// hash. Inner details are tinted after the rim, so that the rim is worked out from the outer shape
// alone.
Image DrawProp(const Look& look, std::string_view name, int width, int height, const VariantLook* variant) {
  Canvas canvas(width, height);
  const double w = width, h = height, s = std::min(w, h);
  std::string base;
  for (const std::string& word : NameWords(name)) base += word + " ";
  auto says = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return base.find(word) != std::string::npos; });
  };
  const uint64_t hash = TextHash(name);
  const Rgb fill = paint::FromArgb(look.autoFill ? NameColour(name, look.saturation / 100.0, look.brightness / 100.0)
                                                 : look.fill);
  // At most a quarter of the shorter side, so that a small prop isn't all rim: 12 by 40 pixels
  // with an outline of 5 gives 3.
  const int rim = std::min(look.outline, static_cast<int>(s / 4));
  if (says({"cloud"})) {
    PaintCloud(canvas, w / 2, h * 0.55, w * 0.8, Rgb{236, 240, 246});
    canvas.Fill(Ellipse(w / 2, h * 0.66, w * 0.4, h * 0.18), Rgb{236, 240, 246});
    canvas.Rim(rim, 0.82);
  } else if (says({"water", "wave", "sea"})) {
    const double period = std::max(8.0, h * 1.6);
    auto top = [&](double x) { return h * 0.22 + h * 0.12 * std::sin(2 * kPi * x / period); };
    canvas.Fill(paint::Below(top, 0, w, h), [&](double, double y) { return Mix(Rgb{70, 140, 206}, Rgb{40, 92, 160}, y / h); });
    canvas.Rim(rim, 0.6);
    // The light band starts 0.28 h below the crest line and ends level at 0.62 h. Since the crest
    // line runs from 0.1 h to 0.34 h, the band is up to 0.24 h thick and closes to nothing under
    // each trough.
    canvas.Tint(paint::Below([&](double x) { return top(x) + h * 0.28; }, 0, w, h * 0.62), Rgb{96, 164, 222});
  } else if (says({"sky"})) {
    canvas.Fill(Box(0, 0, w, h), [&](double, double y) { return Mix(Rgb{140, 184, 230}, Rgb{204, 222, 240}, y / h); });
  } else if (says({"light", "shine", "sun", "glow"})) {
    const Point c{w / 2, h / 2};
    for (int ray = 0; ray < 8; ++ray) {
      const double a = ray * kPi / 4, spread = 0.16;
      canvas.Fill(paint::Polygon({c, {c.x + std::cos(a - spread) * w * 0.5, c.y + std::sin(a - spread) * h * 0.5},
                                  {c.x + std::cos(a + spread) * w * 0.5, c.y + std::sin(a + spread) * h * 0.5}}),
                  Rgb{255, 228, 140});
    }
    canvas.Fill(Ellipse(c.x, c.y, w * 0.3, h * 0.3), Rgb{255, 240, 176});
    canvas.Rim(std::min(rim, 1), 0.85);
  } else if (says({"flame", "fire"})) {
    canvas.Fill(paint::Either(Ellipse(w / 2, h * 0.68, w * 0.3, h * 0.28),
                              paint::Polygon({{w * 0.21, h * 0.62}, {w * 0.5, h * 0.04}, {w * 0.79, h * 0.62}})),
                Rgb{238, 112, 36});
    canvas.Rim(rim, 0.6);
    canvas.Tint(paint::Either(Ellipse(w / 2, h * 0.74, w * 0.15, h * 0.15),
                              paint::Polygon({{w * 0.36, h * 0.72}, {w * 0.5, h * 0.36}, {w * 0.64, h * 0.72}})),
                Rgb{255, 214, 90});
  } else if (says({"brush"})) {
    // A round head of bristles about the point it brushes with, a little
    // above and left of the middle, on a wooden handle down to the corner.
    const Rgb wood{150, 104, 60};
    canvas.Fill(Stroke({w * 0.45, h * 0.45}, {w * 0.92, h * 0.92}, s * 0.09), wood);
    canvas.Fill(Ellipse(w * 0.42, h * 0.42, s * 0.28, s * 0.28), fill);
    canvas.Rim(rim, 0.55);
    for (int i = 0; i < 12; ++i) {
      const double a = i * kPi / 6;
      canvas.Tint(Stroke({w * 0.42, h * 0.42}, {w * 0.42 + std::cos(a) * s * 0.24, h * 0.42 + std::sin(a) * s * 0.24},
                         std::max(0.6, s * 0.012)),
                  Scale(fill, 0.7));
    }
  } else if (says({"forceps", "tongs"})) {
    // Two long prongs from a hinge at the right to their tips at the left.
    canvas.Fill(Stroke({w * 0.94, h * 0.22}, {w * 0.12, h * 0.4}, std::max(1.5, h * 0.11)), fill);
    canvas.Fill(Stroke({w * 0.94, h * 0.78}, {w * 0.12, h * 0.56}, std::max(1.5, h * 0.11)), fill);
    canvas.Fill(Ellipse(w * 0.9, h * 0.5, h * 0.3, h * 0.3), Scale(fill, 0.85));
    canvas.Rim(std::min(rim, 1), 0.55);
  } else if (says({"crate", "box", "chest", "drawer"})) {
    const Rgb wood{150, 104, 60};
    canvas.Fill(Box(w * 0.06, h * 0.1, w * 0.94, h * 0.94), wood);
    canvas.Rim(rim, 0.55);
    for (int plank = 1; plank < 4; ++plank)
      canvas.Tint(Box(w * 0.06, h * (0.1 + 0.21 * plank) - 1, w * 0.94, h * (0.1 + 0.21 * plank) + 1), Scale(wood, 0.6));
    canvas.Tint(paint::Stroke({w * 0.14, h * 0.86}, {w * 0.86, h * 0.18}, std::max(1.0, s * 0.05)), Scale(wood, 0.75));
  } else {
    switch (hash % 6) {
      case 0:  // a hill
        // The ellipse's centre lies below the picture, so only a dome shows, its top at 0.15 h.
        canvas.Fill(Ellipse(w / 2, h * 1.05, w * 0.5, h * 0.9),
                    [&](double, double y) { return Mix(Mix(fill, kWhite, 0.15), Scale(fill, 0.8), y / h); });
        canvas.Rim(rim, 0.55);
        break;
      case 1:  // a tree
        canvas.Fill(Box(w * 0.44, h * 0.55, w * 0.56, h * 0.98), Rgb{112, 76, 46});
        canvas.Fill(Ellipse(w / 2, h * 0.38, w * 0.36, h * 0.32), fill);
        canvas.Fill(Ellipse(w * 0.3, h * 0.5, w * 0.2, h * 0.18), fill);
        canvas.Fill(Ellipse(w * 0.7, h * 0.5, w * 0.2, h * 0.18), fill);
        canvas.Rim(rim, 0.55);
        break;
      case 2: {  // a rock
        std::vector<Point> corners;
        for (int i = 0; i < 9; ++i) {
          // Corners stand 40 degrees apart, each pulled in to between 0.8 and 1 of the full radius
          // by its own draw, so the outline is uneven but stays the same for a name.
          const double a = i * 2 * kPi / 9, r = 0.8 + 0.2 * paint::Unit(hash, i);
          corners.push_back({w / 2 + std::cos(a) * w * 0.46 * r, h * 0.58 + std::sin(a) * h * 0.4 * r});
        }
        canvas.Fill(paint::Polygon(corners), fill);
        canvas.Rim(rim, 0.55);
        canvas.Tint(Ellipse(w * 0.38, h * 0.42, w * 0.16, h * 0.1), Mix(fill, kWhite, 0.3));
        break;
      }
      case 3:  // a house
        canvas.Fill(Box(w * 0.15, h * 0.45, w * 0.85, h * 0.98), fill);
        canvas.Fill(paint::Polygon({{w * 0.05, h * 0.48}, {w * 0.5, h * 0.05}, {w * 0.95, h * 0.48}}), Scale(fill, 0.7));
        canvas.Rim(rim, 0.55);
        canvas.Tint(Box(w * 0.42, h * 0.66, w * 0.58, h * 0.98), Scale(fill, 0.45));
        canvas.Tint(Box(w * 0.22, h * 0.56, w * 0.34, h * 0.7), Mix(fill, kWhite, 0.5));
        canvas.Tint(Box(w * 0.66, h * 0.56, w * 0.78, h * 0.7), Mix(fill, kWhite, 0.5));
        break;
      case 4:  // a bush
        canvas.Fill(Ellipse(w * 0.3, h * 0.66, w * 0.28, h * 0.3), fill);
        canvas.Fill(Ellipse(w * 0.7, h * 0.66, w * 0.28, h * 0.3), fill);
        canvas.Fill(Ellipse(w * 0.5, h * 0.5, w * 0.3, h * 0.4), fill);
        canvas.Rim(rim, 0.55);
        break;
      default:  // a jar
        canvas.Fill(Ellipse(w / 2, h * 0.62, w * 0.34, h * 0.34), fill);
        canvas.Fill(Box(w * 0.38, h * 0.16, w * 0.62, h * 0.4), fill);
        canvas.Fill(Ellipse(w / 2, h * 0.17, w * 0.17, h * 0.06), Scale(fill, 0.8));
        canvas.Rim(rim, 0.55);
        canvas.Tint(Box(w * 0.16, h * 0.56, w * 0.84, h * 0.62), Mix(fill, kWhite, 0.45));
        break;
    }
  }
  return ToImage(canvas, variant);
}

Image DrawSea(const Look& look, int width, int height, const VariantLook* variant) {
  Canvas canvas(width, height);
  const double w = width, h = height;
  const Rgb fill = paint::FromArgb(look.fill);
  const Rgb top = Mix(fill, kWhite, 0.15), bottom = Scale(fill, 0.75), crest = Mix(fill, kWhite, 0.35);
  canvas.Fill(Box(0, 0, w, h), [&](double x, double y) {
    // A crest every 18 pixels, rolling a little along its row.
    const double row = (y + 3 * std::sin(x / 23.0 + y / 40.0)) / 18.0;
    // Taking off the floor leaves a fraction from 0 to 1 even near the top edge, where the sine
    // can make row negative. A limit of 0.12 of 18 pixels gives crests about 2 pixels thick.
    return row - std::floor(row) < 0.12 ? crest : Mix(top, bottom, y / h);
  });
  return ToImage(canvas, variant);
}

Image DrawDirt(const Look& look, std::string_view name, int width, int height, const VariantLook* variant) {
  Canvas canvas(width, height);
  const double w = width, h = height;
  const uint64_t hash = TextHash(name);
  const Rgb fill = paint::FromArgb(look.fill);
  for (int i = 0; i < 9; ++i) {
    // Each value has its own range of steps (0 to 8, 10 to 18 and on, the specks from 100), so
    // that no two share a draw.
    const double cx = w * (0.2 + 0.6 * paint::Unit(hash, i)), cy = h * (0.2 + 0.6 * paint::Unit(hash, 10 + i));
    const double rx = w * (0.16 + 0.1 * paint::Unit(hash, 20 + i)), ry = h * (0.14 + 0.1 * paint::Unit(hash, 30 + i));
    canvas.Fill(Ellipse(cx, cy, rx, ry), Scale(fill, 0.9 + 0.2 * paint::Unit(hash, 40 + i)));
  }
  for (int i = 0; i < 40; ++i) {
    const double r = std::max(1.0, std::min(w, h) * (0.015 + 0.02 * paint::Unit(hash, 100 + i)));
    canvas.Tint(Ellipse(w * paint::Unit(hash, 200 + i), h * paint::Unit(hash, 300 + i), r, r), Scale(fill, 0.6));
  }
  Image image = ToImage(canvas, variant);
  // At least 1, so that an opacity of 0 still leaves painted pixels distinct from empty ones; 50
  // gives 127. It is set after the variant, which therefore sees the canvas's own alpha.
  const uint32_t alpha = static_cast<uint32_t>(std::max(1, look.opacity * 255 / 100));
  for (uint32_t& pixel : image.pixels)
    if (pixel >> 24) pixel = alpha << 24 | (pixel & 0x00FFFFFFu);
  return image;
}

// Drops the words that don't tell who is shown: head, captain and old leave "captain", so pictures
// of one person in several moods or ages share a result. When no word is left, the full name is
// returned, path included.
std::string PortraitPerson(std::string_view name) {
  std::string person;
  paint::Expression expression;
  for (const std::string& word : NameWords(name)) {
    if (word == "gui" || word == "head" || word == "heads" || word == "anim" || word == "old" ||
        paint::ParseExpression(word, expression))
      continue;
    person += (person.empty() ? "" : "_") + word;
  }
  return person.empty() ? std::string(name) : person;
}

Image DrawPortrait(const Look& look, std::string_view name, int width, int height, const VariantLook* variant) {
  Canvas canvas(width, height);
  const std::string person = PortraitPerson(name);
  paint::Expression expression = paint::Expression::kNeutral;
  bool aged = false;
  for (const std::string& word : NameWords(name)) {
    // The answer isn't needed here. The loop relies on a word that is no expression leaving the
    // value as it was, so that a name without one stays neutral.
    paint::ParseExpression(word, expression);
    aged = aged || word == "old";
  }
  // Coloured by the person and not the name, so that an automatic backdrop stays the same from one
  // expression to the next.
  const uint32_t backdrop =
      look.autoFill ? NameColour(person, look.saturation / 100.0, look.brightness / 100.0) : look.fill;
  paint::PaintFace(canvas, person, paint::FromArgb(backdrop), expression, 1.0,
                   std::min(look.outline, std::min(width, height) / 4), aged);
  return ToImage(canvas, variant);
}

}  // namespace content
