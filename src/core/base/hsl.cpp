/*
 * Computes each channel from one piecewise ramp between p and q, sampled a third of the hue circle
 * apart.
 */
#include "core/base/hsl.h"

namespace {

float Channel(float p, float q, float t) {
  if (t > 1.0f) t -= 1.0f;
  if (t < 0.0f) t += 1.0f;
  if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3.0f) return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
  return p;
}

}  // namespace

TColor HslToRgb(float hue, float saturation, float lightness, float alpha) {
  // Hue 0, saturation 1, lightness 0.5 give q 1, p 0: red.
  float q = lightness < 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
  float p = 2.0f * lightness - q;
  return {Channel(p, q, hue + 1.0f / 3.0f), Channel(p, q, hue), Channel(p, q, hue - 1.0f / 3.0f), alpha};
}
