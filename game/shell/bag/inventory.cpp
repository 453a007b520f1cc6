/*
 * Keeps the carried items as a list of table row numbers, mCarried, beside a fixed array of slots
 * indexed by the same numbers. An item's place in the list gives its page and bar position, so
 * adding or removing one moves those behind it. Layout sets only positions and ShowPage only
 * visibility; after a change of list or page, ShowPage has to run for the right buttons to appear.
 * Held and flying items keep their place in the list, but both methods leave their buttons alone.
 */
#include "game/shell/bag/inventory.h"

#include <algorithm>
#include <iterator>

#include "game/content/names/contentnames.h"
#include "game/content/tables.h"

// Slots and table rows share one index, so a table of another length must not build.
static_assert(std::size(gInventoryItems) == kInventoryItemCount);

namespace {

constexpr float kZoomBackgroundX = 425, kZoomBackgroundY = 220;
// A full turn takes about 157 draws (6.283 / 0.04).
constexpr float kZoomBackgroundTurn = 0.04f;  // radians per draw

// At rest: where BuildSlots leaves an entity.
void Rest(C_Entity& entity, int32_t id, const TString& name) {
  entity.SetPosition(TVec2(0, 0)).SetSpeedX(0).SetSpeedY(0);
  entity.SetAlpha(1).SetAlphaSpeed(0).SetScale(1).SetScaleSpeed(0);
  entity.SetId(id).SetName(name).SetHidden(true);
}

}  // namespace

bool IsInventoryItem(int32_t index) {
  // The range is tested first, so the table is not read out of bounds. An empty item id marks a
  // placeholder row.
  return index >= 0 && index < kInventoryItemCount && *gInventoryItems[index].itemId;
}

bool InventoryItemFits(int32_t index, const SceneElement& hotspot) {
  if (!IsInventoryItem(index)) return false;
  const int32_t group = gInventoryItems[index].group;
  // Group -1 means no group; without the test it would match a hotspot whose sub-code is -1. An
  // item of group 2 fits any hotspot with sub-code 2, whatever its code.
  return index == hotspot.code || (group != -1 && group == hotspot.subCode);
}

C_Inventory::C_Inventory() : mSlots(kInventoryItemCount) {
  // Clear passes itemIndex on to RemoveItem, so it must be right even before BuildSlots has run.
  for (int32_t i = 0; i < kInventoryItemCount; ++i) mSlots[i].itemIndex = i;
}

C_Inventory::~C_Inventory() { mCarried.clear(); }

void C_Inventory::BuildSlots() {
  for (int32_t i = 0; i < kInventoryItemCount; ++i) {
    const InventoryItemRecord& record = gInventoryItems[i];
    InventorySlot& slot = mSlots[i];
    // The record's index must equal its row number, because LoadPictures and Clear use it to find
    // the row and slot again.
    slot.itemIndex = record.index;
    slot.itemId = record.itemId;
    slot.group = record.group;
    slot.flightState = kFlightNone;
    slot.flightPath = C_BezierPath();
    slot.held = false;
    Rest(slot.button, record.index, slot.itemId);
    slot.button.SetState(C_ButtonEntity::kNormal);
    Rest(slot.flyingPicture, record.index, slot.itemId);
    slot.zoomBackground.SetPosition(TVec2(kZoomBackgroundX, kZoomBackgroundY));
    slot.zoomBackground.SetRotationSpeed(kZoomBackgroundTurn).SetHidden(true);
  }
  mCarried.clear();
  mPage = 0;
}

void C_Inventory::LoadPictures(InventorySlot& slot) {
  if (slot.picturesLoaded) return;
  // Set before the early return, so an empty row is not tried again.
  slot.picturesLoaded = true;
  slot.zoomBackground.SetPicturePath(kInventoryZoomBackground);
  const char* picture = gInventoryItems[slot.itemIndex].picture;
  if (!*picture) return;  // an empty row has no pictures
  const TString normal(GraphicsPicture(picture).c_str());
  slot.button.SetPictures(normal, normal + "_over", normal);
  slot.flyingPicture.SetPicturePath(TString(PictureVariant(normal.CStr(), kBigEnding).c_str()));
}

InventorySlot* C_Inventory::GetSlot(int32_t index) { return IsValidIndex(index) ? &mSlots[index] : nullptr; }

const InventorySlot* C_Inventory::GetSlot(int32_t index) const {
  return IsValidIndex(index) ? &mSlots[index] : nullptr;
}

// An item added twice takes two places but has one slot and so one button, which Layout leaves at
// the later place.
void C_Inventory::AddItem(int32_t index) {
  // An empty row would hold a place on the bar that shows and fits nothing.
  if (!IsInventoryItem(index)) return;
  LoadPictures(mSlots[index]);
  mCarried.push_back(index);
  Layout();
}

// The reset applies even when the item is not in the list. As for the page: with nine items on two
// pages, removing one leaves eight and one page, so page 1 becomes 0.
void C_Inventory::RemoveItem(int32_t index, bool reset) {
  if (!IsValidIndex(index)) return;
  if (reset) {
    InventorySlot& slot = mSlots[index];
    slot.held = false;
    slot.flightState = kFlightNone;
    slot.button.SetHidden(true);
  }
  auto at = std::find(mCarried.begin(), mCarried.end(), index);
  if (at != mCarried.end()) mCarried.erase(at);
  // A page left without items would show an empty bar with nothing to page to.
  mPage = std::clamp(mPage, 0, std::max(PageCount() - 1, 0));
  Layout();
}

void C_Inventory::Clear() {
  // Walks the slots, not mCarried, which RemoveItem erases from. This also resets items in flight
  // that are not in the list.
  for (const InventorySlot& slot : mSlots) RemoveItem(slot.itemIndex, true);
}

int32_t C_Inventory::PageCount() const {
  // Rounds up: 0 items give 0 pages, 8 give 1, 9 give 2.
  return (static_cast<int32_t>(mCarried.size()) + kInventoryPageSize - 1) / kInventoryPageSize;
}

void C_Inventory::Layout() {
  for (size_t p = 0; p < mCarried.size(); ++p) {
    const int32_t index = mCarried[p];
    if (!IsValidIndex(index) || IsAway(mSlots[index])) continue;
    // Each page uses the same eight places: list place 10 lands on bar position 2, as place 2
    // does. ShowPage keeps them from showing together.
    const float x = kInventoryBarX + static_cast<float>(p % kInventoryPageSize) * kInventoryBarSpacing;
    mSlots[index].button.SetPosition(TVec2(x, kInventoryBarY));
  }
}

void C_Inventory::ShowPage(bool show) {
  // Page 1 starts at list place 8 and shows places 8 to 15.
  const size_t first = static_cast<size_t>(mPage) * kInventoryPageSize;
  for (size_t p = 0; p < mCarried.size(); ++p) {
    const int32_t index = mCarried[p];
    if (!IsValidIndex(index) || IsAway(mSlots[index])) continue;
    const bool onPage = p >= first && p < first + kInventoryPageSize;
    mSlots[index].button.SetHidden(!onPage || !show);
  }
}

bool C_Inventory::CanPageNext() const { return mPage + 1 < PageCount(); }

void C_Inventory::PagePrev() {
  if (CanPagePrev()) --mPage;
}

void C_Inventory::PageNext() {
  if (CanPageNext()) ++mPage;
}

int32_t C_Inventory::ItemAtBarPosition(int32_t position) const {
  // SetPage takes any number, so a negative page is refused before the cast to size_t would make
  // it huge.
  if (position < 0 || position >= kInventoryPageSize || mPage < 0) return -1;
  const size_t at = static_cast<size_t>(mPage) * kInventoryPageSize + static_cast<size_t>(position);
  if (at >= mCarried.size()) return -1;
  // The place of an item flying back is empty until it lands.
  const InventorySlot* slot = GetSlot(mCarried[at]);
  return slot && slot->flightState != kFlightNone ? -1 : mCarried[at];
}

InventorySlot* C_Inventory::SlotAtBarPosition(int32_t position) { return GetSlot(ItemAtBarPosition(position)); }

TString C_Inventory::GetItemIdAtBarPosition(int32_t position) const {
  const InventorySlot* slot = GetSlot(ItemAtBarPosition(position));
  return slot ? slot->itemId : TString();
}

// Other held flags stay set, and GetHeldItem reports the first in list order, so put one item back
// before picking up another.
void C_Inventory::SetHeldAtBarPosition(int32_t position, bool held) {
  if (InventorySlot* slot = SlotAtBarPosition(position)) slot->held = held;
}

void C_Inventory::SetButtonStateAtBarPosition(int32_t position, int32_t state) {
  if (InventorySlot* slot = SlotAtBarPosition(position)) slot->button.SetState(state);
}

void C_Inventory::SetAllButtonStates(int32_t state) {
  for (int32_t index : mCarried)
    if (InventorySlot* slot = GetSlot(index)) slot->button.SetState(state);
}

int32_t C_Inventory::GetHeldItem() const {
  for (int32_t index : mCarried)
    if (const InventorySlot* slot = GetSlot(index); slot && slot->held) return index;
  return -1;
}

bool C_Inventory::MoveHeldItemTo(const TPoint& point) {
  // With nothing held the index is -1, for which GetSlot returns null.
  InventorySlot* slot = GetSlot(GetHeldItem());
  if (!slot) return false;
  slot->button.SetPosition(TVec2(static_cast<float>(point.x - 10), static_cast<float>(point.y + 20)));
  return true;
}

bool C_Inventory::IsCarried(int32_t index) const {
  return std::find(mCarried.begin(), mCarried.end(), index) != mCarried.end();
}

// Checks every slot and not just mCarried, as a found item can be in flight before it joins the
// list.
bool C_Inventory::IsBusy() const {
  return std::any_of(mSlots.begin(), mSlots.end(),
                     [](const InventorySlot& slot) { return slot.flightState != kFlightNone || slot.held; });
}
