#pragma once
// Where a bot takes hold of an entity: a point of its picture where the
// click plane names it, from the picture's middle out (another entity may
// lie over some of it).
#include <optional>

#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/clickplanes.h"

inline std::optional<TPoint> GripOf(const C_ButtonEntity& entity, int32_t index) {
  const TVec2 at = entity.GetPosition();
  const int32_t w = entity.GetPictureWidth(), h = entity.GetPictureHeight();
  for (int32_t dy = 0; dy < h; ++dy)
    for (int32_t dx = 0; dx < w; ++dx) {
      const int32_t y = (h / 2 + dy) % h, x = (w / 2 + dx) % w;
      const TPoint point(static_cast<int32_t>(at.x) + x, static_cast<int32_t>(at.y) + y);
      if (GetClickId(point) == index + 1) return point;
    }
  return std::nullopt;
}
