#include "game/shell/inventory.h"

#include <algorithm>

void C_Inventory::AddItem(int32_t index) {
  if (index >= 0 && index < kInventoryItemCount) mCarried.push_back(index);
}

void C_Inventory::RemoveItem(int32_t index, bool reset) {
  auto at = std::find(mCarried.begin(), mCarried.end(), index);
  if (at != mCarried.end()) mCarried.erase(at);
  if (reset) mPage = 0;
}

void C_Inventory::Clear() { mCarried.clear(); }

bool C_Inventory::IsCarried(int32_t index) const {
  return std::find(mCarried.begin(), mCarried.end(), index) != mCarried.end();
}
