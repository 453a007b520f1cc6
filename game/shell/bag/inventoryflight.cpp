// The inventory's flights: a found item's big picture flies from the scene to
// the zoom point, grows to full size and shrinks back, then flies into the bag
// and fades over the last fifth of the way; a held item flies straight back
// to its place.
#include <cmath>

#include "game/shell/bag/inventory.h"

namespace {

constexpr float kFlightSpeed = 0.03f;  // of the path per step of 20 ms: 34 steps
constexpr float kFadeFrom = 0.8f;      // of the path into the bag
constexpr float kFadeSpeed = -0.05f;
constexpr float kZoomSpeed = 0.03f;    // scale per drawn frame
constexpr float kFlyingScale = 0.5f;

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

// Keeps the scaled picture's middle where the half-size picture's was.
void KeepCentredOnZoomPoint(C_PictureEntity& picture) {
  const TRect rect = picture.GetRect();
  const float w = static_cast<float>(rect.GetWidth()), h = static_cast<float>(rect.GetHeight());
  const float s = picture.GetScale();
  picture.SetPosition(TVec2(kInventoryZoomX - (w * s - w * kFlyingScale) / 2,
                            kInventoryZoomY - (h * s - h * kFlyingScale) / 2));
}

}  // namespace

void C_Inventory::StartFlight(const C_Entity* entity, int32_t index) {
  InventorySlot* slot = nullptr;
  TVec2 start;
  if (entity) {
    slot = GetSlot(entity->GetCode());
    if (!slot) return;
    start = entity->GetPosition();
    LoadPictures(*slot);
    slot->button.SetPosition(start).SetHidden(true);
    slot->flyingPicture.SetPosition(start).SetScale(kFlyingScale).SetHidden(false);
  } else {
    slot = GetSlot(index);
    if (!slot) return;
    start = slot->button.GetPosition();
    // A held item keeps its place in the list while it flies back: the bag's
    // order is the player's, and a refused use must not change it.
    if (slot->held) slot->flightState = kFlightToBag;
  }

  int32_t tx = kInventoryBagX, ty = kInventoryBagY;
  if (slot->flightState == kFlightNone) {
    tx = kInventoryZoomX;
    ty = kInventoryZoomY;
    slot->flightState = kFlightToZoom;
  } else {
    slot->flightState = kFlightToBag;
  }
  // Flying left the curve rises 30 pixels above both ends, otherwise 60.
  const float sx = start.x, sy = start.y;
  TPoint first, second;
  if (sx > static_cast<float>(tx)) {
    const int32_t o = Trunc((sx - static_cast<float>(tx)) / 4);
    first = TPoint(Trunc(sx - static_cast<float>(o)), Trunc(sy - 30));
    second = TPoint(tx - o, ty - 30);
  } else {
    const int32_t o = Trunc((static_cast<float>(tx) - sx) / 4);
    first = TPoint(Trunc(sx + static_cast<float>(o)), Trunc(sy - 60));
    second = TPoint(tx - o, ty - 60);
  }
  slot->flightPath.Set(Trunc(sx), Trunc(sy), tx, ty, first.x, first.y, second.x, second.y, kFlightSpeed);
  slot->held = false;
}

int32_t C_Inventory::Update(bool show, uint32_t now) {
  int32_t result = kBarIdle;
  for (int32_t i = 0; i < kInventoryItemCount; ++i) {
    InventorySlot& slot = mSlots[i];
    if (slot.button.IsHidden() && slot.flyingPicture.IsHidden()) continue;
    TPoint at;
    bool ended = false;
    const bool flying = slot.flightState != kFlightNone;
    if (flying) ended = slot.flightPath.Step(&at, now);

    if (slot.flightState == kFlightToBag && slot.flightPath.GetProgress() > kFadeFrom &&
        slot.button.GetAlphaSpeed() == 0) {
      slot.button.SetAlphaSpeed(kFadeSpeed);
      slot.flyingPicture.SetAlphaSpeed(kFadeSpeed);
      result = kBarBagOpens;
    }

    if (ended && slot.flightState == kFlightToZoom) {
      slot.zoomBackground.SetHidden(false);
      C_PictureEntity& picture = slot.flyingPicture;
      const float s = picture.GetScale(), v = picture.GetScaleSpeed();
      if (v == 0) {
        slot.button.SetScaleSpeed(kZoomSpeed);
        picture.SetScaleSpeed(kZoomSpeed);
      } else if (v > 0) {
        KeepCentredOnZoomPoint(picture);
        if (s >= 1) {
          slot.button.SetScaleSpeed(-kZoomSpeed);
          picture.SetScaleSpeed(-kZoomSpeed);
        }
      } else {
        KeepCentredOnZoomPoint(picture);
        if (s <= kFlyingScale) {
          slot.button.SetScale(1).SetScaleSpeed(0);
          picture.SetScale(kFlyingScale).SetScaleSpeed(0);
          StartFlight(nullptr, i);
          slot.zoomBackground.SetHidden(true);
        }
      }
    } else if (ended && slot.flightState == kFlightToBag) {
      slot.flightState = kFlightNone;
      if (!show) slot.button.SetHidden(true);
      slot.flyingPicture.SetHidden(true);
      slot.button.SetAlphaSpeed(0).SetAlpha(1);
      slot.flyingPicture.SetAlphaSpeed(0).SetAlpha(1);
      Land(i);
      ShowPage(show);
      result = kBarItemLanded;
    } else if (flying && !ended) {
      const TVec2 point(static_cast<float>(at.x), static_cast<float>(at.y));
      slot.button.SetPosition(point);
      slot.flyingPicture.SetPosition(point);
    }

    slot.zoomBackground.Step(now);
    slot.button.Step(now);
    slot.flyingPicture.Step(now);
  }
  return result;
}

void C_Inventory::Draw(uint32_t now) {
  for (InventorySlot& slot : mSlots) {
    if (slot.button.IsHidden() && slot.flyingPicture.IsHidden()) continue;
    slot.zoomBackground.Draw(now);
    slot.button.Draw(now);
    slot.flyingPicture.Draw(now);
  }
}

void C_Inventory::FinishFlights(bool show) {
  for (int32_t i = 0; i < kInventoryItemCount; ++i) {
    InventorySlot& slot = mSlots[i];
    if (slot.flightState == kFlightNone) continue;
    slot.zoomBackground.SetHidden(true);
    slot.flyingPicture.SetAlphaSpeed(0).SetAlpha(1).SetScaleSpeed(0).SetScale(1).SetHidden(true);
    slot.flightState = kFlightNone;
    slot.button.SetAlphaSpeed(0).SetAlpha(1).SetScaleSpeed(0).SetScale(1);
    if (show) slot.button.SetHidden(false);
    Land(i);
  }
  ReturnHeldItems();
  // Landed buttons shown above belong on the current page only.
  ShowPage(show);
}

void C_Inventory::Land(int32_t index) {
  // A found item joins the list; one flown back is in it already.
  if (IsCarried(index))
    Layout();
  else
    AddItem(index);
}

void C_Inventory::ReturnHeldItems() {
  // Each back in its own place, which it kept while held.
  for (InventorySlot& slot : mSlots) slot.held = false;
  Layout();
}
