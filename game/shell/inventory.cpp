/*
 * Checks item indexes against the item table and keeps the carried list, in which an index may
 * occur more than once.
 */
#include "game/shell/inventory.h"

#include <algorithm>
#include <iterator>

#include "game/content/tables.h"

// Stops the build when table and constant differ, as the range check below relies on the constant.
static_assert(std::size(gInventoryItems) == kInventoryItemCount);

bool IsInventoryItem(int32_t index) {
  return index >= 0 && index < kInventoryItemCount && *gInventoryItems[index].itemId;
}

bool InventoryItemFits(int32_t index, const SceneElement& hotspot) {
  if (!IsInventoryItem(index)) return false;
  const int32_t group = gInventoryItems[index].group;
  // An item of group 3 fits a hotspot with sub-code 3 whatever its code; group -1 leaves only the
  // code to match.
  return index == hotspot.code || (group != -1 && group == hotspot.subCode);
}

void C_Inventory::AddItem(int32_t index) {
  if (IsInventoryItem(index)) mCarried.push_back(index);
}

void C_Inventory::RemoveItem(int32_t index, bool reset) {
  auto at = std::find(mCarried.begin(), mCarried.end(), index);
  if (at != mCarried.end()) mCarried.erase(at);
  // The page goes back even when the item wasn't carried.
  if (reset) mPage = 0;
}

void C_Inventory::Clear() { mCarried.clear(); }

bool C_Inventory::IsCarried(int32_t index) const {
  return std::find(mCarried.begin(), mCarried.end(), index) != mCarried.end();
}
