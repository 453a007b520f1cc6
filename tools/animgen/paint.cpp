/*
 * Rasterises shapes into 0xAARRGGBB pixels without blending. A shape is a test for a point plus a
 * bounding box, and Visit asks the test at the middle of each pixel in that box; the painting
 * methods differ in what they then do to the pixel. A pixel of 0 means unpainted. ToArgb sets full
 * alpha, so even black counts as painted, and Tint, Rim and Recolour depend on that. Shapes hold
 * copies of their inputs and may outlive them.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace paint {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Channel(double v) { return std::clamp(v, 0.0, 255.0); }

}  // namespace

Rgb FromArgb(uint32_t colour) {
  return {static_cast<double>(colour >> 16 & 255), static_cast<double>(colour >> 8 & 255),
          static_cast<double>(colour & 255)};
}

// Clamping comes before the shifts, so no channel can run into its neighbour: {300, 127.5, -4}
// becomes 0xFFFF8000.
uint32_t ToArgb(Rgb colour) {
  auto part = [](double v) { return static_cast<uint32_t>(std::lround(Channel(v))); };
  return 0xFF000000u | part(colour.r) << 16 | part(colour.g) << 8 | part(colour.b);
}

Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Channels are cut off one by one, so a factor above 1 can change the hue: {200, 100, 50} times
// 1.5 gives {255, 150, 75}.
Rgb Scale(Rgb colour, double factor) {
  return {Channel(colour.r * factor), Channel(colour.g * factor), Channel(colour.b * factor)};
}

Rgb Hsv(double hue, double saturation, double value) {
  // The second fmod brings negative hues into range: -30 becomes 330.
  hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
  saturation = std::clamp(saturation, 0.0, 1.0);
  value = std::clamp(value, 0.0, 1.0);
  // The strongest channel gets c, the middle one x, and m is added to all three. Hue 90,
  // saturation 0.5 and value 0.8 give c 0.4, x 0.2 and m 0.4, hence {153, 204, 102}.
  const double c = value * saturation, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1)), m = value - c;
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.0) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {(r + m) * 255, (g + m) * 255, (b + m) * 255};
}

// Channels are made linear before weighting; the weights add up to 1, so black gives 0 and white
// 1.
double Luminance(Rgb colour) {
  auto linear = [](double v) {
    v = Channel(v) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
  // The lower limit also keeps the test from dividing by zero.
  rx = std::max(rx, 0.5), ry = std::max(ry, 0.5);
  return {[=](double x, double y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
          },
          cx - rx, cy - ry, cx + rx, cy + ry};
}

// The right and bottom edges are left out, so boxes that share an edge do not both cover a pixel
// on it.
Shape Box(double left, double top, double right, double bottom) {
  return {[=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }, left, top, right,
          bottom};
}

Shape Polygon(const std::vector<Point>& points) {
  Shape shape;
  // Without points the shape has no test, and Visit skips it.
  if (points.empty()) return shape;
  shape.left = shape.right = points[0].x;
  shape.top = shape.bottom = points[0].y;
  for (const Point& p : points) {
    shape.left = std::min(shape.left, p.x), shape.right = std::max(shape.right, p.x);
    shape.top = std::min(shape.top, p.y), shape.bottom = std::max(shape.bottom, p.y);
  }
  shape.covers = [points](double x, double y) {
    // Even-odd crossings of a ray to the right.
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Point& a = points[i];
      const Point& b = points[j];
      // The first condition holds only when the edge's ends lie on different sides of y, so level
      // edges drop out and the division never meets a zero.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
  };
  return shape;
}

Shape Stroke(Point a, Point b, double halfWidth) {
  return {[=](double x, double y) {
            const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
            // length is the squared length. Clamping t picks the nearest point of the segment,
            // which rounds the ends, and equal ends give a disc. From (0, 0) to (10, 0), the point
            // (12, 1) has t cut from 1.2 to 1 and a squared distance of 5.
            const double t = length > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0;
            const double ex = x - (a.x + t * dx), ey = y - (a.y + t * dy);
            return ex * ex + ey * ey <= halfWidth * halfWidth;
          },
          std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth, std::max(a.x, b.x) + halfWidth,
          std::max(a.y, b.y) + halfWidth};
}

Shape Arc(double cx, double cy, double rx, double ry, double from, double to, double halfWidth) {
  rx = std::max(rx, 0.5), ry = std::max(ry, 0.5);
  return {[=](double x, double y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            const double r = std::sqrt(dx * dx + dy * dy);
            // An approximate distance to the curve, scaled by the smaller radius. With radii 10
            // and 5 and a half width of 1, the band is 1 pixel to each side at the short axis and
            // 2 at the long one.
            if (std::fabs(r - 1.0) * std::min(rx, ry) > halfWidth) return false;
            // atan2 gives -pi to pi, so angles below from are lifted by whole turns. Straight up
            // is -1.57 and becomes 4.71, which lies in a range from 3.54 to 5.88.
            double angle = std::atan2(dy, dx);
            while (angle < from) angle += 2 * kPi;
            return angle <= to;
          },
          cx - rx - halfWidth, cy - ry - halfWidth, cx + rx + halfWidth, cy + ry + halfWidth};
}

Shape Both(const Shape& a, const Shape& b) {
  return {[a, b](double x, double y) { return a.covers(x, y) && b.covers(x, y); }, std::max(a.left, b.left),
          std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

Shape Either(const Shape& a, const Shape& b) {
  return {[a, b](double x, double y) { return a.covers(x, y) || b.covers(x, y); }, std::min(a.left, b.left),
          std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Calls top just while building the shape, so the function need not outlive this call.
Shape Below(const std::function<double(double x)>& top, double left, double right, double bottom) {
  // The line is asked once per column (at its middle, where pixels are asked).
  const double first = std::floor(left);
  std::vector<double> tops;
  double highest = bottom;
  for (double column = first; column < right; ++column) {
    tops.push_back(top(column + 0.5));
    highest = std::min(highest, tops.back());
  }
  return {[=](double x, double y) {
            if (x < left || x >= right || y >= bottom) return false;
            // The check against left comes first, so the difference is not negative. With left
            // 2.5, first is 2 and x 4.5 finds entry 2, which was asked at 4.5.
            const size_t column = static_cast<size_t>(x - first);
            return column < tops.size() && y >= tops[column];
          },
          left, highest, right, bottom};
}

uint64_t Hash(std::string_view text, uint64_t seed) {
  uint64_t hash = seed;
  // Bytes are read as unsigned, so text beyond ASCII hashes the same whether or not char is
  // signed. Empty text returns the seed.
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Gives a repeatable number from 0 up to but not including 1 for each hash and step, so one hash
// can feed several independent-looking choices. The top 53 bits are kept, as many as a double
// holds exactly.
double Unit(uint64_t hash, int step) {
  uint64_t x = hash + 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(step + 1);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  x ^= x >> 31;
  return static_cast<double>(x >> 11) / 9007199254740992.0;
}

// Negative sizes become 0. The pixel count reads mWidth and mHeight, so the class must declare
// them before mPixels.
Canvas::Canvas(int width, int height)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0) {}

template <typename Paint>
void Canvas::Visit(const Shape& shape, Paint paint) {
  if (!shape.covers) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(shape.left)));
  const int y0 = std::max(0, static_cast<int>(std::floor(shape.top)));
  // The end is exclusive and may take in a spare column; the test still decides each pixel.
  const int x1 = std::min(mWidth, static_cast<int>(std::ceil(shape.right)) + 1);
  const int y1 = std::min(mHeight, static_cast<int>(std::ceil(shape.bottom)) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (shape.covers(x + 0.5, y + 0.5)) paint(mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)], x, y);
}

void Canvas::Fill(const Shape& shape, Rgb colour) {
  const uint32_t argb = ToArgb(colour);
  Visit(shape, [&](uint32_t& pixel, int, int) { pixel = argb; });
}

void Canvas::Fill(const Shape& shape, const std::function<Rgb(double x, double y)>& colour) {
  Visit(shape, [&](uint32_t& pixel, int x, int y) { pixel = ToArgb(colour(x + 0.5, y + 0.5)); });
}

void Canvas::Tint(const Shape& shape, Rgb colour) {
  const uint32_t argb = ToArgb(colour);
  Visit(shape, [&](uint32_t& pixel, int, int) {
    if (pixel) pixel = argb;
  });
}

void Canvas::Clear(const Shape& shape) {
  Visit(shape, [](uint32_t& pixel, int, int) { pixel = 0; });
}

// Positions outside the canvas count as unpainted, so a figure cut off by the canvas border gets a
// rim there too.
bool Canvas::Painted(int x, int y) const {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return false;
  return mPixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)] != 0;
}

// Darkens painted pixels fewer than depth steps from the outside, counted sideways and up or down.
// Depth 2 takes the edge pixels and their direct neighbours. A second call darkens the same edge
// again.
void Canvas::Rim(int depth, double factor) {
  if (depth <= 0) return;
  // Distance in steps from the outside, up to depth.
  std::vector<int> steps(mPixels.size(), depth);
  for (int y = 0; y < mHeight; ++y)
    for (int x = 0; x < mWidth; ++x) {
      if (!Painted(x, y)) continue;
      const bool edge = !Painted(x - 1, y) || !Painted(x + 1, y) || !Painted(x, y - 1) || !Painted(x, y + 1);
      if (edge) steps[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)] = 0;
    }
  for (int step = 1; step < depth; ++step)
    for (int y = 0; y < mHeight; ++y)
      for (int x = 0; x < mWidth; ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
        // A value of depth means not reached yet. Each pass looks for step - 1 alone, so pixels
        // marked in the same pass cannot spread further.
        if (!mPixels[i] || steps[i] < depth) continue;
        auto was = [&](int nx, int ny) {
          return nx >= 0 && ny >= 0 && nx < mWidth && ny < mHeight &&
                 steps[static_cast<size_t>(ny) * static_cast<size_t>(mWidth) + static_cast<size_t>(nx)] == step - 1;
        };
        if (was(x - 1, y) || was(x + 1, y) || was(x, y - 1) || was(x, y + 1)) steps[i] = step;
      }
  for (size_t i = 0; i < mPixels.size(); ++i)
    if (mPixels[i] && steps[i] < depth) mPixels[i] = ToArgb(Scale(FromArgb(mPixels[i]), factor));
}

// Full alpha is forced on the result, so a change can never turn a painted pixel into an unpainted
// one.
void Canvas::Recolour(const std::function<uint32_t(uint32_t)>& change) {
  for (uint32_t& pixel : mPixels)
    if (pixel) pixel = change(pixel) | 0xFF000000u;
}

}  // namespace paint
