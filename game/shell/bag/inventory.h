#pragma once
// C_Inventory: the hidden-object inventory bar. It keeps one slot per row of
// the inventory item table (its bar button, the big picture that flies in, the
// flight and the held flag), the carried items in the order they entered the
// bar, and the bar's page of eight. It lives in the player progress, so it
// outlives every scene; the scene decides what a click means and drives the
// flights once per frame with its clock (inventoryflight.cpp).
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "game/content/names/contentnames.h"
#include "game/shell/entities/bezierpath.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

struct SceneElement;

constexpr int kInventoryItemCount = 122;
constexpr int kInventoryPageSize = 8;
constexpr float kInventoryBarX = kInventoryBarLeft, kInventoryBarY = kInventoryBarTop;  // position 0 of the bar
constexpr float kInventoryBarSpacing = kInventoryBarStep;
constexpr int32_t kInventoryZoomX = 400, kInventoryZoomY = 180;
constexpr int32_t kInventoryBagX = 632, kInventoryBagY = 505;  // the bag button's (672, 545) less 40

// Flight states of a slot.
enum : int32_t { kFlightNone = -1, kFlightToZoom = 0, kFlightToBag = 1 };
// What Update reports for a frame.
enum : int32_t { kBarIdle = -1, kBarBagOpens = 2, kBarItemLanded = 3 };

// A row of the inventory item table that stands for a real item: 0-121 and
// not one of the empty placeholder rows.
bool IsInventoryItem(int32_t index);
// Whether a carried item fits a hotspot: its row is the hotspot's code, or it
// belongs to a group (not -1) that is the hotspot's sub-code. An empty row
// fits nothing.
bool InventoryItemFits(int32_t index, const SceneElement& hotspot);

struct InventorySlot {
  int32_t itemIndex = 0;
  C_ButtonEntity button;           // on the bar; id the item index, name the item id
  C_PictureEntity flyingPicture;   // the "_big" picture of a found item in flight
  C_BezierPath flightPath;
  int32_t flightState = kFlightNone;
  bool held = false;               // picked up: the button follows the pointer
  TString itemId;
  int32_t group = -1;
  C_PictureStaticEntity zoomBackground;  // turns behind the zoomed item
  // The pictures are fetched when the item first enters the bar, not when the
  // progress is built: a new game would otherwise queue every item's three.
  bool picturesLoaded = false;
};

class C_Inventory {
 public:
  C_Inventory();
  ~C_Inventory();

  // Resets every slot from its table row (hidden, at rest) and empties the
  // list. Pictures already fetched are kept.
  void BuildSlots();
  // Appends the item and lays the bar out; anything but a real item row is
  // ignored.
  void AddItem(int32_t index);
  // Reset also drops the item's held flag and flight and hides its button.
  // The first carried occurrence leaves the list; the page then falls back
  // to the last one that still shows an item.
  void RemoveItem(int32_t index, bool reset);
  // Every item removed with reset.
  void Clear();

  // Places each carried item's button at its bar position, but those held or
  // flying back.
  void Layout();
  // Shows the buttons of the current page (hides them without show) and
  // hides those of the other pages; held and returning items are left alone.
  void ShowPage(bool show);
  bool CanPagePrev() const { return mPage > 0; }
  bool CanPageNext() const;
  void PagePrev();
  void PageNext();

  // The carried item at bar position 0-7 of the current page, or -1 (also
  // for the place of an item flying back).
  int32_t ItemAtBarPosition(int32_t position) const;
  TString GetItemIdAtBarPosition(int32_t position) const;
  void SetHeldAtBarPosition(int32_t position, bool held);
  void SetButtonStateAtBarPosition(int32_t position, int32_t state);
  void SetAllButtonStates(int32_t state);
  // The first carried item that is held, or -1.
  int32_t GetHeldItem() const;
  // The held item's button to (x - 10, y + 20); false when nothing is held.
  bool MoveHeldItemTo(const TPoint& point);
  bool IsCarried(int32_t index) const;
  // Any flight under way or item held.
  bool IsBusy() const;
  bool IsEmptyAndIdle() const { return mCarried.empty() && !IsBusy(); }

  // A found entity (index ignored) starts its item's flight to the zoom
  // point; without an entity a held item at index flies back into the bag,
  // keeping its place in the list.
  void StartFlight(const C_Entity* entity, int32_t index);
  // Advances every slot with the clock in ms: kBarBagOpens on the frame a
  // flight into the bag passes 80 percent, kBarItemLanded on the frame one
  // lands (the last of the frame wins), else kBarIdle.
  int32_t Update(bool show, uint32_t now);
  // Draws every slot as Update left it.
  void Draw(uint32_t now);
  // Lands every flight at once and puts held items back in their places.
  void FinishFlights(bool show);
  // Every held item back in its place on the bar.
  void ReturnHeldItems();

  const std::vector<int32_t>& GetCarried() const { return mCarried; }
  int32_t GetPage() const { return mPage; }
  void SetPage(int32_t page) { mPage = page; }
  // Slot of item index, or null outside 0-121.
  InventorySlot* GetSlot(int32_t index);
  const InventorySlot* GetSlot(int32_t index) const;

 private:
  static bool IsValidIndex(int32_t index) { return index >= 0 && index < kInventoryItemCount; }
  int32_t PageCount() const;
  // The slot of the carried item at bar position 0-7, or null.
  InventorySlot* SlotAtBarPosition(int32_t position);
  void LoadPictures(InventorySlot& slot);
  // A flight's end: the item in its place in the list, or appended when new.
  void Land(int32_t index);
  // Held, or flying back: off the bar, its place kept.
  static bool IsAway(const InventorySlot& slot) { return slot.held || slot.flightState != kFlightNone; }

  int32_t mPage = 0;
  std::vector<InventorySlot> mSlots;
  std::vector<int32_t> mCarried;
};
