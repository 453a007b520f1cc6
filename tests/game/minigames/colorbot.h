#pragma once
// A player of the colour flood through the real screen: it reads the pond's
// colours as a player sees them and clicks a colour button on its mask. To
// win it picks the colour that makes the region largest two moves ahead; to
// lose it keeps picking the region's own colour, which never grows it.
// Dialogs above the pond (help, failure, result) are closed with their
// button.
#include <cstdint>

#include "core/base/mathtypes.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_ColorBoard;
class C_MG_ColorLogic;

enum class ColorBotAim { kWin, kLose };

// The colour (1-6) the bot picks on this board.
int32_t ColorBotChoice(const C_ColorBoard& board, ColorBotAim aim);
// A point of the button's picture where its mask is painted in the click
// plane; false when none is.
bool ColorButtonPoint(const C_MG_ColorLogic& game, int32_t button, TPoint& point);
// One action; false when there is nothing to do (not in play, no dialog to close).
bool ColorBotStep(C_MG_ColorLogic& game, const PuzzlePointer& pointer, ColorBotAim aim = ColorBotAim::kWin);
