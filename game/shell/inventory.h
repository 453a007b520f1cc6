#pragma once
// C_Inventory: what the player carries in the hidden-object inventory bar:
// the indexes of inventory items (rows of the inventory item table) in
// carrying order, and the bar's page. The bar's slots and pictures come with
// the hidden-object screen.
#include <cstdint>
#include <vector>

struct SceneElement;

constexpr int kInventoryItemCount = 122;

// A row of the inventory item table that stands for a real item: 0-121 and
// not one of the empty placeholder rows.
bool IsInventoryItem(int32_t index);
// Whether a carried item fits a hotspot: its row is the hotspot's code, or it
// belongs to a group (not -1) that is the hotspot's sub-code. An empty row
// fits nothing.
bool InventoryItemFits(int32_t index, const SceneElement& hotspot);

class C_Inventory {
 public:
  // Appends the item when IsInventoryItem holds; anything else is ignored.
  void AddItem(int32_t index);
  // Removes the first carried item with the index; reset turns the bar back
  // to its first page.
  void RemoveItem(int32_t index, bool reset);
  void Clear();
  const std::vector<int32_t>& GetCarried() const { return mCarried; }
  bool IsCarried(int32_t index) const;
  int32_t GetPage() const { return mPage; }
  void SetPage(int32_t page) { mPage = page; }

 private:
  std::vector<int32_t> mCarried;
  int32_t mPage = 0;
};
