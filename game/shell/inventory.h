#pragma once
// C_Inventory: what the player carries in the hidden-object inventory bar:
// the indexes of inventory items (rows of the inventory item table) in
// carrying order, and the bar's page. The bar's slots and pictures come with
// the hidden-object screen.
#include <cstdint>
#include <vector>

constexpr int kInventoryItemCount = 122;

class C_Inventory {
 public:
  // Appends the item when the index is 0-121; anything else is ignored.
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
