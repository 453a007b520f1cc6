// The carried inventory: which rows can be carried, and which fit a hotspot.
#include <gtest/gtest.h>

#include "game/content/records.h"
#include "game/shell/inventory.h"

namespace {

TEST(Inventory, EmptyRowsAndStrangeIndexesAreNeverCarried) {
  C_Inventory inventory;
  for (int index : {-1, 5, 18, 33, 74, 121, 122, 0, 120}) inventory.AddItem(index);
  EXPECT_EQ(inventory.GetCarried(), (std::vector<int32_t>{0, 120}));
  inventory.RemoveItem(0, true);
  EXPECT_FALSE(inventory.IsCarried(0));
  EXPECT_TRUE(inventory.IsCarried(120));
}

TEST(Inventory, AnItemFitsByItsRowOrItsGroup) {
  SceneElement hotspot;
  hotspot.kind = kElemHotspot;
  const struct {
    int code, subCode, item;
    bool fits;
  } cases[] = {
      {0, -1, 0, true},    // the cave's broom where it is asked for
      {50, -1, 0, false},  // the room's broom is another row, without a group
      {-1, 0, 8, true},    // any candle fits a candle hotspot
      {-1, 0, 13, true},
      {-1, 1, 75, true},   // any way piece
      {-1, 1, 8, false},
      {5, -1, 5, false},   // an empty row fits nothing, not even its own index
      {-1, 0, 121, false},  // the closing empty row is in no group
      {-1, -1, 122, false},
  };
  for (const auto& c : cases) {
    hotspot.code = c.code;
    hotspot.subCode = c.subCode;
    EXPECT_EQ(InventoryItemFits(c.item, hotspot), c.fits) << c.code << " " << c.subCode << " " << c.item;
  }
}

}  // namespace
