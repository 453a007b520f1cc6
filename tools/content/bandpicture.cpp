#include "bandpicture.h"

#include <cmath>

namespace content {

bool BandCovers(int x, int y, int width, int height) {
  // Across the band: its distance from the middle line, in pixel centres.
  const bool along = width >= height;
  const double across = along ? y + 0.5 - height / 2.0 : x + 0.5 - width / 2.0;
  const double thickness = (along ? height : width) / 3.0;
  return std::fabs(across) <= thickness / 2.0;
}

}  // namespace content
