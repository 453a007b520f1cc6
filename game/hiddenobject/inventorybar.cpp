// Until the bar has its slots and flights, a found item is carried at once
// and nothing is ever in flight or held.
#include "game/hiddenobject/inventorybar.h"

#include "game/content/tables.h"
#include "game/shell/entity.h"
#include "game/shell/inventory.h"

namespace hobar {

namespace {

constexpr int32_t kItemsPerPage = 8;

int32_t PageCount(const C_Inventory& bar) {
  // Rounds up: 8 items give (8 + 7) / 8 = 1 page, 9 give 2 and an empty bar gives 0.
  return (static_cast<int32_t>(bar.GetCarried().size()) + kItemsPerPage - 1) / kItemsPerPage;
}

}  // namespace

void FinishFlights(C_Inventory&, bool) {}
bool IsBusy(const C_Inventory&) { return false; }
bool IsEmptyAndIdle(const C_Inventory& bar) { return bar.GetCarried().empty(); }
void ShowPage(C_Inventory&, bool) {}
int32_t Update(C_Inventory&, bool, uint32_t) { return -1; }

// The entity's code goes into the carried list at once; a null entity adds nothing.
void StartFlight(C_Inventory& bar, const C_Entity* entity, int32_t, bool) {
  if (entity) bar.AddItem(entity->GetCode());
}

void ReturnHeldItems(C_Inventory&) {}
int32_t GetHeldItem(const C_Inventory&) { return -1; }

// The index is a row of the item table, not a position on the bar; outside the table the group is
// -1.
int32_t GetItemGroup(const C_Inventory&, int32_t index) {
  return index >= 0 && index < kInventoryItemCount ? gInventoryItems[index].group : -1;
}

void SetHeldAtBarPosition(C_Inventory&, int32_t, bool) {}
void SetButtonStateAtBarPosition(C_Inventory&, int32_t, int32_t) {}
void SetAllButtonStates(C_Inventory&, int32_t) {}
bool MoveHeldItemTo(C_Inventory&, const TPoint&) { return false; }

TString GetItemIdAtBarPosition(const C_Inventory& bar, int32_t position) {
  if (position < 0 || position >= kItemsPerPage) return TString();
  // The position counts within the shown page: position 3 on page 1 is carried entry 3 + 1 * 8 =
  // 11.
  const size_t at = static_cast<size_t>(position + bar.GetPage() * kItemsPerPage);
  // The last page may be only partly filled, so a valid position can still hold no item.
  if (at >= bar.GetCarried().size()) return TString();
  const int32_t item = bar.GetCarried()[at];
  return item >= 0 && item < kInventoryItemCount ? TString(gInventoryItems[item].itemId) : TString();
}

bool CanPagePrev(const C_Inventory& bar) { return bar.GetPage() > 0; }
// Pages count from 0: with 9 items page 0 has a next (1 < 2) and page 1 has none (2 < 2 fails).
bool CanPageNext(const C_Inventory& bar) { return bar.GetPage() + 1 < PageCount(bar); }
void PagePrev(C_Inventory& bar) {
  if (CanPagePrev(bar)) bar.SetPage(bar.GetPage() - 1);
}
void PageNext(C_Inventory& bar) {
  if (CanPageNext(bar)) bar.SetPage(bar.GetPage() + 1);
}

}  // namespace hobar
