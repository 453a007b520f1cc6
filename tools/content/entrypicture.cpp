#include "entrypicture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "figures.h"
#include "filenamewords.h"
#include "paint.h"
#include "scenepicture.h"

namespace content {
namespace {

using paint::Box;
using paint::Canvas;
using paint::Ellipse;
using paint::Mix;
using paint::Point;
using paint::Polygon;
using paint::Rgb;
using paint::Scale;
using paint::Stroke;

constexpr double kPi = 3.14159265358979323846;
const Rgb kWhite{255, 255, 255};
const Rgb kInk{40, 30, 28};
const Rgb kGold{226, 182, 60};

// The words of a picture's base name but the encyclopedia's own ("enc", "img").
std::vector<std::string> EntryWords(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::vector<std::string> words;
  for (std::string& word : Words(base.substr(0, base.find('.'))))
    if (word != "enc" && word != "img") words.push_back(std::move(word));
  return words;
}

bool Names(const std::vector<std::string>& words, std::string_view what) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return word.find(what) != std::string::npos; });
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

// A light sky over a strip of ground, the whole picture: what a figure stands in.
void PaintOpenAir(Canvas& canvas, Rgb sky) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.Fill(Box(0, 0, w, h), [&](double, double y) { return Mix(Mix(sky, kWhite, 0.35), sky, y / h); });
  canvas.Fill(Box(0, h * 0.86, w, h), Rgb{150, 132, 96});
}

// The beasts: a body on four legs, with what the name gives it.
struct Beast {
  bool horse = false, lion = false, wings = false, horn = false, rider = false, beak = false, human = false;
  int heads = 1;
};

void PaintBeast(Canvas& canvas, const Beast& beast, Rgb body) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  const Rgb dark = Scale(body, 0.7), skin{226, 178, 140};
  const double legTop = h * 0.62, ground = h * 0.9, legWidth = s * (beast.horse ? 0.035 : 0.05);
  // The far wing behind the body.
  if (beast.wings)
    canvas.Fill(Polygon({{w * 0.42, h * 0.5}, {w * 0.3, h * 0.12}, {w * 0.12, h * 0.22}, {w * 0.26, h * 0.48}}),
                Mix(body, kWhite, 0.55));
  for (const double x : {0.3, 0.38, 0.62, 0.7})
    canvas.Fill(Stroke({w * x, legTop}, {w * x + s * 0.01, ground}, legWidth), x < 0.5 || x > 0.66 ? dark : body);
  canvas.Fill(Ellipse(w * 0.5, h * 0.58, w * 0.27, h * (beast.horse ? 0.12 : 0.14)), body);
  // A tail: a horse's falls, a lion's ends in a tuft.
  canvas.Fill(Stroke({w * 0.24, h * 0.55}, {w * 0.12, h * (beast.horse ? 0.74 : 0.46)}, s * 0.025), dark);
  if (beast.lion) canvas.Fill(Ellipse(w * 0.11, h * 0.44, s * 0.04, s * 0.04), dark);
  if (beast.rider) {
    // A man's body rises where a horse's neck would.
    canvas.Fill(Polygon({{w * 0.66, h * 0.52}, {w * 0.8, h * 0.52}, {w * 0.78, h * 0.26}, {w * 0.68, h * 0.26}}), skin);
    canvas.Fill(Stroke({w * 0.7, h * 0.3}, {w * 0.86, h * 0.2}, s * 0.025), skin);
    canvas.Fill(Ellipse(w * 0.73, h * 0.18, s * 0.07, s * 0.08), skin);
    canvas.Fill(Ellipse(w * 0.73, h * 0.13, s * 0.075, s * 0.045), Rgb{62, 42, 30});
    return;
  }
  const bool serpent = beast.heads > 1 && !beast.lion;
  for (int i = 0; i < beast.heads; ++i) {
    // Several heads fan out on their necks: a lion's from the front of its
    // body, a serpent's all along its back.
    const double spread = beast.heads == 1 ? 0 : (i - (beast.heads - 1) / 2.0) / (beast.heads - 1);
    const Point neck = serpent ? Point{w * (0.5 + 0.4 * spread), h * 0.52} : Point{w * (0.72 + 0.08 * spread), h * 0.5};
    const Point head = serpent ? Point{w * (0.5 + 0.66 * spread), h * (0.2 + 0.1 * std::fabs(spread))}
                               : Point{w * (0.8 + 0.24 * spread), h * (beast.horse ? 0.3 : 0.36) - h * 0.1 * std::fabs(spread)};
    canvas.Fill(Stroke(neck, head, s * (beast.horse ? 0.06 : 0.07)), body);
    canvas.Fill(Ellipse(head.x + s * 0.03, head.y, s * (beast.horse ? 0.08 : 0.085), s * 0.065), body);
    if (beast.human) {
      canvas.Fill(Ellipse(head.x + s * 0.02, head.y, s * 0.08, s * 0.085), skin);
      canvas.Fill(Ellipse(head.x + s * 0.02, head.y - s * 0.05, s * 0.09, s * 0.05), Rgb{62, 42, 30});
    } else if (beast.lion) {
      canvas.Fill(Ellipse(head.x, head.y, s * 0.11, s * 0.1), dark);  // the mane
      canvas.Fill(Ellipse(head.x + s * 0.03, head.y + s * 0.01, s * 0.07, s * 0.06), body);
    }
    if (beast.beak)
      canvas.Fill(Polygon({{head.x + s * 0.08, head.y - s * 0.03}, {head.x + s * 0.17, head.y + s * 0.01},
                           {head.x + s * 0.08, head.y + s * 0.03}}),
                  kGold);
    if (beast.horn)
      canvas.Fill(Stroke({head.x + s * 0.03, head.y - s * 0.05}, {head.x + s * 0.1, head.y - s * 0.2}, s * 0.015), kGold);
    canvas.Fill(Ellipse(head.x + s * 0.05, head.y - s * 0.015, s * 0.012, s * 0.012), kInk);
  }
  if (beast.wings)
    canvas.Fill(Polygon({{w * 0.46, h * 0.52}, {w * 0.4, h * 0.08}, {w * 0.6, h * 0.18}, {w * 0.6, h * 0.5}}),
                Mix(body, kWhite, 0.75));
}

// A bull-headed man standing in a robe.
void PaintMinotaur(Canvas& canvas, Rgb body) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  canvas.Fill(Polygon({{w * 0.36, h * 0.9}, {w * 0.64, h * 0.9}, {w * 0.6, h * 0.42}, {w * 0.4, h * 0.42}}), Scale(body, 0.8));
  canvas.Fill(Stroke({w * 0.4, h * 0.46}, {w * 0.28, h * 0.66}, s * 0.04), Rgb{150, 100, 70});
  canvas.Fill(Stroke({w * 0.6, h * 0.46}, {w * 0.72, h * 0.66}, s * 0.04), Rgb{150, 100, 70});
  canvas.Fill(Ellipse(w * 0.5, h * 0.32, s * 0.11, s * 0.12), Rgb{120, 80, 52});
  canvas.Fill(Ellipse(w * 0.5, h * 0.38, s * 0.06, s * 0.045), Rgb{170, 130, 100});
  for (const double side : {-1.0, 1.0})
    canvas.Fill(Stroke({w * 0.5 + side * s * 0.08, h * 0.24}, {w * 0.5 + side * s * 0.2, h * 0.14}, s * 0.02), Rgb{236, 226, 200});
  for (const double side : {-1.0, 1.0}) canvas.Fill(Ellipse(w * 0.5 + side * s * 0.04, h * 0.3, s * 0.012, s * 0.012), kInk);
}

// The things a secret is about, on a page of parchment.
void PaintNecklace(Canvas& canvas, Rgb colour) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  for (int i = 0; i <= 12; ++i) {
    const double a = kPi * (0.05 + 0.9 * i / 12.0);
    canvas.Fill(Ellipse(w * 0.5 + std::cos(a) * w * 0.34, h * 0.22 + std::sin(a) * h * 0.46, s * 0.045, s * 0.045),
                i % 2 ? Rgb{246, 242, 232} : colour);
  }
  canvas.Fill(Polygon({{w * 0.5, h * 0.66}, {w * 0.58, h * 0.78}, {w * 0.5, h * 0.92}, {w * 0.42, h * 0.78}}), kGold);
  canvas.Fill(Ellipse(w * 0.5, h * 0.78, s * 0.035, s * 0.035), colour);
}

void PaintNet(Canvas& canvas) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  const Rgb rope{150, 118, 72};
  for (int i = 0; i <= 6; ++i) {
    const double t = i / 6.0;
    canvas.Fill(Stroke({w * (0.12 + 0.76 * t), h * 0.12}, {w * (0.2 + 0.6 * t), h * 0.88}, s * 0.012), rope);
    canvas.Fill(Stroke({w * 0.12, h * (0.12 + 0.76 * t)}, {w * 0.88, h * (0.16 + 0.7 * t)}, s * 0.012), rope);
  }
  for (const double x : {0.2, 0.5, 0.8}) canvas.Fill(Ellipse(w * x, h * 0.12, s * 0.04, s * 0.04), Rgb{240, 236, 220});
}

void PaintChariot(Canvas& canvas, bool sun) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  if (sun) {
    for (int ray = 0; ray < 12; ++ray) {
      const double a = ray * kPi / 6;
      canvas.Fill(Stroke({w * 0.66, h * 0.3}, {w * 0.66 + std::cos(a) * s * 0.3, h * 0.3 + std::sin(a) * s * 0.3}, s * 0.02),
                  Rgb{255, 214, 96});
    }
    canvas.Fill(Ellipse(w * 0.66, h * 0.3, s * 0.16, s * 0.16), Rgb{255, 196, 64});
  }
  const Rgb wood{170, 110, 50};
  canvas.Fill(Polygon({{w * 0.14, h * 0.42}, {w * 0.58, h * 0.46}, {w * 0.54, h * 0.7}, {w * 0.2, h * 0.7}}), kGold);
  canvas.Fill(Stroke({w * 0.54, h * 0.64}, {w * 0.92, h * 0.56}, s * 0.02), wood);
  const Point hub{w * 0.38, h * 0.72};
  canvas.Fill(paint::Arc(hub.x, hub.y, s * 0.18, s * 0.18, 0, 2 * kPi, s * 0.025), wood);
  for (int spoke = 0; spoke < 8; ++spoke) {
    const double a = spoke * kPi / 4;
    canvas.Fill(Stroke(hub, {hub.x + std::cos(a) * s * 0.17, hub.y + std::sin(a) * s * 0.17}, s * 0.012), wood);
  }
  canvas.Fill(Ellipse(hub.x, hub.y, s * 0.035, s * 0.035), kGold);
}

void PaintSticks(Canvas& canvas, uint64_t hash) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  for (int i = 0; i < 9; ++i) {
    const double a = kPi * paint::Unit(hash, i), cx = w * (0.35 + 0.3 * paint::Unit(hash, 20 + i));
    const double cy = h * (0.35 + 0.3 * paint::Unit(hash, 40 + i)), r = s * 0.42;
    canvas.Fill(Stroke({cx - std::cos(a) * r, cy - std::sin(a) * r}, {cx + std::cos(a) * r, cy + std::sin(a) * r}, s * 0.018),
                paint::Hsv(360 * paint::Unit(hash, 60 + i), 0.55, 0.8));
  }
}

void PaintSigns(Canvas& canvas) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  const Rgb ink{120, 60, 40};
  canvas.Fill(paint::Arc(w * 0.22, h * 0.5, s * 0.12, s * 0.12, 0, 2 * kPi, s * 0.025), ink);
  canvas.Fill(Polygon({{w * 0.5, h * 0.36}, {w * 0.62, h * 0.62}, {w * 0.38, h * 0.62}}), ink);
  std::vector<Point> star;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? s * 0.055 : s * 0.13;
    star.push_back({w * 0.8 + std::cos(a) * r, h * 0.5 + std::sin(a) * r});
  }
  canvas.Fill(Polygon(star), ink);
}

void PaintBowl(Canvas& canvas) {
  const double w = canvas.Width(), h = canvas.Height(), s = std::min(w, h);
  const Rgb bronze{176, 128, 70};
  canvas.Fill(paint::Both(Ellipse(w * 0.5, h * 0.5, w * 0.38, h * 0.34), Box(0, h * 0.5, w, h)), bronze);
  canvas.Fill(Box(w * 0.44, h * 0.82, w * 0.56, h * 0.9), Scale(bronze, 0.8));
  canvas.Fill(Ellipse(w * 0.5, h * 0.5, w * 0.38, h * 0.1), Scale(bronze, 0.85));
  canvas.Fill(Ellipse(w * 0.5, h * 0.5, w * 0.33, h * 0.075), Rgb{70, 130, 200});
  canvas.Fill(Ellipse(w * 0.42, h * 0.48, s * 0.05, s * 0.015), Rgb{210, 236, 255});
}

void PaintEmptyChest(Canvas& canvas) {
  const double w = canvas.Width(), h = canvas.Height();
  const Rgb wood{150, 104, 60};
  canvas.Fill(Polygon({{w * 0.18, h * 0.5}, {w * 0.3, h * 0.16}, {w * 0.82, h * 0.16}, {w * 0.82, h * 0.5}}), Scale(wood, 1.1));
  canvas.Fill(Box(w * 0.18, h * 0.5, w * 0.82, h * 0.86), wood);
  canvas.Fill(Box(w * 0.24, h * 0.5, w * 0.76, h * 0.6), Scale(wood, 0.45));  // dark and empty inside
  canvas.Fill(Box(w * 0.46, h * 0.62, w * 0.54, h * 0.72), kGold);
}

void PaintCurse(Canvas& canvas) {
  const double w = canvas.Width(), h = canvas.Height();
  const Rgb cloud{84, 78, 104};
  canvas.Fill(Ellipse(w * 0.34, h * 0.34, w * 0.2, h * 0.14), cloud);
  canvas.Fill(Ellipse(w * 0.56, h * 0.28, w * 0.24, h * 0.18), cloud);
  canvas.Fill(Ellipse(w * 0.72, h * 0.38, w * 0.16, h * 0.11), cloud);
  canvas.Fill(Polygon({{w * 0.52, h * 0.42}, {w * 0.62, h * 0.42}, {w * 0.55, h * 0.6}, {w * 0.64, h * 0.6},
                       {w * 0.44, h * 0.9}, {w * 0.5, h * 0.66}, {w * 0.42, h * 0.66}}),
              Rgb{255, 226, 90});
}

}  // namespace

Image DrawFigure(const Look& look, std::string_view name, int width, int height, const VariantLook* variant) {
  const std::vector<std::string> words = EntryWords(name);
  std::string person;
  for (const std::string& word : words) person += (person.empty() ? "" : "_") + word;
  const Rgb own = paint::FromArgb(NameColour(person, look.saturation / 100.0, look.brightness / 100.0));
  const int rim = std::min(look.outline, std::min(width, height) / 4);
  Canvas canvas(width, height);
  Beast beast;
  beast.horse = Names(words, "pegasus") || Names(words, "unicorn") || Names(words, "centaur");
  beast.lion = Names(words, "griffin") || Names(words, "chimera") || Names(words, "sphinx");
  beast.wings = Names(words, "pegasus") || Names(words, "griffin") || Names(words, "sphinx");
  beast.horn = Names(words, "unicorn");
  beast.rider = Names(words, "centaur");
  beast.beak = Names(words, "griffin");
  beast.human = Names(words, "sphinx");
  beast.heads = Names(words, "hydra") ? 5 : Names(words, "chimera") ? 3 : 1;
  if (Names(words, "phoenix")) {
    PaintOpenAir(canvas, Rgb{250, 200, 140});
    paint::PaintBird(canvas, Rgb{226, 84, 40}, 1.0, 0.0);
  } else if (Names(words, "minotaur")) {
    PaintOpenAir(canvas, own);
    PaintMinotaur(canvas, own);
  } else if (beast.horse || beast.lion || beast.heads > 1) {
    PaintOpenAir(canvas, Mix(own, Rgb{150, 190, 228}, 0.6));
    PaintBeast(canvas, beast, beast.horse && !beast.rider ? Rgb{236, 232, 226} : own);
  } else {
    // A person, a god or a creature of human shape: the face, as the dialogs
    // show the ones who speak in them; a cyclops with its one eye, Medusa
    // with her snakes.
    paint::PaintFace(canvas, person, own, paint::Expression::kNeutral, 0.0, rim);
    const double s = std::min(width, height), ox = (width - s) / 2, oy = (height - s) / 2;
    if (Names(words, "cyclops")) {
      const size_t cheek = static_cast<size_t>(oy + 0.56 * s) * static_cast<size_t>(width) + static_cast<size_t>(ox + 0.5 * s);
      const Rgb skin = paint::FromArgb(canvas.Pixels()[cheek]);
      for (const double u : {0.42, 0.58}) canvas.Fill(Ellipse(ox + u * s, oy + 0.465 * s, 0.055 * s, 0.06 * s), skin);
      canvas.Fill(Ellipse(ox + 0.5 * s, oy + 0.46 * s, 0.07 * s, 0.05 * s), kWhite);
      canvas.Fill(Ellipse(ox + 0.5 * s, oy + 0.46 * s, 0.035 * s, 0.035 * s), Rgb{70, 50, 36});
    }
    if (Names(words, "medusa"))
      for (int i = 0; i < 7; ++i) {
        const double a = kPi * (1.05 + 0.9 * i / 6.0);
        const Point root{ox + (0.5 + std::cos(a) * 0.18) * s, oy + (0.4 + std::sin(a) * 0.2) * s};
        const Point tip{ox + (0.5 + std::cos(a) * 0.32) * s, oy + (0.4 + std::sin(a) * 0.32) * s};
        canvas.Fill(Stroke(root, tip, 0.022 * s), Rgb{80, 150, 70});
        canvas.Fill(Ellipse(tip.x, tip.y, 0.03 * s, 0.025 * s), Rgb{60, 120, 56});
      }
    return ToImage(canvas, variant);
  }
  canvas.Rim(rim, 0.55);
  return ToImage(canvas, variant);
}

Image DrawPlace(const Look& look, std::string_view name, int width, int height, const VariantLook* variant) {
  const std::vector<std::string> words = EntryWords(name);
  const uint64_t hash = TextHash(name);
  const Rgb own = paint::FromArgb(NameColour(name, look.saturation / 100.0, look.brightness / 100.0));
  Canvas canvas(width, height);
  auto parchment = [&] {
    canvas.Fill(Box(0, 0, width, height), [&](double, double y) { return Mix(Rgb{246, 234, 204}, Rgb{222, 204, 164}, y / height); });
  };
  auto named = [&](std::string_view what) { return Names(words, what); };
  const bool net = std::find(words.begin(), words.end(), "net") != words.end();
  if (named("necklace")) {
    parchment();
    PaintNecklace(canvas, own);
  } else if (net) {
    parchment();
    PaintNet(canvas);
  } else if (named("chariot")) {
    parchment();
    PaintChariot(canvas, named("sun"));
  } else if (named("mikado")) {
    parchment();
    PaintSticks(canvas, hash);
  } else if (named("symbol")) {
    parchment();
    PaintSigns(canvas);
  } else if (named("scrying")) {
    parchment();
    PaintBowl(canvas);
  } else if (named("theft")) {
    parchment();
    PaintEmptyChest(canvas);
  } else if (named("curse")) {
    parchment();
    PaintCurse(canvas);
  } else {
    return DrawScene(look, name, width, height, variant);
  }
  canvas.Rim(std::min(look.outline, std::min(width, height) / 4), 0.6);
  return ToImage(canvas, variant);
}

}  // namespace content
