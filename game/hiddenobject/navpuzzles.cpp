/*
 * Maps hotspot codes to puzzle boards and to the result codes they end in. The rows of one launch
 * table share three constant boards by pointer, and the lookups scan that static data, so the
 * pointers they return stay valid while the program runs.
 */
#include "game/hiddenobject/navpuzzles.h"

#include "game/content/names/contentnames.h"

namespace {

constexpr NavPuzzleBoard kPalaceHallBoard{NavPuzzleBoard::kPalaceHall, "palacehall", kHONavPalaceHallScript, 1007, 1010};
constexpr NavPuzzleBoard kTempleGateBoard{NavPuzzleBoard::kTempleGate, "templegate", kHONavTempleGateScript, 1015, 1019};
constexpr NavPuzzleBoard kPortBoard{NavPuzzleBoard::kPort, "port", kHONavPortScript, 1021, -1};

constexpr NavPuzzleLaunch kLaunches[] = {
    {1004, 1008, &kPalaceHallBoard}, {1005, 1009, &kPalaceHallBoard}, {1006, 1010, &kPalaceHallBoard},
    {1011, 1016, &kTempleGateBoard}, {1012, 1017, &kTempleGateBoard}, {1013, 1018, &kTempleGateBoard},
    {1014, 1019, &kTempleGateBoard}, {1020, 1022, &kPortBoard},
};

}  // namespace

const NavPuzzleLaunch* FindNavPuzzle(int32_t code) {
  for (const NavPuzzleLaunch& launch : kLaunches)
    if (launch.code == code) return &launch;
  return nullptr;
}

const NavPuzzleLaunch* FindSolvedNavPuzzle(int32_t result) {
  for (const NavPuzzleLaunch& launch : kLaunches)
    if (launch.solvedCode == result) return &launch;
  return nullptr;
}

const NavPuzzleBoard* FindNavBoard(std::string_view name) {
  for (const NavPuzzleBoard* board : {&kPalaceHallBoard, &kTempleGateBoard, &kPortBoard})
    if (name == board->name) return board;
  return nullptr;
}

int32_t NavPuzzleResult(const NavPuzzleBoard& board, int32_t code, bool solved) {
  if (!solved) return board.closedCode;
  const NavPuzzleLaunch* launch = FindNavPuzzle(code);
  // Boards are compared by address, so the caller must pass one of the constants above, as
  // FindNavBoard returns them; a copy would never match. Palace hall opened with 1004 gives 1008.
  if (launch && launch->board == &board) return launch->solvedCode;
  // Palace hall opened with 1011, a temple gate code, gives 1010; the port has -1 here, so 1011
  // stays 1011.
  return board.otherSolvedCode == -1 ? code : board.otherSolvedCode;
}
