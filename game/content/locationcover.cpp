#include "game/content/locationcover.h"

#include <algorithm>
#include <map>
#include <span>

namespace {

std::string Where(const LocationVisit& visit, size_t row) {
  return "gHOElements_" + std::string(visit.location) + std::to_string(visit.visit) + " row " + std::to_string(row);
}

// The objects a player looks for: findable items and gems.
bool IsObject(const SceneElement& row) {
  return (row.kind == kElemItem && row.interactive) || row.kind == kElemGem;
}

bool IsItemList(const SceneElement& row) { return row.kind == kElemItem || row.kind == kElemGem; }

// Whether the scene draws the row after every item: it lies over the objects.
bool IsDrawnOverItems(const SceneElement& row) {
  switch (row.kind) {
    case kElemHotspot:
    case kElemHotspotState:
    case kElemOverlay:
    case kElemAnim:
    case kElemAnimPath:
    case kElemFlame: return true;
    default: return false;
  }
}

bool TakesItem(const LocationTableSet& set, const SceneElement& row) {
  return row.kind == kElemHotspot && row.code >= 0 && static_cast<size_t>(row.code) < set.inventory.size();
}

// Whether the two may show at once (see the header's rules).
bool MayShowTogether(const LocationTableSet& set, const SceneElement& object, const SceneElement& over) {
  if (object.visibleAtStart) return true;
  const bool hotspot = over.kind == kElemHotspot || over.kind == kElemHotspotState;
  return !(hotspot && over.visibleAtStart) && !TakesItem(set, over);
}

bool Usable(const ClickMask& mask) {
  return mask.width > 0 && mask.height > 0 &&
         mask.pixels.size() == static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height);
}

void CheckVisit(const LocationTableSet& set, const LocationVisit& visit, const RowPixelReader& read,
                std::vector<std::string>& out) {
  const std::span<const SceneElement> rows(visit.elements, static_cast<size_t>(visit.elementCount));
  std::map<size_t, ClickMask> pixels;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!IsItemList(rows[r]) && !IsDrawnOverItems(rows[r])) continue;
    ClickMask mask;
    if (read(rows[r], mask) && Usable(mask)) pixels[r] = std::move(mask);
  }
  for (size_t o = 0; o < rows.size(); ++o) {
    const SceneElement& object = rows[o];
    if (!IsObject(object) || !pixels.count(o)) continue;
    const ClickMask& mine = pixels[o];
    std::vector<uint8_t> hidden(mine.pixels.size(), 0);
    std::vector<size_t> over;
    for (const auto& [r, theirs] : pixels) {
      const SceneElement& row = rows[r];
      const bool later = IsDrawnOverItems(row) || (IsItemList(row) && r > o);
      if (!later || !MayShowTogether(set, object, row)) continue;
      bool any = false;
      const int32_t dx = row.pos.x - object.pos.x, dy = row.pos.y - object.pos.y;
      for (int32_t y = std::max(0, dy); y < std::min(mine.height, dy + theirs.height); ++y)
        for (int32_t x = std::max(0, dx); x < std::min(mine.width, dx + theirs.width); ++x) {
          const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mine.width) + static_cast<size_t>(x);
          const size_t there =
              static_cast<size_t>(y - dy) * static_cast<size_t>(theirs.width) + static_cast<size_t>(x - dx);
          if (mine.pixels[at] && theirs.pixels[there]) {
            hidden[at] = 1;
            any = true;
          }
        }
      if (any) over.push_back(r);
    }
    if (over.empty()) continue;
    const size_t total = static_cast<size_t>(std::count_if(mine.pixels.begin(), mine.pixels.end(), [](uint8_t p) { return p; }));
    const size_t under = static_cast<size_t>(std::count(hidden.begin(), hidden.end(), 1));
    std::string list;
    for (size_t r : over) list += (list.empty() ? " " : ", ") + std::to_string(r);
    out.push_back("[cover] " + Where(visit, o) + " (" + (*object.name ? object.name : "unnamed") + "): " +
                  std::to_string(under) + " of its " + std::to_string(total) + " pixels lie under rows" + list +
                  " drawn over it");
  }
}

}  // namespace

std::vector<std::string> CheckObjectsUncovered(const LocationTableSet& set, const RowPixelReader& read) {
  std::vector<std::string> out;
  for (const LocationVisit& visit : set.visits)
    if (visit.elements && visit.elementCount > 0) CheckVisit(set, visit, read, out);
  return out;
}
