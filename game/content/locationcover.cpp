#include "game/content/locationcover.h"

#include <algorithm>
#include <map>
#include <span>

#include "game/content/names/contentnames.h"

namespace {

// The scene a player looks at: the game area above the bottom strip.
constexpr int32_t kSceneWidth = 800, kSceneBottom = kSceneStripTop;

std::string Where(const LocationVisit& visit, size_t row) {
  return "gHOElements_" + std::string(visit.location) + std::to_string(visit.visit) + " row " + std::to_string(row);
}

// The objects a player looks for: findable items and gems.
bool IsObject(const SceneElement& row) {
  return (row.kind == kElemItem && row.interactive) || row.kind == kElemGem;
}

bool IsItemList(const SceneElement& row) { return row.kind == kElemItem || row.kind == kElemGem; }

// A hotspot whose picture shows its words: a player reads it to know what to do there.
bool IsNamedHotspot(const SceneElement& row) {
  return (row.kind == kElemHotspot || row.kind == kElemHotspotState) && *row.name;
}

// The pixels of the mask laid at the row's point that the effect keeps covering.
size_t UnderEffect(const SceneElement& row, const ClickMask& mine, const ClickMask& effect) {
  size_t burnt = 0;
  for (int32_t y = 0; y < mine.height; ++y)
    for (int32_t x = 0; x < mine.width; ++x) {
      const int32_t sx = row.pos.x + x, sy = row.pos.y + y;
      burnt += mine.pixels[static_cast<size_t>(y) * static_cast<size_t>(mine.width) + static_cast<size_t>(x)] &&
               sx >= 0 && sy >= 0 && sx < effect.width && sy < effect.height &&
               effect.pixels[static_cast<size_t>(sy) * static_cast<size_t>(effect.width) + static_cast<size_t>(sx)];
    }
  return burnt;
}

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

// Whether the two masks laid at their rows' points share a pixel.
bool Overlap(const SceneElement& a, const ClickMask& ma, const SceneElement& b, const ClickMask& mb) {
  const int32_t dx = b.pos.x - a.pos.x, dy = b.pos.y - a.pos.y;
  for (int32_t y = std::max(0, dy); y < std::min(ma.height, dy + mb.height); ++y)
    for (int32_t x = std::max(0, dx); x < std::min(ma.width, dx + mb.width); ++x)
      if (ma.pixels[static_cast<size_t>(y) * static_cast<size_t>(ma.width) + static_cast<size_t>(x)] &&
          mb.pixels[static_cast<size_t>(y - dy) * static_cast<size_t>(mb.width) + static_cast<size_t>(x - dx)])
        return true;
  return false;
}

struct EffectCover {
  std::string script;
  ClickMask pixels;  // over the game area
};

// The particle effects a visit runs over its items: the stage's, at the
// scene's origin, and its effect rows at their points.
std::vector<EffectCover> EffectsOf(const LocationVisit& visit, std::span<const SceneElement> rows,
                                   const EffectPixelReader& read) {
  std::vector<EffectCover> effects;
  if (!read) return effects;
  auto add = [&](const char* script, TPoint at) {
    EffectCover effect{script ? script : "", {}};
    if (!effect.script.empty() && read(effect.script, at, effect.pixels) && Usable(effect.pixels))
      effects.push_back(std::move(effect));
  };
  for (int32_t e = 0; visit.effects && e < visit.effectCount; ++e) add(visit.effects[e].script, TPoint(0, 0));
  for (const SceneElement& row : rows)
    if (row.kind == kElemEffect) add(row.picture, row.pos);
  return effects;
}

void CheckVisit(const LocationTableSet& set, const LocationVisit& visit, const RowPixelReader& read,
                const EffectPixelReader& readEffect, const RowPixelReader& readWords, std::vector<std::string>& out) {
  const std::span<const SceneElement> rows(visit.elements, static_cast<size_t>(visit.elementCount));
  std::map<size_t, ClickMask> pixels;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (!IsItemList(rows[r]) && !IsDrawnOverItems(rows[r])) continue;
    ClickMask mask;
    if (read(rows[r], mask) && Usable(mask)) pixels[r] = std::move(mask);
  }
  const std::vector<EffectCover> effects = EffectsOf(visit, rows, readEffect);
  // A hotspot's words read clear of the sprays that keep playing over the scene.
  for (size_t r = 0; readWords && r < rows.size(); ++r) {
    ClickMask mine;
    if (!IsNamedHotspot(rows[r]) || !readWords(rows[r], mine) || !Usable(mine)) continue;
    const size_t total = static_cast<size_t>(std::count_if(mine.pixels.begin(), mine.pixels.end(), [](uint8_t p) { return p; }));
    for (const EffectCover& effect : effects)
      if (const size_t burnt = UnderEffect(rows[r], mine, effect.pixels))
        out.push_back("[cover] " + Where(visit, r) + " (" + rows[r].name + "): " + std::to_string(burnt) + " of the " +
                      std::to_string(total) + " pixels of its words lie under " + effect.script);
  }
  for (size_t o = 0; o < rows.size(); ++o) {
    const SceneElement& object = rows[o];
    if (!IsObject(object) || !pixels.count(o)) continue;
    const ClickMask& mine = pixels[o];
    const size_t total = static_cast<size_t>(std::count_if(mine.pixels.begin(), mine.pixels.end(), [](uint8_t p) { return p; }));
    // Cut off at the scene's edge or under the strip.
    size_t outside = 0;
    for (int32_t y = 0; y < mine.height; ++y)
      for (int32_t x = 0; x < mine.width; ++x) {
        const int32_t sx = object.pos.x + x, sy = object.pos.y + y;
        outside += mine.pixels[static_cast<size_t>(y) * static_cast<size_t>(mine.width) + static_cast<size_t>(x)] &&
                   (sx < 0 || sy < 0 || sx >= kSceneWidth || sy >= kSceneBottom);
      }
    if (outside)
      out.push_back("[cover] " + Where(visit, o) + " (" + (*object.name ? object.name : "unnamed") + "): " +
                    std::to_string(outside) + " of its " + std::to_string(total) + " pixels lie outside the scene");
    // Flames and sprays drawn over the items, where they keep burning; not
    // over what the story brings out in a fire when an item is used there
    // (a torch lit in it).
    bool litInPlace = false;
    for (const auto& [r, theirs] : pixels)
      litInPlace = litInPlace || (!object.visibleAtStart && TakesItem(set, rows[r]) && Overlap(object, mine, rows[r], theirs));
    for (const EffectCover& effect : litInPlace ? std::vector<EffectCover>() : effects) {
      const size_t burnt = UnderEffect(object, mine, effect.pixels);
      if (burnt)
        out.push_back("[cover] " + Where(visit, o) + " (" + (*object.name ? object.name : "unnamed") + "): " +
                      std::to_string(burnt) + " of its " + std::to_string(total) + " pixels lie under " + effect.script);
    }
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
    const size_t under = static_cast<size_t>(std::count(hidden.begin(), hidden.end(), 1));
    std::string list;
    for (size_t r : over) list += (list.empty() ? " " : ", ") + std::to_string(r);
    out.push_back("[cover] " + Where(visit, o) + " (" + (*object.name ? object.name : "unnamed") + "): " +
                  std::to_string(under) + " of its " + std::to_string(total) + " pixels lie under rows" + list +
                  " drawn over it");
  }
}

}  // namespace

std::vector<std::string> CheckObjectsUncovered(const LocationTableSet& set, const RowPixelReader& read,
                                               const EffectPixelReader& effects, const RowPixelReader& words) {
  std::vector<std::string> out;
  for (const LocationVisit& visit : set.visits)
    if (visit.elements && visit.elementCount > 0) CheckVisit(set, visit, read, effects, words, out);
  return out;
}
