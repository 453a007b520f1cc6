#pragma once
// Rectangles and points of the 800 x 600 game area that several screens share
// (left, top, right, bottom).
#include "core/base/mathtypes.h"

// A moved piece of the picture-puzzle and pearl-making games stays inside.
inline constexpr TRect kScreenPlayRect(40, 65, 760, 570);
// The inlay scene puzzles.
inline constexpr TRect kScreenPuzzleRect(100, 120, 700, 450);
// A dragged knot of the fishing net is kept in x 130-690, y 80-390.
inline constexpr TRect kFishingnetBoardRect(130, 80, 690, 390);
inline constexpr TRect kMahjongBoardRect(220, 140, 562, 400);
// The hidden-object screen's bottom interface: a point in any of these is not on the scene.
inline constexpr TRect kHudBarRect(0, 510, 800, 600);
inline constexpr TRect kHudLeftRect(0, 488, 120, 600);
inline constexpr TRect kHudRightRect(625, 496, 800, 600);
inline constexpr TRect kHudCentreRect(303, 498, 450, 600);
inline constexpr TPoint kPortPuzzlePoint(100, 110);
