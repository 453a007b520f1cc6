/*
 * Finds which entity lies under a point by keeping a byte of id for each pixel of a plane. Masks
 * are loaded from files into one shared arena, and entities hold only references into it. Painting
 * an entity writes its id wherever its mask is set, and a lookup reads the byte back. Masks must
 * be loaded before painting, and loaded again after the arena is reset.
 */
#include "game/shell/entities/clickplanes.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/base/log.h"
#include "core/files/file.h"
#include "game/content/names/contentnames.h"

namespace {

struct Planes {
  MaskArena arena;
  ClickIdPlane click;
  ClickIdPlane hotspot;
};

// The arena and both planes are created together on first use and live as long as the process.
Planes& GetPlanes() {
  static const std::unique_ptr<Planes> planes = std::make_unique<Planes>();
  return *planes;
}

bool OnPlane(int32_t x, int32_t y) { return x >= 0 && x < kPlaneWidth && y >= 0 && y < kPlaneHeight; }

}  // namespace

MaskArena& GetMaskArena() { return GetPlanes().arena; }
ClickIdPlane& GetClickPlane() { return GetPlanes().click; }
ClickIdPlane& GetHotspotPlane() { return GetPlanes().hotspot; }

void ClickIdPlane::Clear() { std::memset(mBytes, 0, sizeof mBytes); }

// A point off the plane answers 0, the same as an unpainted pixel, so 0 cannot tell an entity
// apart.
uint8_t ClickIdPlane::Get(const TPoint& point) const {
  return OnPlane(point.x, point.y) ? mBytes[point.y * kPlaneWidth + point.x] : 0;
}

bool ClickIdPlane::Contains(uint8_t value) const {
  return std::find(std::begin(mBytes), std::end(mBytes), value) != std::end(mBytes);
}

// Later paints overwrite earlier ones, so the last entity painted wins where masks overlap. True
// means the mask was usable, even if no pixel of it fell on the plane.
bool ClickIdPlane::Paint(const C_Entity& entity, uint8_t value, bool mirror) {
  const C_MaskRef& mask = entity.GetMask();
  const uint8_t* bytes = GetMaskArena().Bytes(mask);
  if (!bytes) return false;
  const int32_t flip = mirror ? entity.GetFlipMode() : 0;
  if (flip < 0 || flip > 3) return false;
  const int32_t x = static_cast<int32_t>(entity.GetPosition().x), y = static_cast<int32_t>(entity.GetPosition().y);
  const int32_t w = mask.width, h = mask.height;
  const bool mirrorX = flip == 2 || flip == 3, mirrorY = flip == 1 || flip == 2;
  // Only the mask's columns that land on the plane are walked: a repaint
  // walks every item's mask.
  const int32_t first = std::max(0, mirrorX ? x + w - kPlaneWidth : -x);
  // Unmirrored, column c lands at x + c; mirrored, at x + w - 1 - c. With x = -5 and w = 20 the
  // plain walk starts at column 5, while the mirrored one ends before column 15, as column 14
  // lands on pixel 0.
  const int32_t last = std::min(w, mirrorX ? x + w : kPlaneWidth - x);
  // The source pointer advances in the loop header so that rows skipped by continue still move it
  // on.
  for (int32_t r = 0; r < h; ++r, bytes += w) {
    const int32_t py = y + (mirrorY ? h - 1 - r : r);
    if (py < 0 || py >= kPlaneHeight) continue;
    uint8_t* row = mBytes + py * kPlaneWidth;
    for (int32_t c = first; c < last; ++c)
      if (bytes[c]) row[x + (mirrorX ? w - 1 - c : c)] = value;
  }
  return true;
}

// True when every set pixel of the mask lies on the plane and holds the value. The mask is
// compared unmirrored.
bool ClickIdPlane::Covers(const C_Entity& entity, uint8_t value) const {
  const C_MaskRef& mask = entity.GetMask();
  const uint8_t* bytes = GetMaskArena().Bytes(mask);
  if (!bytes) return false;
  const int32_t x = static_cast<int32_t>(entity.GetPosition().x), y = static_cast<int32_t>(entity.GetPosition().y);
  for (int32_t r = 0; r < mask.height; ++r)
    for (int32_t c = 0; c < mask.width; ++c) {
      // The pointer has to advance for clear pixels too, or the rest of the mask would be read out
      // of place.
      if (!*bytes++) continue;
      if (!OnPlane(x + c, y + r) || mBytes[(y + r) * kPlaneWidth + x + c] != value) return false;
    }
  return true;
}

bool MaskArena::Load(C_Entity& entity) {
  // The old reference is dropped first, so a failed load cannot leave the mask of an earlier
  // picture.
  entity.SetMask(C_MaskRef());
  const TString name(MaskFile(entity.GetPicturePath().View()));
  const int32_t width = entity.GetPictureWidth(), height = entity.GetPictureHeight();
  // Entities with the same mask file and size share one range of the arena, so repeats cost no
  // space.
  for (const auto& [file, mask] : mLoaded)
    if (file == name.View() && mask.width == width && mask.height == height) {
      entity.SetMask(mask);
      return true;
    }
  TFile* file = OpenFile(name, 0);
  if (!file) return true;  // no mask: the entity is not clickable through the planes
  const int size = file->GetSize();
  bool ok = false;
  // A mask is one byte per pixel: a 40 x 30 picture needs exactly 1200. The product is taken in 64
  // bits so that large sizes cannot overflow.
  if (width <= 0 || height <= 0 || size != static_cast<int64_t>(width) * height) {
    WriteLog("Warning: click mask %s holds %d bytes, its picture is %d x %d", name, size, width, height);
  } else if (size > kMaskArenaBytes - mFill) {
    WriteLog("Warning: click mask %s does not fit the %d bytes left for masks", name, kMaskArenaBytes - mFill);
  } else if (file->Read(mBytes + mFill, static_cast<unsigned>(size)) != static_cast<unsigned>(size)) {
    WriteLog("Warning: click mask %s cannot be read", name);
  } else {
    // The fill mark moves only after a complete read; the bytes of a failed one are overwritten by
    // the next load.
    entity.SetMask(C_MaskRef{mGeneration, mFill, width, height});
    mLoaded.emplace_back(std::string(name.View()), entity.GetMask());
    mFill += size;
    ok = true;
  }
  CloseFile(file);
  return ok;
}

// The bytes stay, but the new generation makes Bytes refuse every reference given out before. The
// list of loaded masks must go too, since it holds such references.
void MaskArena::Reset() {
  mFill = 0;
  mLoaded.clear();
  ++mGeneration;
}

const uint8_t* MaskArena::Bytes(const C_MaskRef& mask) const {
  if (mask.generation != mGeneration || mask.offset < 0 || mask.width <= 0 || mask.height <= 0) return nullptr;
  // The range must end within the filled part: at offset 1000 a 40 x 30 mask needs a fill of at
  // least 2200.
  if (static_cast<int64_t>(mask.width) * mask.height > mFill - mask.offset) return nullptr;
  return mBytes + mask.offset;
}

// Answers true whatever Load says; a mask that fails is only logged.
bool LoadEntityMask(C_Entity& entity) {
  GetMaskArena().Load(entity);
  return true;
}

bool PaintEntityList(ClickIdPlane& plane, const C_Entity* const* entities, size_t count, bool skipHidden,
                     bool skipDisabled, bool mirror) {
  if (count > static_cast<size_t>(kMaxPaintedEntities)) {
    WriteLog("Warning: %d pictures to paint into a click plane; it tells at most %d apart", static_cast<int>(count),
             kMaxPaintedEntities);
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const C_Entity& entity = *entities[i];
    if ((skipHidden && entity.IsHidden()) || (skipDisabled && entity.IsDisabled())) continue;
    // The value is the list position plus one, and skipped entities keep their number: with the
    // second of three hidden, 1 and 3 are painted.
    plane.Paint(entity, static_cast<uint8_t>(i + 1), mirror);
  }
  return true;
}

// Only the low byte of the id fits a pixel, so id 300 is painted as 44; the id queries below cut
// theirs the same way.
bool PaintEntityMask(const C_Entity& entity) {
  return GetClickPlane().Paint(entity, static_cast<uint8_t>(entity.GetId() & 0xFF), false);
}

uint8_t GetClickId(const TPoint& point) { return GetClickPlane().Get(point); }
uint8_t GetHotspotClickId(const TPoint& point) { return GetHotspotPlane().Get(point); }
bool IsClickIdPainted(int32_t id) { return GetClickPlane().Contains(static_cast<uint8_t>(id & 0xFF)); }

bool IsMaskOnClickId(const C_Entity& entity, int32_t id) {
  return GetClickPlane().Covers(entity, static_cast<uint8_t>(id & 0xFF));
}

// Resetting the arena leaves the hotspot plane readable, because planes hold painted values and
// not mask references.
void ClearClickPlane(bool resetArena) {
  GetClickPlane().Clear();
  if (resetArena) GetMaskArena().Reset();
}

void ClearHotspotPlane() { GetHotspotPlane().Clear(); }
