/*
 * Reads the list of inlay boards and pieces, and turns each shape into a byte mask from which both
 * the masks and the pictures are made. ParseInlays fills the boards in file order and stops at the
 * first bad line. InlayShapeMask rasterises a shape at a piece's size; DrawInlayPiece colours that
 * mask, while InlayBoardMask stamps it at each hole, and DrawInlayBoard shades the result. Because
 * piece and recess come from the same call with the same size, their outlines agree pixel for
 * pixel, so a change to a shape must stay in that shared path.
 */
#include "inlays.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <utility>

namespace content {
namespace {

using Polygon = std::vector<std::pair<double, double>>;  // in the unit box

// Clamping keeps a channel that was brightened past 255 from spilling into the next one. The
// result is opaque whatever the alpha of the colour it came from.
uint32_t Pack(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Scale(uint32_t c, double factor) {
  return Pack(static_cast<int>(std::lround((c >> 16 & 255) * factor)),
              static_cast<int>(std::lround((c >> 8 & 255) * factor)), static_cast<int>(std::lround((c & 255) * factor)));
}

// Ten corners 36 degrees apart, alternating between radius 1 and 0.45, starting at the top because
// y grows downwards.
Polygon Star() {
  Polygon star;
  for (int k = 0; k < 10; ++k) {
    const double angle = (-90.0 + 36.0 * k) * M_PI / 180.0, radius = k % 2 ? 0.45 : 1.0;
    star.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  // Stretched to touch every side of the box.
  double minX = 1, maxX = -1, minY = 1, maxY = -1;
  for (auto [x, y] : star) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  // The raw star spans about -0.95 to 0.95 across but -1 to 0.81 down, so each axis is stretched
  // by its own range: a y of 0.81 becomes 1.
  for (auto& [x, y] : star) x = (x - minX) / (maxX - minX), y = (y - minY) / (maxY - minY);
  return star;
}

// Corners are listed in order around the outline, since PolygonCovers joins each one to the one
// before it. False, with the polygon left alone, for names that have no corners, such as "ellipse"
// and "ring".
bool PolygonOf(std::string_view shape, Polygon& polygon) {
  constexpr double a = 0.33, b = 0.67;
  if (shape == "diamond") polygon = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
  else if (shape == "triangle") polygon = {{0.5, 0}, {1, 1}, {0, 1}};
  else if (shape == "hexagon") polygon = {{0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}, {0, 0.5}};
  else if (shape == "octagon") polygon = {{0.3, 0}, {0.7, 0}, {1, 0.3}, {1, 0.7}, {0.7, 1}, {0.3, 1}, {0, 0.7}, {0, 0.3}};
  else if (shape == "cross") polygon = {{a, 0}, {b, 0}, {b, a}, {1, a}, {1, b}, {b, b}, {b, 1}, {a, 1}, {a, b}, {0, b}, {0, a}, {a, a}};
  else if (shape == "tee") polygon = {{0, 0}, {1, 0}, {1, 0.38}, {0.66, 0.38}, {0.66, 1}, {0.34, 1}, {0.34, 0.38}, {0, 0.38}};
  else if (shape == "ell") polygon = {{0, 0}, {0.42, 0}, {0.42, 0.58}, {1, 0.58}, {1, 1}, {0, 1}};
  else if (shape == "arrow") polygon = {{0, 0.3}, {0.55, 0.3}, {0.55, 0}, {1, 0.5}, {0.55, 1}, {0.55, 0.7}, {0, 0.7}};
  else if (shape == "house") polygon = {{0.5, 0}, {1, 0.42}, {1, 1}, {0, 1}, {0, 0.42}};
  else if (shape == "trapezoid") polygon = {{0.22, 0}, {0.78, 0}, {1, 1}, {0, 1}};
  else if (shape == "ess") polygon = {{0, 0}, {0.62, 0}, {0.62, 0.38}, {1, 0.38}, {1, 1}, {0.38, 1}, {0.38, 0.62}, {0, 0.62}};
  else if (shape == "star") polygon = Star();
  else return false;
  return true;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
  // The nearest point is held between the two ends. A box one pixel wide can shrink a side to a
  // single point; its length is then 0 and the distance is taken to that point instead of dividing
  // by zero.
  const double t = length > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Inside the polygon laid over the pixel centres 0..w-1, or within half a
// pixel of its outline, so its points and sides reach the box's sides.
bool PolygonCovers(const Polygon& unit, int x, int y, int width, int height) {
  // Scaling by the size less one puts a corner at 1.0 on the last pixel's centre: in a box 11
  // wide, 0.5 lands on pixel 5 and 1.0 on pixel 10.
  const double sx = width - 1, sy = height - 1, px = x, py = y;
  bool inside = false;
  for (size_t i = 0, j = unit.size() - 1; i < unit.size(); j = i++) {
    const double ax = unit[i].first * sx, ay = unit[i].second * sy, bx = unit[j].first * sx, by = unit[j].second * sy;
    // Each side crossed by a ray going right from the pixel flips the answer, so an odd number of
    // crossings means inside. The first test also skips level sides, which would divide by zero.
    if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) inside = !inside;
    if (SegmentDistance(px, py, ax, ay, bx, by) <= 0.5) return true;
  }
  return inside;
}

// Measured at pixel centres, hence the added 0.5, so the shape is symmetrical: in a width of 10,
// pixels 0 and 9 lie at -0.9 and 0.9 of the radius. A scale below 1 gives a smaller ellipse about
// the same centre, which the ring uses for its opening.
bool EllipseCovers(int x, int y, int width, int height, double scale) {
  const double rx = width / 2.0 * scale, ry = height / 2.0 * scale;
  const double dx = (x + 0.5 - width / 2.0) / rx, dy = (y + 0.5 - height / 2.0) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// A name added to the list also needs a case in PolygonOf or InlayShapeMask; without one it would
// parse but give an empty mask.
bool KnownShape(std::string_view shape) {
  return std::find(std::begin(kInlayShapes), std::end(kInlayShapes), shape) != std::end(kInlayShapes);
}

// The shape's pixels within depth steps of its outside.
std::vector<uint8_t> Rim(const std::vector<uint8_t>& inside, int width, int height, int depth) {
  std::vector<uint8_t> kept = inside, next;
  for (int step = 0; step < depth; ++step) {
    // Each pass reads the old state and writes to the copy. Clearing in place would let one pass
    // eat on through the pixels it had just exposed.
    next = kept;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y * width + x);
        // The checks for the picture's edge come first, so the neighbours are only read where they
        // exist. Pixels on the edge count as touching the outside.
        if (kept[i] && (x == 0 || y == 0 || x == width - 1 || y == height - 1 || !kept[i - 1] || !kept[i + 1] ||
                        !kept[i - static_cast<size_t>(width)] || !kept[i + static_cast<size_t>(width)]))
          next[i] = 0;
      }
    kept.swap(next);
  }
  std::vector<uint8_t> rim(inside.size());
  // What the passes wore away is the rim: a solid 7x7 square at depth 2 keeps its middle 3x3,
  // leaving 40 rim pixels.
  for (size_t i = 0; i < inside.size(); ++i) rim[i] = inside[i] && !kept[i];
  return rim;
}

// Both numbers must use up all their text, so "12x5a" is refused. An empty or out-of-range number
// makes stoi throw, which also ends in false; a may already have been written by then.
bool ReadPair(const std::string& text, char separator, int& a, int& b) {
  const size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  try {
    size_t used = 0;
    a = std::stoi(text.substr(0, at), &used);
    if (used != at) return false;
    b = std::stoi(text.substr(at + 1), &used);
    return used == text.size() - at - 1;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The pointer leads into the boards vector, so it holds only as long as that vector is unchanged.
const InlayBoard* Inlays::FindBoard(std::string_view picture) const {
  for (const InlayBoard& board : boards)
    if (board.picture == picture) return &board;
  return nullptr;
}

// The owner is written only when the piece is found; on null it keeps its earlier value.
const InlayPiece* Inlays::FindPiece(std::string_view picture, const InlayBoard** owner) const {
  for (const InlayBoard& board : boards)
    for (const InlayPiece& piece : board.pieces)
      if (piece.picture == picture) {
        if (owner) *owner = &board;
        return &piece;
      }
  return nullptr;
}

bool ParseInlays(std::string_view text, const std::string& fileName, Inlays& inlays, std::string& error) {
  // Starts from nothing, but after a failure the boards read before the bad line are still there,
  // so the result counts only when true is returned.
  inlays = Inlays();
  std::istringstream in{std::string(text)};
  // Shared by boards and pieces, so a piece cannot take a board's picture name either.
  std::set<std::string> named;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Cut before anything is read, so the stored recipe lines carry no comments. A line left blank
    // is skipped but still counted, which keeps the line numbers in errors right.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string statement, picture;
    if (!(words >> statement)) continue;
    auto fail = [&](const std::string& why) {
      error = fileName + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    if (statement != "board" && statement != "piece") return fail("unknown statement \"" + statement + "\"");
    if (!(words >> picture)) return fail("a " + statement + " without its picture");
    if (!named.insert(picture).second) return fail(picture + " is named twice");
    int width = 0, height = 0, x = 0, y = 0;
    bool sized = false, placed = false;
    std::string shape;
    for (std::string word; words >> word;) {
      const size_t equals = word.find('=');
      // A word without "=" becomes a key with an empty value, so a bare "size" fails as a bad
      // size.
      const std::string key = word.substr(0, equals), value = equals == std::string::npos ? "" : word.substr(equals + 1);
      if (key == "size") {
        sized = ReadPair(value, 'x', width, height);
        if (!sized || width < 1 || height < 1 || width > 800 || height > 600) return fail("a size within 800x600");
      } else if ((key == "at" && statement == "board") || (key == "hole" && statement == "piece")) {
        placed = ReadPair(value, ',', x, y);
        if (!placed) return fail("a position as <x>,<y>");
      } else if (key == "shape" && statement == "piece") {
        shape = value;
        if (!KnownShape(shape)) return fail("unknown shape \"" + shape + "\"");
      } else {
        return fail("unknown key \"" + key + "\"");
      }
    }
    if (!sized || !placed) return fail("a " + statement + " needs its size and its " + (statement == "board" ? "at" : "hole"));
    if (statement == "board") {
      InlayBoard& board = inlays.boards.emplace_back();
      board.picture = picture;
      board.x = x, board.y = y, board.width = width, board.height = height;
      board.lines = line + "\n";
      continue;
    }
    if (inlays.boards.empty()) return fail("a piece before any board");
    if (shape.empty()) return fail("a piece needs its shape");
    InlayBoard& board = inlays.boards.back();
    // The hole may touch the board's sides: on a board at x=100 and 200 wide, a piece 40 wide fits
    // up to x=260, where it ends at 300.
    if (x < board.x || y < board.y || x + width > board.x + board.width || y + height > board.y + board.height)
      return fail(picture + ": its hole lies outside its board");
    board.pieces.push_back({picture, shape, width, height, x, y, line});
    board.lines += line + "\n";
  }
  return true;
}

std::vector<uint8_t> InlayShapeMask(std::string_view shape, int width, int height) {
  // A negative size counts as 0 and gives an empty mask, for which the loops below do not run.
  std::vector<uint8_t> mask(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
  Polygon polygon;
  const bool isPolygon = PolygonOf(shape, polygon);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bool on = false;
      if (isPolygon) on = PolygonCovers(polygon, x, y, width, height);
      else if (shape == "ellipse") on = EllipseCovers(x, y, width, height, 1.0);
      else if (shape == "ring") on = EllipseCovers(x, y, width, height, 1.0) && !EllipseCovers(x, y, width, height, 0.45);
      mask[static_cast<size_t>(y * width + x)] = on ? 255 : 0;
    }
  return mask;
}

// Holes are given on the screen, so the board's position is taken off: a board at 100,50 with a
// hole at 130,70 gets the shape at 30,20. Overlapping shapes simply join.
std::vector<uint8_t> InlayBoardMask(const InlayBoard& board) {
  std::vector<uint8_t> mask(static_cast<size_t>(board.width) * static_cast<size_t>(board.height));
  for (const InlayPiece& piece : board.pieces) {
    const std::vector<uint8_t> shape = InlayShapeMask(piece.shape, piece.width, piece.height);
    const int left = piece.holeX - board.x, top = piece.holeY - board.y;
    for (int y = 0; y < piece.height; ++y)
      for (int x = 0; x < piece.width; ++x) {
        const int bx = left + x, by = top + y;
        // Parsed holes lie within their board already; the bounds keep a board filled in some
        // other way from writing outside the mask.
        if (shape[static_cast<size_t>(y * piece.width + x)] && bx >= 0 && by >= 0 && bx < board.width && by < board.height)
          mask[static_cast<size_t>(by * board.width + bx)] = 255;
      }
  }
  return mask;
}

Image DrawInlayPiece(const InlayPiece& piece, const VariantLook* variant) {
  Image image;
  image.width = piece.width;
  image.height = piece.height;
  image.pixels.assign(static_cast<size_t>(piece.width) * static_cast<size_t>(piece.height), 0);
  const std::vector<uint8_t> inside = InlayShapeMask(piece.shape, piece.width, piece.height);
  const std::vector<uint8_t> rim = Rim(inside, piece.width, piece.height, 3);
  uint32_t fill = NameColour(piece.picture, 0.55, 0.85);
  // Changed before shading, so the rim and the light follow the variant's colour.
  if (variant) fill = VariantColour(fill, *variant);
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x) {
      const size_t i = static_cast<size_t>(y * piece.width + x);
      if (!inside[i]) continue;
      // Lit from the top left.
      const double light = 1.12 - 0.3 * (static_cast<double>(x) / piece.width + static_cast<double>(y) / piece.height) / 2;
      // The light falls from 1.12 at the top left through 0.97 in the middle to about 0.82 at the
      // bottom right; the rim has one flat, darker shade.
      image.pixels[i] = rim[i] ? Scale(fill, 0.55) : Scale(fill, std::min(light, 1.2));
    }
  return image;
}

Image DrawInlayBoard(const InlayBoard& board, const Look& look, const VariantLook* variant) {
  Image image;
  image.width = board.width;
  image.height = board.height;
  // The look gives saturation and brightness in percent, while NameColour is passed fractions
  // here. A fixed fill is made opaque.
  uint32_t plate = look.autoFill ? NameColour(board.picture, look.saturation / 100.0, look.brightness / 100.0)
                                 : (look.fill | 0xFF000000u);
  if (variant) plate = VariantColour(plate, *variant);
  image.pixels.assign(static_cast<size_t>(board.width) * static_cast<size_t>(board.height), plate);
  const std::vector<uint8_t> all(image.pixels.size(), 255);
  const std::vector<uint8_t> border = Rim(all, board.width, board.height, std::max(look.outline, 1));
  const std::vector<uint8_t> holes = InlayBoardMask(board);
  // Taken from all the holes together, so recesses that touch share one outline with no dark line
  // between them.
  const std::vector<uint8_t> holeRims = Rim(holes, board.width, board.height, 2);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // The order matters: a hole's rim is part of the hole, so it must be tested first or it would
    // never show. Holes also win over the border where a recess reaches the board's edge.
    if (holeRims[i]) image.pixels[i] = Scale(plate, 0.2);
    else if (holes[i]) image.pixels[i] = Scale(plate, 0.38);
    else if (border[i]) image.pixels[i] = Scale(plate, 0.6);
  }
  return image;
}

}  // namespace content
