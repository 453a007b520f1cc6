#pragma once
// The navigation puzzles a hidden-object scene opens from its hotspots. The
// hotspot's code picks the screen script and stays stored in the progress
// while the puzzle is open; the screen replaces it with a result code as it
// closes, and the scene changes by that code.
#include <cstdint>
#include <string_view>

struct NavPuzzleBoard {
  enum Kind { kPalaceHall, kTempleGate, kPort };
  Kind kind;
  const char* name;         // how a screen script names it: "palacehall"
  const char* script;       // "scripts/ng_....lua"
  int32_t closedCode;       // closed with its close button, unsolved
  int32_t otherSolvedCode;  // solved after opening by a code not its own; -1: the code stays
};

struct NavPuzzleLaunch {
  int32_t code;        // the opening hotspot's
  int32_t solvedCode;  // solved or skipped
  const NavPuzzleBoard* board;
};

// The row of an opening code, or null (result codes and -1 open nothing).
const NavPuzzleLaunch* FindNavPuzzle(int32_t code);
// The row whose solved code this is, or null.
const NavPuzzleLaunch* FindSolvedNavPuzzle(int32_t result);
const NavPuzzleBoard* FindNavBoard(std::string_view name);
// The code the board's screen stores as it closes, from the code it was
// opened with: solved (or skipped), or closed with its close button.
int32_t NavPuzzleResult(const NavPuzzleBoard& board, int32_t code, bool solved);
