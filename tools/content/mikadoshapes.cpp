/*
 * Decides pixel by pixel what the mikado game's sticks and scissors cover. MikadoShapeCovers takes
 * the pixel's centre and hands it to the branch or the scissors test. Both measure distances to
 * line segments, which gives sticks and blades their round ends, and the scissors add two rings
 * and a disc at the pivot. No state is kept between calls.
 */
#include "mikadoshapes.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

struct Point {
  double x, y;
};

// Distance from p to the segment a-b.
double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // This is the squared length. When it is 0 both ends coincide, and t = 0 makes the result the
  // distance to a.
  const double length = dx * dx + dy * dy;
  double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

bool InRing(Point p, Point centre, double outer, double inner) {
  const double d = std::hypot(p.x - centre.x, p.y - centre.y);
  return d <= outer && d >= inner;
}

bool BranchCovers(bool rising, Point p, int width, int height) {
  // Thick enough to hit, thin enough to leave room between crossings.
  const double r = std::clamp(std::min(width, height) / 2.0, 1.0, 10.0);
  const double w = width, h = height;
  // The ends lie r inside the corners, so the round caps just touch the picture's edges: 100 x 60
  // gives r = 10 and a falling stick from (10, 10) to (90, 50).
  const Point a = rising ? Point{r, h - r} : Point{r, r};
  const Point b = rising ? Point{w - r, r} : Point{w - r, h - r};
  return SegmentDistance(p, a, b) <= r;
}

// Laid out on a 40 x 40 grid and scaled to the picture.
bool ScissorsCovers(bool open, Point p, int width, int height) {
  // Each axis scales on its own, so a picture that is not square stretches the scissors.
  const Point q{p.x * 40.0 / std::max(width, 1), p.y * 40.0 / std::max(height, 1)};
  const Point pivot{20, 20};
  const Point tip1 = open ? Point{3, 9} : Point{4, 8};
  const Point tip2 = open ? Point{9, 3} : Point{7, 6};
  const Point ring1 = open ? Point{32, 25} : Point{31, 29};
  const Point ring2 = open ? Point{25, 32} : Point{29, 31};
  return SegmentDistance(q, tip1, pivot) <= 2.5 || SegmentDistance(q, tip2, pivot) <= 2.5 ||
         SegmentDistance(q, pivot, ring1) <= 2.0 || SegmentDistance(q, pivot, ring2) <= 2.0 ||
         InRing(q, ring1, 6.5, 3.5) || InRing(q, ring2, 6.5, 3.5) || std::hypot(q.x - pivot.x, q.y - pivot.y) <= 3.0;
}

}  // namespace

bool MikadoShapeCovers(Shape shape, int x, int y, int width, int height) {
  const Point p{x + 0.5, y + 0.5};
  switch (shape) {
    case Shape::kBranch: return BranchCovers(false, p, width, height);
    case Shape::kBranchRising: return BranchCovers(true, p, width, height);
    case Shape::kScissors: return ScissorsCovers(true, p, width, height);
    case Shape::kScissorsClosed: return ScissorsCovers(false, p, width, height);
    default: return false;
  }
}

}  // namespace content
