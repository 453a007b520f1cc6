/*
 * Works out which ways the tiles form and steers a pearl inside a single tile, without drawing or
 * sound. A tile type becomes a set of open sides and a direction becomes the side it enters by;
 * TracePath chains these from the top row until the way leaves at the bottom or breaks.
 * RecomputePaths does so column by column and keeps the outcome in mPaths and mKeptMarks. Turning
 * a tile leaves both as they were, so a caller has to retrace afterwards.
 */
#include "game/minigames/pathfinderboard.h"

namespace {

enum : uint8_t { kTop = 1, kRight = 2, kBottom = 4, kLeft = 8 };

// The two open sides of each type.
constexpr uint8_t kSides[8] = {kLeft | kRight, kTop | kBottom, kLeft | kRight, kTop | kBottom,
                               kTop | kLeft,   kTop | kRight,  kRight | kBottom, kBottom | kLeft};

// A type outside 0 to 7, such as the empty cell's -1, has no open side, so TileAccepts turns it
// down for any direction.
uint8_t SidesOf(int32_t type) { return type >= 0 && type < 8 ? kSides[type] : 0; }

// The side a pearl moving in the direction comes in by.
uint8_t EntrySide(int32_t direction) {
  switch (direction) {
    case kPathDown: return kTop;
    case kPathLeft: return kRight;
    case kPathUp: return kBottom;
    case kPathRight: return kLeft;
    default: return 0;
  }
}

int32_t ExitCode(uint8_t side) {
  switch (side) {
    case kTop: return kExitUp;
    case kRight: return kExitRight;
    case kBottom: return kExitDown;
    case kLeft: return kExitLeft;
    default: return -1;
  }
}

constexpr float kRollSpeed = 2;
constexpr float kMiddle = 20;
constexpr float kFar = 41;

}  // namespace

int32_t TurnedTileType(int32_t type) {
  if (type < 0 || type > 7) return type;
  // Bit 2 holds the family and the low two bits the quarter turn, so 3 wraps to 0 and 7 wraps to
  // 4, never into the other family.
  return (type & 4) | ((type + 1) & 3);
}

bool TileAccepts(int32_t type, int32_t direction) { return (SidesOf(type) & EntrySide(direction)) != 0; }

int32_t RouteThroughTile(int32_t type, int32_t direction) {
  if (!TileAccepts(type, direction)) return -1;
  // Dropping the entry side leaves exactly one bit, since a type has two. Type 5 entered downwards
  // has top and right open, loses top and gives kExitRight.
  return ExitCode(static_cast<uint8_t>(SidesOf(type) & ~EntrySide(direction)));
}

int32_t ExitToDirection(int32_t exit) {
  switch (exit) {
    case kExitUp: return kPathUp;
    case kExitRight: return kPathRight;
    case kExitDown: return kPathDown;
    case kExitLeft: return kPathLeft;
    default: return -1;
  }
}

PearlMove MoveAlongTile(int32_t type, float dx, float dy, float sx, float sy) {
  PearlMove move{false, sx, sy};
  auto turn = [&](float x, float y) {
    move.speedX = x;
    move.speedY = y;
  };
  // The speeds as they came in decide the whole test; a turn shows from the next draw.
  switch (type) {
    case 0:
    case 2:
      move.left = sx < 0 ? dx <= 0 : dx >= kFar;
      break;
    case 1:
    case 3:
      move.left = sy < 0 ? dy <= 0 : dy >= kFar;
      break;
    case 4:
      if (sy < 0 && dy <= 0) return {true, sx, sy};
      if (sy > 0 && dy >= kMiddle) turn(-kRollSpeed, 0);
      if (sx < 0 && dx <= 0) return {true, move.speedX, move.speedY};
      if (sx > 0 && dx >= kMiddle) turn(0, -kRollSpeed);
      break;
    case 5:
      if (sy < 0 && dy <= 0) return {true, sx, sy};
      // A pearl coming down at dy 20 gets speeds (2, 0) here; later calls see sx 2 and report it
      // gone once dx reaches 41.
      if (sy > 0 && dy >= kMiddle) turn(kRollSpeed, 0);
      if (sx < 0 && dx <= kMiddle) turn(0, -kRollSpeed);
      if (sx > 0 && dx >= kFar) return {true, move.speedX, move.speedY};
      break;
    case 6:
      if (sy < 0 && dy <= kMiddle) turn(kRollSpeed, 0);
      if (sy > 0 && dy >= kFar) return {true, move.speedX, move.speedY};
      if (sx < 0 && dx <= kMiddle) turn(0, kRollSpeed);
      if (sx > 0 && dx >= kFar) return {true, move.speedX, move.speedY};
      break;
    case 7:
      if (sy < 0 && dy <= kMiddle) turn(-kRollSpeed, 0);
      if (sy > 0 && dy >= kFar) return {true, move.speedX, move.speedY};
      if (sx < 0 && dx <= 0) return {true, move.speedX, move.speedY};
      if (sx > 0 && dx >= kMiddle) turn(0, kRollSpeed);
      break;
    default:
      break;
  }
  return move;
}

void C_PathfinderBoard::Reset() {
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c) SetType(r, c, gPathfinderLayout[r][c]);
  ClearFreeMarks();
  ResetAllPaths();
}

bool C_PathfinderBoard::CellAtPoint(const TPoint& point, int32_t& row, int32_t& column) {
  const int32_t right = kPathfinderLeft + kPathfinderColumns * kPathfinderPitch;
  const int32_t bottom = kPathfinderTop + kPathfinderRows * kPathfinderPitch;
  // Outside points must go before the division, which rounds towards zero: x 152 would give -1 /
  // 41 = 0 and pass for column 0. The right and bottom edges, 645 and 475, already count as
  // outside, and row and column stay untouched on false.
  if (point.x < kPathfinderLeft || point.x >= right || point.y < kPathfinderTop || point.y >= bottom) return false;
  row = (point.y - kPathfinderTop) / kPathfinderPitch;
  column = (point.x - kPathfinderLeft) / kPathfinderPitch;
  return true;
}

TVec2 C_PathfinderBoard::CellCentre(int32_t row, int32_t column) {
  return TVec2(static_cast<float>(kPathfinderLeft + 20 + kPathfinderPitch * column),
               static_cast<float>(kPathfinderTop + 20 + kPathfinderPitch * row));
}

void C_PathfinderBoard::ClearFreeMarks() {
  mWorkMarks.fill(0);
  mKeptMarks.fill(0);
}

void C_PathfinderBoard::ResetPath(PathfinderPath& record) {
  record.state = -1;
  record.step = -1;
  record.cells.clear();
}

void C_PathfinderBoard::ResetAllPaths() {
  for (PathfinderPath& record : mPaths) ResetPath(record);
}

bool C_PathfinderBoard::RecomputePaths(const std::array<bool, kPathfinderColumns>& waiting) {
  ClearFreeMarks();
  ResetAllPaths();
  for (int32_t c = 0; c < kPathfinderColumns; ++c)
    if (waiting[static_cast<size_t>(c)]) mPaths[static_cast<size_t>(c)].state = 0;
  bool rolling = false;
  for (int32_t c = 0; c < kPathfinderColumns; ++c) {
    // A column skipped here keeps state 0 if a pearl waits over it, while one whose way breaks
    // further on goes back to -1.
    if (!IsShown(0, c) || !TileAccepts(GetType(0, c), kPathDown)) continue;
    PathfinderPath& record = mPaths[static_cast<size_t>(c)];
    // Starting from the kept marks discards what a failed trace left behind and carries the
    // complete ways of earlier columns along.
    mWorkMarks = mKeptMarks;
    if (TracePath(0, c, kPathDown, record) != kPathOffBoard) {
      // A broken way leaves neither cells nor a waiting pearl behind.
      ResetPath(record);
      continue;
    }
    mKeptMarks = mWorkMarks;
    // A complete way with no pearl over it keeps its cells and is lit, but its state stays -1 and
    // nothing rolls.
    if (record.state == 0) {
      record.state = 1;
      record.step = 0;
      rolling = true;
    }
  }
  return rolling;
}

int32_t C_PathfinderBoard::TracePath(int32_t row, int32_t column, int32_t direction, PathfinderPath& record) {
  // Every tile has two open sides, so a way from the edge never comes back
  // to a cell; the bound only keeps the loop finite by construction.
  for (int32_t guard = 0; guard <= kPathfinderCells; ++guard) {
    const int32_t type = GetType(row, column);
    if (!TileAccepts(type, direction)) return -1;
    const int32_t next = ExitToDirection(RouteThroughTile(type, direction));
    int32_t nextRow = row, nextColumn = column;
    switch (next) {
      case kPathDown: ++nextRow; break;
      case kPathUp: --nextRow; break;
      case kPathLeft: --nextColumn; break;
      case kPathRight: ++nextColumn; break;
      default: return -1;
    }
    const bool leaves = next == kPathDown && nextRow == kPathfinderRows;
    // IsCell has to come first because GetType does no range check. In the starting layout the way
    // from column 4 goes right through types 5 and 0, then type 4 sends it up to row -1 and the
    // trace fails here.
    if (!leaves && (!IsCell(nextRow, nextColumn) || !IsShown(nextRow, nextColumn) ||
                    !TileAccepts(GetType(nextRow, nextColumn), next)))
      return -1;
    mWorkMarks[Index(row, column)] = 1;
    // Cells are stored with x as column and y as row. A failed trace leaves a partial list, which
    // the caller clears.
    record.cells.push_back(TPoint(column, row));
    if (leaves) return kPathOffBoard;
    row = nextRow;
    column = nextColumn;
    direction = next;
  }
  return -1;
}
