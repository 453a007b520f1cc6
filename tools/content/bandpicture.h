#pragma once
// Bands: a cord drawn along a picture's longer side, through its middle, a
// third of the shorter side thick, such as the rope laid between two beads.
// The rest of the picture stays clear.

namespace content {

// Whether the band covers the pixel (x, y) of a width x height picture.
bool BandCovers(int x, int y, int width, int height);

}  // namespace content
