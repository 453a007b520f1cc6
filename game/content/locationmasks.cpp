#include "game/content/locationmasks.h"

#include <algorithm>
#include <span>

namespace {

constexpr int32_t kPlaneWidth = 800, kPlaneHeight = 600;
// Clicks below this line land on the bottom strip, not on the scene.
constexpr int32_t kStripTop = 510;

bool IsNavigationCode(int32_t code) {
  return (code >= 1004 && code <= 1006) || (code >= 1011 && code <= 1014) || code == 1020;
}

std::string Where(const LocationVisit& visit, size_t row) {
  return "gHOElements_" + std::string(visit.location) + std::to_string(visit.visit) + " row " + std::to_string(row);
}

// The row's mask; false when it has none, or one not of its width x height.
bool ReadMask(const ClickMaskReader& read, const SceneElement& row, ClickMask& mask) {
  mask = ClickMask();
  if (!row.picture || !*row.picture || !read(row.picture, mask)) return false;
  return mask.width > 0 && mask.height > 0 &&
         mask.pixels.size() == static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height);
}

// Calls at(x, y) for every set pixel of the mask laid at the row's position
// that lies on the scene above the strip.
template <typename At>
void ForEachPixel(const SceneElement& row, const ClickMask& mask, At at) {
  for (int32_t my = 0; my < mask.height; ++my) {
    const int32_t y = row.pos.y + my;
    if (y < 0 || y >= kStripTop) continue;
    const uint8_t* line = mask.pixels.data() + static_cast<size_t>(my) * static_cast<size_t>(mask.width);
    for (int32_t mx = 0; mx < mask.width; ++mx) {
      const int32_t x = row.pos.x + mx;
      if (x >= 0 && x < kPlaneWidth && line[mx]) at(x, y);
    }
  }
}

void CheckVisit(const LocationVisit& visit, const ClickMaskReader& read, std::vector<std::string>& out) {
  const std::span<const SceneElement> rows(visit.elements, static_cast<size_t>(visit.elementCount));
  std::vector<size_t> hotspots;
  for (size_t r = 0; r < rows.size(); ++r)
    if (rows[r].kind == kElemHotspot && IsNavigationCode(rows[r].code)) hotspots.push_back(r);
  if (hotspots.empty()) return;
  // The click plane: which item row (plus one) covers each pixel; a later
  // row's mask lies over an earlier one's, as the scene paints them.
  std::vector<int32_t> plane(static_cast<size_t>(kPlaneWidth) * kPlaneHeight, 0);
  ClickMask mask;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].kind != kElemItem && rows[r].kind != kElemGem) continue;
    if (!ReadMask(read, rows[r], mask)) continue;  // an item without a mask takes no clicks
    ForEachPixel(rows[r], mask, [&](int32_t x, int32_t y) {
      plane[static_cast<size_t>(y) * kPlaneWidth + static_cast<size_t>(x)] = static_cast<int32_t>(r) + 1;
    });
  }
  for (size_t h : hotspots) {
    const SceneElement& hotspot = rows[h];
    if (!ReadMask(read, hotspot, mask)) {
      out.push_back("[masks] " + Where(visit, h) + ": the navigation hotspot has no usable click mask");
      continue;
    }
    int32_t pixels = 0, free = 0;
    std::vector<size_t> covering;
    ForEachPixel(hotspot, mask, [&](int32_t x, int32_t y) {
      ++pixels;
      const int32_t item = plane[static_cast<size_t>(y) * kPlaneWidth + static_cast<size_t>(x)];
      if (!item) {
        ++free;
      } else if (std::find(covering.begin(), covering.end(), static_cast<size_t>(item - 1)) == covering.end()) {
        covering.push_back(static_cast<size_t>(item - 1));
      }
    });
    if (free >= kMinFreeHotspotPixels) continue;
    std::string rowsThere;
    std::sort(covering.begin(), covering.end());
    for (size_t r : covering) rowsThere += (rowsThere.empty() ? " " : ", ") + std::to_string(r);
    out.push_back("[masks] " + Where(visit, h) + ": " + std::to_string(free) + " of its " + std::to_string(pixels) +
                  " pixels free of item masks, fewer than " + std::to_string(kMinFreeHotspotPixels) +
                  (rowsThere.empty() ? std::string() : "; covered by rows" + rowsThere));
  }
}

}  // namespace

std::vector<std::string> CheckNavigationHotspotsFree(const LocationTableSet& set, const ClickMaskReader& read) {
  std::vector<std::string> out;
  for (const LocationVisit& visit : set.visits)
    if (visit.elements && visit.elementCount > 0) CheckVisit(visit, read, out);
  return out;
}
