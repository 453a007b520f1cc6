#pragma once
// The pathfinder board without its pictures: 8 rows of 12 cells, most of them
// holding a straight or a turn tile that the player turns a quarter at a
// time. From the top of every column a way is traced through connected tiles;
// a way that leaves through the bottom edge is complete and its cells are
// lit. A pearl waiting over a column with a complete way rolls along it.
//
// Tile types: 0-3 straight, 4-7 turn, the type within its family being the
// quarter turns clockwise: 0 and 2 join left and right, 1 and 3 top and
// bottom, 4 top and left, 5 top and right, 6 right and bottom, 7 bottom and
// left. -1 is an empty cell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"

inline constexpr int32_t kPathfinderRows = 8;
inline constexpr int32_t kPathfinderColumns = 12;
inline constexpr int32_t kPathfinderCells = kPathfinderRows * kPathfinderColumns;
// The board's top-left corner on the screen and the pitch of its cells.
inline constexpr int32_t kPathfinderLeft = 153;
inline constexpr int32_t kPathfinderTop = 147;
inline constexpr int32_t kPathfinderPitch = 41;

// Every visit starts from these types.
inline constexpr int8_t gPathfinderLayout[kPathfinderRows][kPathfinderColumns] = {
    {-1, -1, -1, 1, 5, 0, 4, 0, 5, -1, -1, -1},  //
    {-1, -1, -1, 0, 1, 6, 1, 0, 6, -1, -1, -1},  //
    {-1, -1, 6, 7, 0, 0, 0, 4, 3, 5, -1, -1},    //
    {-1, -1, 5, 4, 1, 0, 1, 0, 1, 0, -1, -1},    //
    {-1, 1, 7, 0, 5, 6, 6, 0, 4, 5, 4, -1},      //
    {-1, 0, 5, 0, 0, 0, 0, 0, 4, 1, 1, -1},      //
    {1, 5, 0, 4, 4, 0, 0, 4, 0, 0, 4, 4},        //
    {4, 0, 0, 0, 0, 0, 7, 0, 6, 0, 0, 0},        //
};

// Directions a pearl moves in, and the way leaving the board at the bottom.
enum : int32_t { kPathDown = 0, kPathLeft = 1, kPathUp = 2, kPathRight = 3, kPathOffBoard = 8 };
// The side a way leaves a tile by.
enum : int32_t { kExitUp = 4, kExitRight = 5, kExitDown = 6, kExitLeft = 7 };

// One column's way: whether a pearl waits over it (-1 none, 0 waits, 1 rolls
// or has rolled), the cell its pearl is crossing (-1 when not rolling) and
// the cells of its complete way from the top row down, as (column, row).
struct PathfinderPath {
  int32_t state = -1;
  int32_t step = -1;
  std::vector<TPoint> cells;
};

// What a pearl does in a tile: whether it has left it, and its speeds from
// the next draw on (changed where it turns).
struct PearlMove {
  bool left = false;
  float speedX = 0, speedY = 0;
};

// The type after a quarter turn clockwise, within its family; -1 stays -1.
int32_t TurnedTileType(int32_t type);
// Whether a tile of the type can be entered by a pearl moving in the direction.
bool TileAccepts(int32_t type, int32_t direction);
// The side (kExitUp ... kExitLeft) by which a pearl entering in the
// direction leaves; -1 when it cannot enter.
int32_t RouteThroughTile(int32_t type, int32_t direction);
// The direction a pearl moves in after leaving by that side; -1 for no side.
int32_t ExitToDirection(int32_t exit);
// One update of a pearl in a tile of the type: (dx, dy) is its position from
// the cell's top-left corner, (speedX, speedY) its speeds, 2 pixels a draw
// along one axis. It turns in the middle of a turn tile and has left a tile
// at the far edge.
PearlMove MoveAlongTile(int32_t type, float dx, float dy, float speedX, float speedY);

class C_PathfinderBoard {
 public:
  C_PathfinderBoard() { Reset(); }

  // The starting types, every way reset, nothing lit.
  void Reset();

  static bool IsCell(int32_t row, int32_t column) {
    return row >= 0 && row < kPathfinderRows && column >= 0 && column < kPathfinderColumns;
  }
  // The cell under a point of the screen; false outside the board.
  static bool CellAtPoint(const TPoint& point, int32_t& row, int32_t& column);
  // A cell's centre on the screen.
  static TVec2 CellCentre(int32_t row, int32_t column);

  int32_t GetType(int32_t row, int32_t column) const { return mTypes[Index(row, column)]; }
  void SetType(int32_t row, int32_t column, int32_t type) { mTypes[Index(row, column)] = static_cast<int8_t>(type); }
  bool IsShown(int32_t row, int32_t column) const { return GetType(row, column) >= 0; }
  // A quarter turn clockwise; the ways are not traced again.
  void Turn(int32_t row, int32_t column) { SetType(row, column, TurnedTileType(GetType(row, column))); }

  // Traces every column's way again. waiting[c] says whether a pearl waits
  // over column c. A complete way of a waiting column starts to roll (state
  // 1, step 0); true when one did.
  bool RecomputePaths(const std::array<bool, kPathfinderColumns>& waiting);
  // Every way reset: no pearl waits (state -1), none rolls, no cells.
  void ResetAllPaths();
  void ClearFreeMarks();

  const PathfinderPath& GetPath(int32_t column) const { return mPaths[static_cast<size_t>(column)]; }
  PathfinderPath& GetPath(int32_t column) { return mPaths[static_cast<size_t>(column)]; }
  // Whether the cell lies on a complete way.
  bool IsLit(int32_t row, int32_t column) const { return mKeptMarks[Index(row, column)] != 0; }

 private:
  static size_t Index(int32_t row, int32_t column) {
    return static_cast<size_t>(row) * kPathfinderColumns + static_cast<size_t>(column);
  }
  // Follows the way from the cell in the direction; kPathOffBoard when it
  // leaves through the bottom edge, -1 when it ends anywhere else.
  int32_t TracePath(int32_t row, int32_t column, int32_t direction, PathfinderPath& record);
  void ResetPath(PathfinderPath& record);

  std::array<int8_t, kPathfinderCells> mTypes{};
  std::array<PathfinderPath, kPathfinderColumns> mPaths;
  // The marks of the way being traced, and of the complete ways.
  std::array<uint8_t, kPathfinderCells> mWorkMarks{};
  std::array<uint8_t, kPathfinderCells> mKeptMarks{};
};
