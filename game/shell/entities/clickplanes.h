#pragma once
// The click planes: every clickable picture has a mask file (one byte per
// picture pixel, non-zero inside its shape) that is read into one shared
// store, the MaskArena. Screens paint the masks of their entity lists into
// two 800 x 600 byte planes, writing list position + 1 under each shape; a
// click reads the plane at the pointer. The hotspot plane holds the hotspots
// of a hidden-object scene, the click plane everything else.
//
// Refused, each with a log line: a mask whose size is not its picture's width
// x height, a mask that does not fit the rest of the arena, and a list of
// more than 255 entities (its values would not fit a byte).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/mathtypes.h"
#include "game/shell/entities/entity.h"

constexpr int kPlaneWidth = 800;
constexpr int kPlaneHeight = 600;
constexpr int kPlaneBytes = kPlaneWidth * kPlaneHeight;
constexpr int kMaskArenaBytes = 960000;
constexpr int kMaxPaintedEntities = 255;

// One 800 x 600 plane of bytes, row by row.
class ClickIdPlane {
 public:
  void Clear();
  // 0 outside the plane.
  uint8_t Get(const TPoint& point) const;
  bool Contains(uint8_t value) const;
  // Writes value under every non-zero pixel of the entity's mask laid at its
  // position (truncated), mirrored by the flip mode when mirror is set; pixels
  // outside the plane are not written. False without a loaded mask.
  bool Paint(const C_Entity& entity, uint8_t value, bool mirror);
  // Whether every shape pixel of the entity lies on plane pixels holding value.
  bool Covers(const C_Entity& entity, uint8_t value) const;

 private:
  uint8_t mBytes[kPlaneBytes] = {};
};

// The store masks are read into; forgotten all at once.
class MaskArena {
 public:
  // Reads the mask file of the entity's picture ("<picture>_mask.raw") into
  // the arena. The entity has no mask when the file is missing or refused.
  // A mask read since the last reset is not read again: a screen opened
  // twice, or two entities of one picture, share it.
  bool Load(C_Entity& entity);
  // Forgets every mask: masks loaded before no longer count as loaded.
  void Reset();
  // The mask's bytes (width x height), or null when it is not loaded (any more).
  const uint8_t* Bytes(const C_MaskRef& mask) const;
  int32_t GetFill() const { return mFill; }

 private:
  uint8_t mBytes[kMaskArenaBytes] = {};
  int32_t mFill = 0;
  uint32_t mGeneration = 1;
  std::vector<std::pair<std::string, C_MaskRef>> mLoaded;  // by mask file, this generation
};

MaskArena& GetMaskArena();
ClickIdPlane& GetClickPlane();
ClickIdPlane& GetHotspotPlane();

// Loading.
bool LoadEntityMask(C_Entity& entity);
template <typename Entity>
bool LoadEntityMasks(std::vector<Entity>& entities) {
  for (Entity& entity : entities) LoadEntityMask(entity);
  return true;
}
template <typename Entity>
bool LoadPictureMasks(std::vector<Entity>& pictures) { return LoadEntityMasks(pictures); }

// Painting a list: element i paints i + 1. skipHidden and skipDisabled leave
// those entities out; mirror lays masks mirrored by their flip mode (an
// entity with a flip mode outside 0-3 is then not painted). False for a list
// of more than 255 entities, which paints nothing.
bool PaintEntityList(ClickIdPlane& plane, const C_Entity* const* entities, size_t count, bool skipHidden,
                     bool skipDisabled, bool mirror);
template <typename Entity>
bool PaintEntities(ClickIdPlane& plane, const std::vector<Entity>& entities, bool skipHidden, bool skipDisabled,
                   bool mirror) {
  std::vector<const C_Entity*> list;
  list.reserve(entities.size());
  for (const Entity& entity : entities) list.push_back(&entity);
  return PaintEntityList(plane, list.data(), list.size(), skipHidden, skipDisabled, mirror);
}
// Hidden-object hotspots into the hotspot plane, leaving out hidden and disabled ones.
template <typename Entity>
bool PaintHotspotPlane(const std::vector<Entity>& pictures) {
  return PaintEntities(GetHotspotPlane(), pictures, true, true, false);
}
// Pictures into the click plane, hidden and disabled ones too.
template <typename Entity>
bool PaintPictureMasks(const std::vector<Entity>& pictures) {
  return PaintEntities(GetClickPlane(), pictures, false, false, false);
}
// One entity into the click plane, with its id (low byte) as the value.
bool PaintEntityMask(const C_Entity& entity);

// Queries and clearing.
uint8_t GetClickId(const TPoint& point);
uint8_t GetHotspotClickId(const TPoint& point);
bool IsClickIdPainted(int32_t id);
bool IsMaskOnClickId(const C_Entity& entity, int32_t id);
// resetArena also forgets every loaded mask.
void ClearClickPlane(bool resetArena);
void ClearHotspotPlane();
