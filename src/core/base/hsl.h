#pragma once
#include "core/base/mathtypes.h"

// Hue, saturation, lightness and alpha in 0..1 to a float colour.
TColor HslToRgb(float hue, float saturation, float lightness, float alpha);
