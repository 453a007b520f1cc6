/*
 * Paints each figure back to front as filled shapes, so the order of the Fill calls decides what
 * covers what. Positions and nearly all sizes are shares of the canvas, with y growing downwards,
 * so a figure scales with its canvas; nothing is kept between calls. Rim darkens the edge of
 * whatever is painted by then: details added after it stay free of the outline. Tint changes
 * painted pixels only, which keeps highlights inside the silhouette.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace paint {
namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgb kWhite{255, 255, 255};
const Rgb kInk{40, 30, 28};

// The person's hash modulo the table size picks an entry here and in kHairs, so adding, removing
// or reordering colours gives existing people other faces.
const Rgb kSkins[] = {{241, 204, 176}, {226, 178, 140}, {200, 146, 106}, {164, 110, 76}, {122, 82, 58}};
const Rgb kHairs[] = {{62, 42, 30}, {124, 72, 34}, {206, 166, 86}, {34, 32, 38}, {164, 64, 42}, {150, 150, 156}};

}  // namespace

// Matches the whole word, case included. Several words may share one expression, as "happy" and
// "smile" do. On false, expression keeps the value the caller gave it.
bool ParseExpression(std::string_view word, Expression& expression) {
  static const std::pair<const char*, Expression> kWords[] = {
      {"default", Expression::kNeutral}, {"neutral", Expression::kNeutral}, {"smile", Expression::kSmile},
      {"happy", Expression::kSmile},     {"blink", Expression::kBlink},     {"gape", Expression::kGape},
      {"surprised", Expression::kSurprised}, {"sad", Expression::kSad},     {"curious", Expression::kCurious}};
  for (const auto& [name, value] : kWords)
    if (word == name) {
      expression = value;
      return true;
    }
  return false;
}

void PaintFace(Canvas& canvas, std::string_view person, Rgb backdrop, Expression expression, double strength,
               int outline, bool aged) {
  // The face lives in a centred square as wide as the shorter side. On a 100 x 60 canvas s is 60,
  // ox 20 and oy 0, so at(0.5, 0.5) is the pixel position (50, 30).
  const double s = std::min(canvas.Width(), canvas.Height());
  const double ox = (canvas.Width() - s) / 2, oy = (canvas.Height() - s) / 2;
  auto at = [&](double u, double v) { return Point{ox + u * s, oy + v * s}; };
  auto ellipse = [&](double u, double v, double ru, double rv) { return Ellipse(ox + u * s, oy + v * s, ru * s, rv * s); };
  auto box = [&](double u0, double v0, double u1, double v1) { return Box(ox + u0 * s, oy + v0 * s, ox + u1 * s, oy + v1 * s); };
  // Every choice below comes from this hash alone, so equal names give equal faces. Age replaces
  // just the hair colour, and skin, clothes and hair style stay recognisable.
  const uint64_t hash = Hash(person);
  const Rgb skin = kSkins[hash % std::size(kSkins)];
  const Rgb hair = aged ? Rgb{196, 196, 202} : kHairs[(hash >> 8) % std::size(kHairs)];
  const Rgb clothes = Hsv(Unit(hash, 3) * 360, 0.45, 0.72);
  // 1 is long hair behind the shoulders, 2 a knot on top of the head, 0 neither.
  const int style = static_cast<int>((hash >> 16) % 3);
  strength = std::clamp(strength, 0.0, 1.0);

  // Kept for clipping: hair, shoulders and neck are intersected with it, so the canvas corners
  // stay unpainted.
  const Shape disc = ellipse(0.5, 0.5, 0.5, 0.5);
  canvas.Fill(disc, [&](double, double y) {
    return Mix(Mix(backdrop, kWhite, 0.18), Scale(backdrop, 0.85), (y - oy) / s);
  });
  // Long hair falls behind the shoulders.
  if (style == 1)
    canvas.Fill(Both(Either(ellipse(0.5, 0.44, 0.25, 0.27), box(0.25, 0.44, 0.75, 0.74)), disc), Scale(hair, 0.85));
  canvas.Fill(Both(ellipse(0.5, 1.0, 0.36, 0.26), disc), clothes);
  canvas.Fill(Both(box(0.44, 0.6, 0.56, 0.8), disc), Scale(skin, 0.9));
  canvas.Fill(ellipse(0.3, 0.48, 0.035, 0.05), Scale(skin, 0.94));
  canvas.Fill(ellipse(0.7, 0.48, 0.035, 0.05), Scale(skin, 0.94));
  // The head comes after neck and ears because it has to cover the top of the one and the inner
  // halves of the others.
  canvas.Fill(ellipse(0.5, 0.46, 0.2, 0.24), skin);
  // The hair over the forehead.
  canvas.Fill(Both(ellipse(0.5, 0.37, 0.215, 0.17), box(0, 0, 1, 0.35)), hair);
  // A lock on one side reaches down to 0.375, past the straight hairline at 0.35.
  canvas.Fill(ellipse(0.43, 0.32, 0.12, 0.055), hair);
  if (style == 2) canvas.Fill(ellipse(0.5, 0.19, 0.08, 0.07), hair);

  const bool wide = expression == Expression::kSurprised || expression == Expression::kGape;
  // Only a blink closes the eyes, and strength says how far: 0.5 leaves them half open, while 0.9
  // or more falls to the closed line below.
  const double open = expression == Expression::kBlink ? 1 - strength : 1;
  const double size = wide ? 1 + 0.3 * strength : 1;
  for (const double u : {0.42, 0.58}) {
    if (open > 0.1) {
      const double ry = 0.03 * open * size;
      canvas.Fill(ellipse(u, 0.47, 0.042 * size, ry), kWhite);
      // The iris height is capped by the eye's own, so a closing lid cuts it off instead of
      // letting it spill over the skin. At half open the cap is 0.015 against 0.021.
      canvas.Fill(ellipse(u, 0.47, 0.021 * size, std::min(0.021 * size, ry)), Rgb{70, 50, 36});
      canvas.Fill(ellipse(u - 0.006, 0.464, 0.006, 0.006), kWhite);
    } else {
      canvas.Fill(Stroke(at(u - 0.042, 0.472), at(u + 0.042, 0.472), 0.008 * s), kInk);
    }
    // A smaller value is higher up. Surprise and gaping lift both brows, from 0.415 to 0.385 at
    // full strength; curiosity lifts just the one on the right of the picture.
    const double brow = 0.415 - (wide || (expression == Expression::kCurious && u > 0.5) ? 0.03 * strength : 0);
    // Sad brows rise towards the middle.
    const double tilt = expression == Expression::kSad ? 0.015 * strength * (u < 0.5 ? 1 : -1) : 0;
    canvas.Fill(Stroke(at(u - 0.04, brow + tilt), at(u + 0.04, brow - tilt), 0.009 * s), Scale(hair, 0.8));
    if (aged) canvas.Fill(Stroke(at(u - 0.03, 0.515), at(u + 0.03, 0.515), 0.005 * s), Scale(skin, 0.82));
  }
  canvas.Fill(Stroke(at(0.5, 0.5), at(0.49, 0.55), 0.009 * s), Scale(skin, 0.8));
  const Rgb lips{156, 64, 64};
  switch (expression) {
    case Expression::kSmile: {
      const double depth = 0.02 + 0.03 * strength;
      // Angles from 0 to pi are the lower half, as y points down. The centre rises by half the
      // depth, so a stronger smile curves more without sliding down the chin: the lowest point
      // goes from 0.61 at strength 0 to 0.625 at strength 1.
      const Shape arc = Arc(ox + 0.5 * s, oy + 0.6 * s - depth * s / 2, 0.075 * s, depth * s, 0.3, kPi - 0.3, 0.011 * s);
      canvas.Fill(arc, lips);
      for (const double u : {0.37, 0.63})
        canvas.Fill(ellipse(u, 0.57, 0.035, 0.022), Mix(skin, Rgb{232, 120, 120}, 0.25 + 0.25 * strength));
      break;
    }
    case Expression::kSad: {
      const double depth = 0.015 + 0.02 * strength;
      // The angles from pi to two pi are the upper half, which turns the corners of the mouth
      // down. Even at strength 0 a slight curve remains.
      canvas.Fill(Arc(ox + 0.5 * s, oy + 0.64 * s, 0.06 * s, depth * s, kPi + 0.4, 2 * kPi - 0.4, 0.01 * s), lips);
      break;
    }
    case Expression::kCurious:
      canvas.Fill(ellipse(0.52, 0.625, 0.018, 0.016), Rgb{96, 30, 34});
      break;
    case Expression::kGape:
    case Expression::kSurprised:
      canvas.Fill(ellipse(0.5, 0.625, 0.03 + 0.015 * strength, 0.012 + 0.045 * strength), Rgb{96, 30, 34});
      break;
    // Neutral and blinking faces share the straight mouth.
    default:
      canvas.Fill(Stroke(at(0.455, 0.62), at(0.545, 0.62), 0.009 * s), lips);
      break;
  }
  // Everything lies within the disc, so the outline follows its circle. An outline of 0 or less
  // draws none.
  canvas.Rim(outline, 0.55);
}

// A positive shift moves all points left and down together: at 1 the tip goes from (0.1, 0.9) to
// (0.04, 0.96).
void PaintArrow(Canvas& canvas, Rgb colour, double shift) {
  const double w = canvas.Width(), h = canvas.Height();
  const double o = 0.06 * std::clamp(shift, -1.0, 1.0);
  auto at = [&](double u, double v) { return Point{(u - o) * w, (v + o) * h}; };
  // The arrow lies on the diagonal, so lengths along and across it are divided by the root of two
  // to get their x and y parts. A head 0.4 long thus has its base about 0.283 right of and above
  // the tip.
  const double back = 0.4 / std::sqrt(2.0), side = 0.3 / std::sqrt(2.0);
  const Point tip = at(0.1, 0.9);
  const Point base = at(0.1 + back, 0.9 - back);
  canvas.Fill(Polygon({tip, at(0.1 + back - side, 0.9 - back - side), at(0.1 + back + side, 0.9 - back + side)}),
              colour);
  canvas.Fill(Stroke(base, at(0.84, 0.16), 0.11 * std::min(w, h)), colour);
  canvas.Rim(std::max(2, static_cast<int>(std::min(w, h) / 16)), 0.45);
}

void PaintButterfly(Canvas& canvas, Rgb colour, double open) {
  const double w = canvas.Width(), h = canvas.Height(), cx = w / 2;
  // Folded wings keep a fifth of their width, so they never vanish. Offset and radius shrink by
  // the same factor, which leaves the upper wings' inner edges on the body's axis in every phase.
  const double o = 0.2 + 0.8 * std::clamp(open, 0.0, 1.0);
  for (const double side : {-1.0, 1.0}) {
    canvas.Fill(Ellipse(cx + side * 0.22 * w * o, 0.4 * h, 0.22 * w * o, 0.3 * h), colour);
    canvas.Fill(Ellipse(cx + side * 0.15 * w * o, 0.7 * h, 0.14 * w * o, 0.2 * h), Scale(colour, 0.85));
  }
  // Called before the body and feelers are drawn, since a rim of 2 would darken such thin parts
  // entirely.
  canvas.Rim(2, 0.5);
  for (const double side : {-1.0, 1.0})
    canvas.Tint(Ellipse(cx + side * 0.25 * w * o, 0.37 * h, 0.07 * w * o, 0.08 * h), Mix(colour, kWhite, 0.55));
  const Rgb body{60, 40, 32};
  canvas.Fill(Stroke({cx, 0.28 * h}, {cx, 0.82 * h}, std::max(1.5, 0.045 * w)), body);
  canvas.Fill(Ellipse(cx, 0.24 * h, std::max(2.0, 0.055 * w), std::max(2.0, 0.075 * h)), body);
  for (const double side : {-1.0, 1.0})
    canvas.Fill(Stroke({cx, 0.2 * h}, {cx + side * 0.1 * w, 0.04 * h}, 1.0), body);
}

void PaintEyes(Canvas& canvas, Rgb iris, double open) {
  const double w = canvas.Width(), h = canvas.Height();
  open = std::clamp(open, 0.0, 1.0);
  for (const double u : {0.27, 0.73}) {
    const double cx = u * w, cy = 0.5 * h, rx = 0.17 * w;
    // At 0.15 the half height of the open eye, 0.4 * 0.15 = 0.06 of the canvas, equals the half
    // width of the lid line, so the change from one to the other does not jump.
    if (open < 0.15) {
      canvas.Fill(Stroke({cx - rx, cy}, {cx + rx, cy}, std::max(1.0, 0.06 * h)), kInk);
      continue;
    }
    const double ry = 0.4 * h * open;
    canvas.Fill(Ellipse(cx, cy, rx, ry), kWhite);
    canvas.Fill(Ellipse(cx, cy, 0.1 * w, std::min(0.1 * w, ry)), iris);
    canvas.Fill(Ellipse(cx, cy, 0.045 * w, std::min(0.045 * w, ry)), kInk);
  }
  canvas.Rim(1, 0.35);
}

void PaintBird(Canvas& canvas, Rgb colour, double wings, double bow) {
  const double w = canvas.Width(), h = canvas.Height();
  bow = std::clamp(bow, 0.0, 1.0);
  wings = std::clamp(wings, -1.0, 1.0);
  // Neck, head, beak and eye all hang on this point, so they bow together. It goes from (0.3, 0.4)
  // upright to (0.24, 0.76) fully bowed.
  const double hx = 0.3 * w - 0.06 * w * bow, hy = 0.4 * h + 0.36 * h * bow;
  canvas.Fill(Polygon({{0.72 * w, 0.52 * h}, {0.98 * w, 0.42 * h}, {0.98 * w, 0.68 * h}}), Scale(colour, 0.8));
  canvas.Fill(Ellipse(0.55 * w, 0.6 * h, 0.26 * w, 0.18 * h), colour);
  canvas.Fill(Stroke({0.42 * w, 0.56 * h}, {hx, hy}, 0.09 * std::min(w, h)), colour);
  canvas.Fill(Ellipse(hx, hy, 0.12 * w, 0.14 * h), colour);
  canvas.Fill(Polygon({{hx - 0.22 * w, hy + 0.03 * h}, {hx - 0.08 * w, hy - 0.05 * h}, {hx - 0.08 * w, hy + 0.08 * h}}),
              Rgb{236, 168, 52});
  for (const double leg : {0.5, 0.6})
    canvas.Fill(Stroke({leg * w, 0.74 * h}, {leg * w - 0.02 * w, 0.96 * h}, 1.0), Rgb{150, 100, 50});
  canvas.Rim(2, 0.5);
  canvas.Tint(Ellipse(0.52 * w, 0.68 * h, 0.17 * w, 0.09 * h), Mix(colour, kWhite, 0.45));
  // Only the middle corner moves: its height is 0.1 with wings at 1 and 0.94 at -1. Painted after
  // the rim, the wing stays a plain dark shape across the body.
  canvas.Fill(Polygon({{0.46 * w, 0.55 * h}, {0.62 * w, 0.52 * h - wings * 0.42 * h}, {0.8 * w, 0.58 * h}}),
              Scale(colour, 0.6));
  canvas.Fill(Ellipse(hx - 0.03 * w, hy - 0.03 * h, std::max(1.0, 0.03 * w), std::max(1.0, 0.03 * h)), kInk);
}

void PaintSquirrel(Canvas& canvas, Rgb colour, double tail) {
  const double w = canvas.Width(), h = canvas.Height();
  tail = std::clamp(tail, -1.0, 1.0);
  const Rgb fur = Mix(colour, kWhite, 0.12);
  // The upper part of the tail swings by 0.08 of the width and the lower by 0.05, so the tail
  // seems to bend. Body and head are painted later and cover its inner side.
  canvas.Fill(Ellipse(0.74 * w + tail * 0.05 * w, 0.5 * h, 0.18 * w, 0.3 * h), fur);
  canvas.Fill(Ellipse(0.66 * w + tail * 0.08 * w, 0.2 * h, 0.16 * w, 0.12 * h), fur);
  canvas.Fill(Ellipse(0.48 * w, 0.68 * h, 0.2 * w, 0.22 * h), colour);
  canvas.Fill(Ellipse(0.32 * w, 0.42 * h, 0.15 * w, 0.12 * h), colour);
  canvas.Fill(Polygon({{0.3 * w, 0.34 * h}, {0.36 * w, 0.22 * h}, {0.41 * w, 0.35 * h}}), colour);
  canvas.Fill(Ellipse(0.38 * w, 0.9 * h, 0.12 * w, 0.05 * h), Scale(colour, 0.8));
  canvas.Rim(2, 0.5);
  canvas.Tint(Ellipse(0.4 * w, 0.7 * h, 0.09 * w, 0.14 * h), Mix(colour, kWhite, 0.5));
  canvas.Fill(Ellipse(0.26 * w, 0.4 * h, std::max(1.0, 0.03 * w), std::max(1.0, 0.025 * h)), kInk);
  canvas.Fill(Ellipse(0.3 * w, 0.62 * h, 0.05 * w, 0.04 * h), Rgb{176, 120, 60});
}

void PaintSwirl(Canvas& canvas, Rgb colour, double turn) {
  const double w = canvas.Width(), h = canvas.Height(), cx = w / 2, cy = h / 2;
  const double rx = 0.48 * w, ry = 0.48 * h;
  canvas.Fill(Ellipse(cx, cy, rx, ry), Scale(colour, 0.55));
  const Rgb arm = Mix(colour, kWhite, 0.35);
  constexpr int kArms = 4, kSteps = 24;
  for (int a = 0; a < kArms; ++a) {
    Point last{cx, cy};
    for (int step = 1; step <= kSteps; ++step) {
      const double t = static_cast<double>(step) / kSteps;
      // Turning by 1 puts each arm exactly where the next one was, so frames running from 0 up to
      // just below 1 loop without a jump. Each arm winds 1.1 times around while its radius grows
      // with t.
      const double angle = t * 2.2 * kPi + (a + turn) * 2 * kPi / kArms;
      const Point next{cx + std::cos(angle) * t * rx * 0.92, cy + std::sin(angle) * t * ry * 0.92};
      canvas.Fill(Stroke(last, next, std::max(1.0, (0.015 + 0.05 * t) * std::min(w, h))), arm);
      last = next;
    }
  }
  canvas.Fill(Ellipse(cx, cy, 0.09 * w, 0.09 * h), Mix(colour, kWhite, 0.7));
  canvas.Rim(2, 0.6);
}

void PaintShine(Canvas& canvas, Rgb colour, double at) {
  const double w = canvas.Width(), h = canvas.Height(), r = h / 2;
  // Half a pixel less than the full radius keeps the rounded ends within the canvas height.
  canvas.Fill(Stroke({r, r}, {w - r, r}, r - 0.5), colour);
  const double x = at * w;
  // The streak is 5 pixels wide whatever the canvas size and leans 3 pixels to the left on its way
  // down. Tint leaves the clear corners beside the rounded ends alone.
  canvas.Tint(Polygon({{x - 2, 0}, {x + 3, 0}, {x, h}, {x - 5, h}}), Mix(colour, kWhite, 0.65));
  canvas.Rim(1, 0.6);
}

}  // namespace paint
