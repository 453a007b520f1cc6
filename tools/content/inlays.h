#pragma once
// The inlay boards and their pieces (data/content/inlays.txt): each board
// picture lists its pieces, each with a shape, a size and the hole it fills,
// given as the screen position the piece is dropped at. The board's picture
// shows a dark recess of each piece's shape at its hole, and the board's mask
// is exactly those recesses, so a piece fits where its hole is:
//
//   board <picture> at=<x>,<y> size=<w>x<h>     the board's position on the screen
//   piece <picture> shape=<shape> size=<w>x<h> hole=<x>,<y>
//
// Pieces belong to the board above them. "#" starts a comment.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "looks.h"
#include "picture.h"

namespace content {

// Shapes that touch all four sides of their box, so a piece never fits a
// recess smaller than itself in either direction.
inline constexpr const char* kInlayShapes[] = {"star",  "hexagon", "cross",     "ring", "tee",     "ell",
                                               "arrow", "diamond", "ellipse",   "triangle", "house", "ess",
                                               "octagon", "trapezoid"};

struct InlayPiece {
  std::string picture;
  std::string shape;
  int width = 0, height = 0;
  int holeX = 0, holeY = 0;  // on the screen
  std::string line;
};

struct InlayBoard {
  std::string picture;
  int x = 0, y = 0;
  int width = 0, height = 0;
  std::vector<InlayPiece> pieces;
  std::string lines;  // the board's line and its pieces': the recipe
};

struct Inlays {
  std::vector<InlayBoard> boards;
  const InlayBoard* FindBoard(std::string_view picture) const;
  // The piece and the board it belongs to.
  const InlayPiece* FindPiece(std::string_view picture, const InlayBoard** board = nullptr) const;
};

// false with "<file>:<line>: <reason>": an unknown statement, shape or key, a
// size outside 1-800 x 1-600, a piece before any board, a hole that lies
// outside its board's picture, a picture named twice.
bool ParseInlays(std::string_view text, const std::string& fileName, Inlays& inlays, std::string& error);

// One byte per pixel, 255 inside the shape.
std::vector<uint8_t> InlayShapeMask(std::string_view shape, int width, int height);
// The board's mask: its pieces' shapes at their holes, relative to the board.
std::vector<uint8_t> InlayBoardMask(const InlayBoard& board);

// The pictures: a piece in a colour of its own with a rim and a highlight,
// the board as a plate with its recesses sunk in. variant: another face.
Image DrawInlayPiece(const InlayPiece& piece, const VariantLook* variant);
Image DrawInlayBoard(const InlayBoard& board, const Look& look, const VariantLook* variant);

}  // namespace content
