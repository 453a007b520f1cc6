#pragma once
// Whether a visit's navigation hotspots can be clicked. The scene opens a
// navigation board only where its click plane holds no item, and that plane
// holds the mask of every item and gem of the visit, hidden ones included;
// a hotspot lying wholly under item masks never opens its board, and a visit
// that needs the board can never be won. The check paints the item masks as
// the scene does and counts the hotspot's pixels left free above the bottom
// strip. A finding is one line, "[masks] where: what", as the validator's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/content/locationvalidator.h"

// A click mask: one byte per pixel of the picture, rows from the top; not 0
// where the pixel belongs to the picture.
struct ClickMask {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// Reads the click mask of a picture (the row's path below "graphics/");
// false when the picture has none.
using ClickMaskReader = std::function<bool(const std::string& picture, ClickMask& mask)>;

// The free pixels a hotspot needs: a spot a player can hit.
inline constexpr int32_t kMinFreeHotspotPixels = 64;

// Every navigation hotspot (codes 1004-1006, 1011-1014, 1020) of every visit
// of the set; empty when each keeps at least kMinFreeHotspotPixels free.
std::vector<std::string> CheckNavigationHotspotsFree(const LocationTableSet& set, const ClickMaskReader& read);
