// The inventory bar: which rows can be carried and which fit a hotspot, the
// pages of eight, held items, and the flights of found and held items driven
// by a stepped clock without drawing anything.
#include <gtest/gtest.h>

#include <vector>

#include "game/content/records.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"

namespace {

// Real item rows (5 is an empty row).
const std::vector<int32_t> kNine = {0, 1, 2, 3, 4, 6, 7, 8, 9};

float BarX(int position) { return 138.0f + 60.0f * static_cast<float>(position); }

class Bar : public ::testing::Test {
 protected:
  Bar() { bar.BuildSlots(); }
  void Carry(const std::vector<int32_t>& items) {
    for (int32_t item : items) bar.AddItem(item);
  }
  InventorySlot& Slot(int32_t index) { return *bar.GetSlot(index); }
  // Frames 20 ms apart until the bar reports something other than idle or
  // the frame limit; the result.
  int32_t RunUntilEvent(bool show, int limit = 200) {
    for (int frame = 0; frame < limit; ++frame) {
      now += 20;
      const int32_t result = bar.Update(show, now);
      if (result != kBarIdle) return result;
    }
    return kBarIdle;
  }
  C_Inventory bar;
  uint32_t now = 1000;
};

TEST(Inventory, EmptyRowsAndStrangeIndexesAreNeverCarried) {
  C_Inventory inventory;
  for (int index : {-1, 5, 18, 33, 74, 121, 122, 0, 120}) inventory.AddItem(index);
  EXPECT_EQ(inventory.GetCarried(), (std::vector<int32_t>{0, 120}));
  inventory.RemoveItem(0, true);
  EXPECT_FALSE(inventory.IsCarried(0));
  EXPECT_TRUE(inventory.IsCarried(120));
  for (int index : {-1, 122, 5}) inventory.RemoveItem(index, true);
  EXPECT_EQ(inventory.GetCarried(), (std::vector<int32_t>{120}));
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

TEST(Inventory, ANewGameBuildsEverySlotFromItsRow) {
  C_PlayerProgress progress;
  const C_Inventory& bar = progress.GetInventory();
  EXPECT_TRUE(bar.IsEmptyAndIdle());
  const InventorySlot& key = *bar.GetSlot(1);
  EXPECT_EQ(key.itemIndex, 1);
  EXPECT_EQ(key.itemId, TString("hs_maiacave1_key"));
  EXPECT_EQ(key.button.GetName(), TString("hs_maiacave1_key"));
  EXPECT_EQ(key.button.GetId(), 1);
  EXPECT_EQ(key.flyingPicture.GetId(), 1);
  EXPECT_TRUE(key.button.IsHidden());
  EXPECT_TRUE(key.flyingPicture.IsHidden());
  EXPECT_TRUE(key.zoomBackground.IsHidden());
  EXPECT_EQ(key.zoomBackground.GetPosition(), TVec2(425, 220));
  EXPECT_FLOAT_EQ(key.zoomBackground.GetRotationSpeed(), 0.04f);
  EXPECT_EQ(key.flightState, kFlightNone);
  EXPECT_EQ(bar.GetSlot(8)->group, 0);
  EXPECT_EQ(bar.GetSlot(122), nullptr);
  EXPECT_EQ(bar.GetSlot(-1), nullptr);
}

TEST_F(Bar, NineItemsFillTwoPages) {
  Carry(kNine);
  bar.ShowPage(true);
  EXPECT_FALSE(bar.CanPagePrev());
  EXPECT_TRUE(bar.CanPageNext());
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(bar.ItemAtBarPosition(p), kNine[p]);
    EXPECT_FALSE(Slot(kNine[p]).button.IsHidden()) << p;
    EXPECT_EQ(Slot(kNine[p]).button.GetPosition(), TVec2(BarX(p), 520)) << p;
  }
  EXPECT_TRUE(Slot(9).button.IsHidden());
  EXPECT_EQ(Slot(9).button.GetPosition(), TVec2(BarX(0), 520));
  EXPECT_EQ(bar.GetItemIdAtBarPosition(1), TString("hs_maiacave1_key"));
  for (int position : {-1, 8, 100}) {
    EXPECT_EQ(bar.ItemAtBarPosition(position), -1) << position;
    EXPECT_TRUE(bar.GetItemIdAtBarPosition(position).IsEmpty()) << position;
  }

  bar.PageNext();
  bar.ShowPage(true);
  EXPECT_EQ(bar.GetPage(), 1);
  EXPECT_FALSE(bar.CanPageNext());
  EXPECT_TRUE(bar.CanPagePrev());
  EXPECT_EQ(bar.ItemAtBarPosition(0), 9);
  EXPECT_EQ(bar.ItemAtBarPosition(1), -1);
  EXPECT_FALSE(Slot(9).button.IsHidden());
  for (int p = 0; p < 8; ++p) EXPECT_TRUE(Slot(kNine[p]).button.IsHidden()) << p;
  bar.PageNext();
  EXPECT_EQ(bar.GetPage(), 1);

  bar.ShowPage(false);
  EXPECT_TRUE(Slot(9).button.IsHidden());
  bar.PagePrev();
  bar.PagePrev();
  EXPECT_EQ(bar.GetPage(), 0);

  // A removal re-lays the bar: later items move one position left.
  bar.RemoveItem(2, false);
  EXPECT_EQ(Slot(3).button.GetPosition(), TVec2(BarX(2), 520));
  EXPECT_EQ(Slot(9).button.GetPosition(), TVec2(BarX(7), 520));
  EXPECT_EQ(bar.ItemAtBarPosition(7), 9);
  EXPECT_FALSE(bar.CanPageNext());
}

TEST_F(Bar, AnEmptyBarHasNoPagesAndIsIdleUntilSomethingFlies) {
  EXPECT_FALSE(bar.CanPageNext());
  EXPECT_FALSE(bar.CanPagePrev());
  EXPECT_EQ(bar.ItemAtBarPosition(0), -1);
  EXPECT_EQ(bar.GetHeldItem(), -1);
  EXPECT_FALSE(bar.MoveHeldItemTo(TPoint(10, 10)));
  EXPECT_TRUE(bar.IsEmptyAndIdle());
  EXPECT_FALSE(bar.IsBusy());
  C_PictureEntity found;
  found.SetCode(4).SetPosition(TVec2(300, 200));
  bar.StartFlight(&found, -1);
  EXPECT_FALSE(bar.IsEmptyAndIdle());
  EXPECT_TRUE(bar.IsBusy());
  EXPECT_TRUE(bar.GetCarried().empty());
}

TEST_F(Bar, AHeldItemLeavesAGapAndReturnsToIt) {
  Carry({0, 1, 2, 3, 4, 6});
  bar.ShowPage(true);
  bar.SetAllButtonStates(C_ButtonEntity::kOver);
  bar.SetButtonStateAtBarPosition(3, C_ButtonEntity::kClicked);
  EXPECT_EQ(Slot(3).button.GetState(), C_ButtonEntity::kClicked);
  EXPECT_EQ(Slot(4).button.GetState(), C_ButtonEntity::kOver);
  bar.SetHeldAtBarPosition(3, true);
  EXPECT_EQ(bar.GetHeldItem(), 3);
  EXPECT_TRUE(bar.IsBusy());
  ASSERT_TRUE(bar.MoveHeldItemTo(TPoint(300, 200)));
  EXPECT_EQ(Slot(3).button.GetPosition(), TVec2(290, 220));

  // Layout and ShowPage leave the held item where the pointer put it, and
  // its place on the bar stays empty.
  bar.Layout();
  bar.ShowPage(false);
  EXPECT_EQ(Slot(3).button.GetPosition(), TVec2(290, 220));
  EXPECT_FALSE(Slot(3).button.IsHidden());
  EXPECT_TRUE(Slot(4).button.IsHidden());
  EXPECT_EQ(Slot(4).button.GetPosition(), TVec2(BarX(4), 520));
  EXPECT_EQ(bar.ItemAtBarPosition(3), 3);

  bar.ReturnHeldItems();
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(bar.GetHeldItem(), -1);
  EXPECT_FALSE(bar.IsBusy());
  EXPECT_EQ(Slot(3).button.GetPosition(), TVec2(BarX(3), 520));
  EXPECT_EQ(Slot(4).button.GetPosition(), TVec2(BarX(4), 520));

  // Out-of-range positions change nothing.
  for (int position : {-1, 6, 8}) {
    bar.SetHeldAtBarPosition(position, true);
    bar.SetButtonStateAtBarPosition(position, C_ButtonEntity::kNormal);
  }
  EXPECT_EQ(bar.GetHeldItem(), -1);
  EXPECT_EQ(Slot(3).button.GetState(), C_ButtonEntity::kClicked);
}

TEST_F(Bar, AResetRemovalDropsTheHeldFlagTheFlightAndTheButton) {
  Carry({0, 1});
  bar.ShowPage(true);
  bar.SetHeldAtBarPosition(1, true);
  bar.RemoveItem(1, true);
  EXPECT_FALSE(Slot(1).held);
  EXPECT_TRUE(Slot(1).button.IsHidden());
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0}));
  bar.RemoveItem(0, false);
  EXPECT_FALSE(Slot(0).button.IsHidden());  // without reset only the list changes
  EXPECT_TRUE(bar.IsEmptyAndIdle());
}

TEST_F(Bar, FoundEntitiesOutsideTheTableStartNoFlight) {
  for (int32_t code : {-1, 122, 1000, -18100}) {
    C_PictureEntity found;
    found.SetCode(code).SetPosition(TVec2(300, 200));
    bar.StartFlight(&found, 3);
  }
  for (int32_t index : {-1, 122}) bar.StartFlight(nullptr, index);
  EXPECT_FALSE(bar.IsBusy());
  for (int32_t i = 0; i < kInventoryItemCount; ++i) {
    EXPECT_EQ(Slot(i).flightState, kFlightNone) << i;
    EXPECT_TRUE(Slot(i).flyingPicture.IsHidden()) << i;
  }
  EXPECT_EQ(bar.Update(true, 2000), kBarIdle);
}

// A found item flies to the zoom point in 34 steps, grows to full size and
// back to half, flies into the bag, opens it once at 80 percent and lands.
TEST_F(Bar, AFoundItemZoomsThenFliesIntoTheBag) {
  Carry({0, 2});
  C_PictureEntity found;
  found.SetCode(1).SetPosition(TVec2(100.7f, 300.2f));
  bar.StartFlight(&found, -1);
  InventorySlot& key = Slot(1);
  EXPECT_EQ(key.flightState, kFlightToZoom);
  EXPECT_TRUE(key.button.IsHidden());
  EXPECT_FALSE(key.flyingPicture.IsHidden());
  EXPECT_FLOAT_EQ(key.flyingPicture.GetScale(), 0.5f);

  // To the zoom point: the first frame only takes the time; each later one
  // 20 ms on advances the path once, and a frame 19 ms on does not.
  EXPECT_EQ(bar.Update(true, now), kBarIdle);
  EXPECT_EQ(key.flyingPicture.GetPosition(), TVec2(100, 300));
  EXPECT_EQ(bar.Update(true, now + 19), kBarIdle);
  EXPECT_FLOAT_EQ(key.flightPath.GetProgress(), 0.0f);
  int steps = 0;
  while (key.flyingPicture.GetScaleSpeed() == 0 && steps < 100) {
    now += 20;
    EXPECT_EQ(bar.Update(true, now), kBarIdle);
    ++steps;
    if (key.flyingPicture.GetScaleSpeed() == 0) {
      // On its way: rising above the straight line, flying right.
      EXPECT_LT(key.flyingPicture.GetPosition().y, 300.0f);
      EXPECT_TRUE(key.zoomBackground.IsHidden());
    }
  }
  EXPECT_EQ(steps, 34);
  EXPECT_FALSE(key.zoomBackground.IsHidden());
  EXPECT_TRUE(key.button.IsHidden());

  // The zoom: grows to 1, shrinks back to 0.5, kept centred on the zoom point.
  float largest = 0;
  int frames = 0;
  while (key.flightState == kFlightToZoom && frames < 200) {
    now += 20;
    EXPECT_EQ(bar.Update(true, now), kBarIdle);
    largest = std::max(largest, key.flyingPicture.GetScale());
    ++frames;
  }
  EXPECT_GE(largest, 1.0f);
  EXPECT_LT(largest, 1.04f);
  EXPECT_EQ(key.flightState, kFlightToBag);
  EXPECT_FLOAT_EQ(key.flyingPicture.GetScale(), 0.5f);
  EXPECT_EQ(key.flyingPicture.GetScaleSpeed(), 0.0f);
  EXPECT_TRUE(key.zoomBackground.IsHidden());
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0, 2}));  // not yet carried

  // Into the bag: 2 once past 80 percent, then fading, then 3 at the landing.
  std::vector<int32_t> results;
  int toBag = 0;
  while (key.flightState == kFlightToBag && toBag < 100) {
    now += 20;
    const int32_t result = bar.Update(true, now);
    if (result != kBarIdle) results.push_back(result);
    if (result == kBarBagOpens) {
      EXPECT_GT(key.flightPath.GetProgress(), 0.8f);
    }
    if (key.flightState == kFlightToBag) {
      EXPECT_FALSE(bar.IsCarried(1));
    }
    ++toBag;
  }
  EXPECT_EQ(results, (std::vector<int32_t>{kBarBagOpens, kBarItemLanded}));
  EXPECT_EQ(toBag, 35);  // the first frame after the zoom starts the path
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_TRUE(key.flyingPicture.IsHidden());
  EXPECT_FALSE(key.button.IsHidden());
  EXPECT_EQ(key.button.GetPosition(), TVec2(BarX(2), 520));
  EXPECT_FLOAT_EQ(key.button.GetAlpha(), 1.0f);
  EXPECT_EQ(key.button.GetAlphaSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(key.flyingPicture.GetAlpha(), 1.0f);
  EXPECT_FALSE(bar.IsBusy());
  EXPECT_EQ(RunUntilEvent(true, 5), kBarIdle);
}

TEST_F(Bar, ALandingShowsTheButtonOnlyOnAShownBarsPage) {
  const struct {
    bool show;
    std::vector<int32_t> carried;
    bool shown;
  } cases[] = {
      {true, {}, true},
      {false, {}, false},
      {true, {0, 2, 3, 4, 6, 7, 8, 9}, false},  // lands at position 8, on page 1
  };
  for (const auto& c : cases) {
    C_Inventory fresh;
    fresh.BuildSlots();
    for (int32_t item : c.carried) fresh.AddItem(item);
    C_PictureEntity found;
    found.SetCode(1).SetPosition(TVec2(700, 100));
    fresh.StartFlight(&found, -1);
    int32_t last = kBarIdle;
    for (uint32_t t = 20; t < 20 * 300 && last != kBarItemLanded; t += 20) last = fresh.Update(c.show, t);
    EXPECT_EQ(last, kBarItemLanded);
    EXPECT_EQ(fresh.GetCarried().back(), 1);
    EXPECT_EQ(fresh.GetSlot(1)->button.IsHidden(), !c.shown) << c.show << " " << c.carried.size();
  }
}

// It keeps its place in the bag: while it flies the place stays empty and
// holds nothing to pick, and it lands there.
TEST_F(Bar, AHeldItemFliesBackIntoTheBagAndToItsPlace) {
  Carry({0, 1, 2});
  bar.ShowPage(true);
  bar.SetHeldAtBarPosition(1, true);
  bar.MoveHeldItemTo(TPoint(500, 300));
  bar.StartFlight(nullptr, 1);
  InventorySlot& key = Slot(1);
  EXPECT_EQ(key.flightState, kFlightToBag);
  EXPECT_FALSE(key.held);
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(bar.ItemAtBarPosition(1), -1);
  EXPECT_EQ(bar.GetItemIdAtBarPosition(1), TString());
  bar.SetHeldAtBarPosition(1, true);
  EXPECT_FALSE(key.held) << "not picked up in flight";
  bar.Layout();
  bar.ShowPage(true);
  EXPECT_EQ(Slot(2).button.GetPosition(), TVec2(BarX(2), 520));
  EXPECT_TRUE(key.flyingPicture.IsHidden());  // only the button flies back
  EXPECT_EQ(RunUntilEvent(true), kBarBagOpens);
  EXPECT_GT(key.button.GetPosition().x, 490.0f);  // the button follows the path
  EXPECT_EQ(RunUntilEvent(true), kBarItemLanded);
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(key.button.GetPosition(), TVec2(BarX(1), 520));
  EXPECT_FALSE(key.button.IsHidden());
  EXPECT_EQ(bar.ItemAtBarPosition(1), 1);
  EXPECT_FALSE(bar.IsBusy());
}

TEST_F(Bar, FinishFlightsLandsEverythingAtOnce) {
  Carry({0, 2, 3});
  bar.ShowPage(true);
  C_PictureEntity first, second;
  first.SetCode(1).SetPosition(TVec2(100, 100));
  second.SetCode(4).SetPosition(TVec2(600, 100));
  // Item 1 zooming, item 4 fading on its way into the bag, item 2 held.
  bar.StartFlight(&first, -1);
  for (int frame = 0; frame < 37; ++frame) bar.Update(true, now += 20);
  bar.StartFlight(&second, -1);
  bar.StartFlight(nullptr, 4);  // a flight under way goes on to the bag
  for (int frame = 0; frame < 29; ++frame) bar.Update(true, now += 20);
  ASSERT_NE(Slot(1).flyingPicture.GetScale(), 0.5f);
  ASSERT_LT(Slot(4).flyingPicture.GetAlpha(), 1.0f);
  bar.SetHeldAtBarPosition(1, true);
  ASSERT_EQ(bar.GetHeldItem(), 2);

  bar.FinishFlights(true);
  EXPECT_EQ(bar.GetCarried(), (std::vector<int32_t>{0, 2, 3, 1, 4})) << "the held item in its place";
  EXPECT_FALSE(bar.IsBusy());
  for (int32_t item : {1, 4}) {
    SCOPED_TRACE(item);
    const InventorySlot& slot = Slot(item);
    EXPECT_EQ(slot.flightState, kFlightNone);
    EXPECT_TRUE(slot.flyingPicture.IsHidden());
    EXPECT_TRUE(slot.zoomBackground.IsHidden());
    const C_Entity* entities[] = {&slot.button, &slot.flyingPicture};
    for (const C_Entity* entity : entities) {
      EXPECT_FLOAT_EQ(entity->GetAlpha(), 1.0f);
      EXPECT_EQ(entity->GetAlphaSpeed(), 0.0f);
      EXPECT_FLOAT_EQ(entity->GetScale(), 1.0f);
      EXPECT_EQ(entity->GetScaleSpeed(), 0.0f);
    }
    EXPECT_FALSE(slot.button.IsHidden());
  }
  for (int p = 0; p < 5; ++p) EXPECT_EQ(Slot(bar.GetCarried()[p]).button.GetPosition(), TVec2(BarX(p), 520));
  EXPECT_EQ(RunUntilEvent(true, 5), kBarIdle);  // nothing lands twice
  EXPECT_EQ(bar.GetCarried().size(), 5u);
}

// Removals never leave the bar on a page without items while items are carried.
TEST_F(Bar, ThePageFallsBackWhenItsItemsAreRemoved) {
  const struct {
    const char* what;
    int carried;
    int page;
    int removed;  // list position
    bool reset;
    int pageAfter;
  } cases[] = {
      {"the only item of page 1", 9, 1, 8, true, 0},
      {"an item of page 0 pulls page 1 empty", 9, 1, 0, false, 0},
      {"the only item of page 2", 17, 2, 16, false, 1},
      {"page 1 keeps an item", 10, 1, 9, true, 1},
      {"the last item", 1, 0, 0, true, 0},
  };
  const std::vector<int32_t> items = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    C_Inventory fresh;
    fresh.BuildSlots();
    for (int k = 0; k < c.carried; ++k) fresh.AddItem(items[k]);
    for (int k = 0; k < c.page; ++k) fresh.PageNext();
    ASSERT_EQ(fresh.GetPage(), c.page);
    fresh.RemoveItem(items[c.removed], c.reset);
    EXPECT_EQ(fresh.GetPage(), c.pageAfter);
    if (!fresh.GetCarried().empty()) {
      EXPECT_NE(fresh.ItemAtBarPosition(0), -1);
    }
  }
}

TEST_F(Bar, AHeldItemFlyingBackFromALonePageLandsOnIt) {
  Carry(kNine);
  bar.PageNext();
  bar.ShowPage(true);
  bar.SetHeldAtBarPosition(0, true);
  bar.StartFlight(nullptr, 9);
  EXPECT_EQ(bar.GetPage(), 1) << "its page waits for it";
  EXPECT_TRUE(bar.CanPagePrev());
  EXPECT_EQ(RunUntilEvent(true), kBarBagOpens);
  EXPECT_EQ(RunUntilEvent(true), kBarItemLanded);
  EXPECT_EQ(bar.ItemAtBarPosition(0), 9);
  EXPECT_EQ(Slot(9).button.GetPosition(), TVec2(BarX(0), 520));
  EXPECT_FALSE(Slot(9).button.IsHidden());
  EXPECT_TRUE(Slot(0).button.IsHidden());  // page 0's items stay off
}

}  // namespace
