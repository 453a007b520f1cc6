#include "system/gfx/drawreach.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "system/gfx/stillframes.h"

namespace sys::gfx {
namespace {

// Pixels beyond the vertices' box a draw may still reach: a covered pixel's
// centre lies inside the box, a line's or a point's pixels up to a pixel
// beside it (smoothed lines a little more), and the device's placement
// differs from this arithmetic by far less than a pixel.
constexpr int kMargin = 2;
// Clip-space w at or below this: the vertex is at or behind the eye, and its
// primitives can reach anywhere once clipped.
constexpr double kNearestW = 1e-6;

// Vertex positions in target pixels (x right, y down), as the device places
// them: centres of pixels on integer coordinates.
struct Box {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  void Take(double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

float FloatAt(const uint8_t* bytes) {
  float value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// In double: the box's edges near the target need no more than a pixel's
// precision, but far coordinates should not lose it.
struct Product {
  double m[4][4];
};

template <typename A>
Product Times(const A& a, const Matrix& b) {
  Product out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.m[r][c] = double(a.m[r][0]) * b.m[0][c] + double(a.m[r][1]) * b.m[1][c] + double(a.m[r][2]) * b.m[2][c] +
                    double(a.m[r][3]) * b.m[3][c];
  return out;
}

// A pixel coordinate as an int, kept well outside the target's edges.
int Clamped(double value, int size) { return int(std::clamp(value, -double(kMargin) * 4, double(size) + kMargin * 4)); }

}  // namespace

Rect Intersection(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? Rect{} : r;
}

Rect Union(const Rect& a, const Rect& b) {
  if (IsEmpty(a)) return IsEmpty(b) ? Rect{} : b;
  if (IsEmpty(b)) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

Rect DrawRegion(const DrawState& s, int targetWidth, int targetHeight) {
  const Rect target{0, 0, targetWidth, targetHeight};
  Rect region = target;
  const bool preTransformed = !s.toon && VertexFormat(s.format) == VertexFormat::TransformedColorTex;
  if (!preTransformed) {
    const Viewport& v = s.viewport;
    region = Intersection(target, Rect{v.x, v.y, v.x + v.width, v.y + v.height});
  }
  if (s.renderStates[int(RenderState::ScissorTestEnable)]) region = Intersection(region, s.scissor);
  return region;
}

Rect ReachOfDraw(const DrawState& s, int targetWidth, int targetHeight, const uint8_t* vertices, int stride,
                 int count) {
  const Rect region = DrawRegion(s, targetWidth, targetHeight);
  if (IsEmpty(region) || count <= 0) return Rect{};
  if (s.toon) return region;
  Box box;
  if (VertexFormat(s.format) == VertexFormat::TransformedColorTex) {
    for (int i = 0; i < count; ++i) {
      const uint8_t* v = vertices + size_t(i) * size_t(stride);
      box.Take(FloatAt(v), FloatAt(v + 4));
    }
  } else {
    const Product whole = Times(Times(s.world, s.view), s.projection);
    const auto& m = whole.m;
    const Viewport& vp = s.viewport;
    const double halfWidth = vp.width * 0.5, halfHeight = vp.height * 0.5;
    for (int i = 0; i < count; ++i) {
      const uint8_t* v = vertices + size_t(i) * size_t(stride);
      const double x = FloatAt(v), y = FloatAt(v + 4), z = FloatAt(v + 8);
      double clip[4];
      for (int c = 0; c < 4; ++c) clip[c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
      if (!(clip[3] > kNearestW)) return region;  // behind the eye, or not a number
      box.Take(vp.x + (1.0 + clip[0] / clip[3]) * halfWidth, vp.y + (1.0 - clip[1] / clip[3]) * halfHeight);
    }
  }
  if (!std::isfinite(box.left) || !std::isfinite(box.right) || !std::isfinite(box.top) ||
      !std::isfinite(box.bottom))
    return region;
  const Rect reach{Clamped(std::floor(box.left), targetWidth) - kMargin,
                   Clamped(std::floor(box.top), targetHeight) - kMargin,
                   Clamped(std::floor(box.right), targetWidth) + 1 + kMargin,
                   Clamped(std::floor(box.bottom), targetHeight) + 1 + kMargin};
  return Intersection(region, reach);
}

}  // namespace sys::gfx
