#pragma once
// A small painter for the stand-in pictures: shapes (ellipses, polygons,
// strokes, boxes) filled in a colour or a colour that varies over the
// picture, a darker rim inside the outline of what was painted, and the
// pixels as 0xAARRGGBB. Pixels are painted where a shape covers their
// centre, without blending at the edges, so that what is painted and the
// click mask made of it are one outline.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace paint {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb FromArgb(uint32_t colour);
uint32_t ToArgb(Rgb colour);
Rgb Mix(Rgb a, Rgb b, double t);  // t = 0: a, 1: b
Rgb Scale(Rgb colour, double factor);
// hue in degrees, saturation and value 0-1.
Rgb Hsv(double hue, double saturation, double value);
// Relative luminance (sRGB), 0-1.
double Luminance(Rgb colour);

struct Point {
  double x = 0, y = 0;
};

// What a shape covers, with the box it lies in (pixels outside it are not asked).
struct Shape {
  std::function<bool(double x, double y)> covers;
  double left = 0, top = 0, right = 0, bottom = 0;
};

Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Box(double left, double top, double right, double bottom);
Shape Polygon(const std::vector<Point>& points);
// A thick line with round ends.
Shape Stroke(Point a, Point b, double halfWidth);
// A band around an ellipse's outline, between the angles (radians, 0 to the
// right, growing clockwise on the screen).
Shape Arc(double cx, double cy, double rx, double ry, double from, double to, double halfWidth);
// What both shapes cover.
Shape Both(const Shape& a, const Shape& b);
// What either shape covers.
Shape Either(const Shape& a, const Shape& b);
// Everything under the line y = top(x) within [left, right), down to bottom.
Shape Below(const std::function<double(double x)>& top, double left, double right, double bottom);

// A stable hash of a text (FNV-1a), for choices that follow a name.
uint64_t Hash(std::string_view text, uint64_t seed = 14695981039346656037ull);
// A number in [0, 1) drawn from a hash and a step.
double Unit(uint64_t hash, int step);

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Paints where the shape covers a pixel's centre.
  void Fill(const Shape& shape, Rgb colour);
  void Fill(const Shape& shape, const std::function<Rgb(double x, double y)>& colour);
  // Paints only over what is painted already (a detail that keeps the outline).
  void Tint(const Shape& shape, Rgb colour);
  // Takes the shape out again.
  void Clear(const Shape& shape);
  // The pixels within depth steps of the unpainted outside, darker by factor.
  void Rim(int depth, double factor);
  bool Painted(int x, int y) const;
  // Every painted pixel through a change of colour.
  void Recolour(const std::function<uint32_t(uint32_t)>& change);
  const std::vector<uint32_t>& Pixels() const { return mPixels; }

 private:
  template <typename Paint>
  void Visit(const Shape& shape, Paint paint);

  int mWidth, mHeight;
  std::vector<uint32_t> mPixels;  // 0xAARRGGBB, 0 where nothing is painted
};

}  // namespace paint
