#pragma once
// Whether the texts a screen shows read against what is drawn behind them:
// each shown text window's colour against what its rectangle shows around
// the text in a screenshot (the backdrop), as the ratio (lighter + 0.05) /
// (darker + 0.05) of relative luminances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/mathtypes.h"
#include "support/screenshot.h"

class TWindow;

// Relative luminance of an sRGB colour (0xAARRGGBB; alpha is ignored).
double Luminance(uint32_t argb);

// The contrast of the most distant pixel in the box [left, right) x [top,
// bottom) against the box's commonest colour.
double TextContrast(const Screenshot& shot, int left, int top, int right, int bottom);

// A text window the player sees: shown up the tree, with a label, not faded
// out (a found entry of the find list fades on purpose), its rectangle on
// the screen clipped by its ancestors.
struct ShownText {
  std::string name;
  std::string label;
  TRect rect;
  uint32_t colour = 0;  // 0xAARRGGBB, the window's alpha in its alpha
};
std::vector<ShownText> ShownTexts(const TWindow& root);

// The contrast of a text of this colour (drawn over the backdrop at its
// alpha) against the median-luminance pixel of its box that is not its own
// colour; kCovered when fewer than kShownPixels pixels show that colour at
// all, as where something drawn later lies over the text.
inline constexpr double kCovered = -1;
inline constexpr int kShownPixels = 4;
double TextOverBackdrop(const Screenshot& shot, const TRect& box, uint32_t colour);

// Every shown text below root reads at `ratio` at least in the shot (taken
// at the screen's own size), but for texts covered there; the failure names
// each one that does not, with its ratio. At least one text must be shown.
// laidOver: beginnings of the names of texts that the game draws its own
// pieces over on purpose (a place's number under the part laid on it),
// where a piece's own picture would pass for the text.
::testing::AssertionResult TextsRead(const Screenshot& shot, const TWindow& root, double ratio = 4.5,
                                     const std::vector<std::string>& laidOver = {});
