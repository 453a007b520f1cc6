/*
 * Plays a hidden-object scene the way a player would, by choosing a screen point and handing it to
 * mClick. Targets are found by reading the click planes pixel by pixel, so a picture that is
 * covered or has no pixel of its own is noticed. Each step method makes at most one click and
 * returns whether it did, so longer actions such as using an item take several calls with frames
 * run in between. A false result means nothing to do or no way to do it; where a target could not
 * be reached, a line is added to failures. The bag is read from the player's progress, not from
 * the scene.
 */
#include "game/hiddenobject/hobot.h"

#include "core/windows/window.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"

namespace {

// Clicks from here down land on the strip, not in the scene.
constexpr int kStripTop = 488;
// The bag button, and the middle of bar position 0 and the step to the next.
const TPoint kBag(672, 545);
constexpr int kBarFirstX = 168, kBarY = 550, kBarStep = 60;
// The tutorial's first find, by its click-plane value.
constexpr int32_t kTutorialFind = 82;

// Null while there is no player progress; the callers here test for it before use.
C_Inventory* Bar() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? &progress->GetInventory() : nullptr;
}

// The point nearest the middle of the rectangle whose plane value is wanted.
template <class ValueAt>
bool NearestPoint(const C_Entity& entity, uint8_t wanted, ValueAt valueAt, TPoint& at) {
  // Walks the entity's rectangle and keeps the matching pixel closest to its middle. The middle
  // itself may be a hole or covered by another picture, so it is not simply clicked.
  const int left = static_cast<int>(entity.GetPosition().x), top = static_cast<int>(entity.GetPosition().y);
  const int w = entity.GetPictureWidth(), h = entity.GetPictureHeight();
  const int cx = left + w / 2, cy = top + h / 2;
  long best = -1;
  for (int y = top; y < top + h && y < kStripTop; ++y) {
    for (int x = left; x < left + w; ++x) {
      // Parts of a picture may hang over the edge of the 800 pixel wide screen, where no click can
      // land.
      if (x < 0 || y < 0 || x >= 800) continue;
      if (valueAt(TPoint(x, y)) != wanted) continue;
      // The squared distance is enough for comparing. On a tie the first pixel met stays, which is
      // the upper one, then the left one.
      const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy);
      if (best == -1 || d < best) {
        best = d;
        at = TPoint(x, y);
      }
    }
  }
  // When nothing matched, at is left as the caller passed it.
  return best != -1;
}

TPoint Middle(const TWindow& window) {
  const TRect r = window.GetScreenRect();
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

bool IsListed(const C_HOLogic& scene, const C_PictureEntity& item) {
  for (const FindListEntry& entry : scene.GetFindList()) {
    if (entry.slot == -1 || !(entry.name == item.GetName())) continue;
    // Several items can share a name. In shapes mode an entry stands for one particular element,
    // so the id must agree as well; a mismatch moves on to the next entry, which may still fit.
    if (scene.GetFindMode() == C_HOLogic::kFindShapes && entry.elementId != item.GetId()) continue;
    return true;
  }
  return false;
}

// The first carried item that a shown hotspot takes, or -1.
int32_t UsableItem(C_HOLogic& scene) {
  C_Inventory* bar = Bar();
  if (!bar) return -1;
  const int32_t held = bar->GetHeldItem();
  // The held item goes first. Choosing another would make HoldStep put this one back before it
  // could fetch the other.
  if (held != -1 && HOBot::HotspotFor(scene, held) != -1) return held;
  for (int32_t item : bar->GetCarried())
    if (HOBot::HotspotFor(scene, item) != -1) return item;
  return -1;
}

}  // namespace

// Gives a position in the item list, not a row number, or -1. Only items of value 1 are taken;
// those of value 3 are left to NextGem.
int32_t HOBot::NextListedItem(C_HOLogic& scene) {
  const std::vector<C_PictureEntity>& items = scene.GetItemEntities();
  for (size_t i = 0; i < items.size(); ++i) {
    const C_PictureEntity& item = items[i];
    if (item.IsHidden() || item.IsDisabled() || item.GetValue() != 1 || !IsListed(scene, item)) continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t HOBot::NextGem(C_HOLogic& scene) {
  const std::vector<C_PictureEntity>& items = scene.GetItemEntities();
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].IsHidden() && !items[i].IsDisabled() && items[i].GetValue() == 3) return static_cast<int32_t>(i);
  return -1;
}

// The click plane stores the list position plus one, with 0 for no item: position 0 is looked for
// as 1. The value is a single byte, so position 254, stored as 255, is the last that can be found.
bool HOBot::PointOf(C_HOLogic& scene, int32_t index, TPoint& at) {
  if (index < 0 || index >= static_cast<int32_t>(scene.GetItemEntities().size()) || index > 254) return false;
  return NearestPoint(scene.GetItemEntities()[static_cast<size_t>(index)], static_cast<uint8_t>(index + 1),
                      [](const TPoint& p) { return GetClickId(p); }, at);
}

// Gives the position of the first shown hotspot that takes the item, or -1 if there is none or the
// item has no slot.
int32_t HOBot::HotspotFor(C_HOLogic& scene, int32_t item) {
  C_Inventory* bar = Bar();
  const InventorySlot* slot = bar ? bar->GetSlot(item) : nullptr;
  if (!slot) return -1;
  const std::vector<C_PictureEntity>& hotspots = scene.GetHotspotEntities();
  for (size_t h = 0; h < hotspots.size(); ++h) {
    const C_PictureEntity& hotspot = hotspots[h];
    if (hotspot.IsHidden() || hotspot.IsDisabled() || hotspot.GetCode() == -1) continue;
    // An item fits by its own number or by its group. The test for -1 keeps an item without a
    // group from matching a hotspot whose sub code is -1.
    if (hotspot.GetCode() == item || (slot->group != -1 && hotspot.GetSubCode() == slot->group))
      return static_cast<int32_t>(h);
  }
  return -1;
}

bool HOBot::HotspotPointOf(C_HOLogic& scene, int32_t index, TPoint& at) {
  if (index < 0 || index >= static_cast<int32_t>(scene.GetHotspotEntities().size()) || index > 254) return false;
  const C_PictureEntity& hotspot = scene.GetHotspotEntities()[static_cast<size_t>(index)];
  const uint8_t wanted = static_cast<uint8_t>(index + 1);
  // An item painted over the hotspot (a hidden one too) takes the click
  // there and no board opens: a player clicks beside it.
  if (NearestPoint(hotspot, wanted, [](const TPoint& p) { return GetClickId(p) == 0 ? GetHotspotClickId(p) : 0; }, at))
    return true;
  // Reached when items cover all of the hotspot; then any of its pixels will do. In the search
  // above a covered pixel reads as 0, which is never wanted, since the wanted value starts at 1.
  return NearestPoint(hotspot, wanted, [](const TPoint& p) { return GetHotspotClickId(p); }, at);
}

bool HOBot::IsItemFlying() {
  C_Inventory* bar = Bar();
  if (!bar) return false;
  for (int32_t index = 0; index < kInventoryItemCount; ++index)
    if (const InventorySlot* slot = bar->GetSlot(index); slot && slot->flightState != kFlightNone) return true;
  return false;
}

bool HOBot::Step(C_HOLogic& scene) {
  const int32_t index = NextListedItem(scene);
  if (index == -1) return false;
  TPoint at;
  if (!PointOf(scene, index, at)) {
    failures.push_back("no pixel of " + std::string(scene.GetItemEntities()[static_cast<size_t>(index)].GetName().View()));
    return false;
  }
  mClick(at);
  ++clicks;
  return true;
}

// Meant to be called again until the item is gone: the first calls open the bar, turn pages and
// pick the item up, and only then is the hotspot clicked. The hotspot is looked up first, so
// nothing is picked up that has no place to go.
bool HOBot::UseStep(C_HOLogic& scene, int32_t item) {
  C_Inventory* bar = Bar();
  if (!bar || !bar->IsCarried(item)) return false;
  const int32_t hotspot = HotspotFor(scene, item);
  TPoint at;
  if (hotspot == -1 || !HotspotPointOf(scene, hotspot, at)) {
    failures.push_back("no hotspot takes item " + std::to_string(item));
    return false;
  }
  if (bar->GetHeldItem() != item) return HoldStep(scene, item);
  mClick(at);
  ++clicks;
  return true;
}

// Makes one click towards holding the item, and returns false once it is held.
bool HOBot::HoldStep(C_HOLogic& scene, int32_t item) {
  C_Inventory* bar = Bar();
  if (!bar || !bar->IsCarried(item)) return false;
  const int32_t held = bar->GetHeldItem();
  if (held == item) return false;
  if (!scene.IsInventoryOpen() || held != -1) {
    // Closing the bar puts another held item back; opening it shows the items.
    mClick(kBag);
  } else {
    // The search has no end check of its own; it relies on the IsCarried test above.
    const std::vector<int32_t>& carried = bar->GetCarried();
    int32_t position = 0;
    while (carried[static_cast<size_t>(position)] != item) ++position;
    const int32_t page = position / kInventoryPageSize;
    // Turns one page per call. The next call compares the pages again, so an item two pages away
    // takes two calls before it is clicked.
    const char* arrow = page < bar->GetPage() ? kHOInventoryLeft : page > bar->GetPage() ? kHOInventoryRight : nullptr;
    if (arrow) {
      const TWindow* window = scene.GetParent() ? scene.GetParent()->FindChild(arrow, -1) : nullptr;
      if (!window) {
        failures.push_back(std::string("no window ") + arrow);
        return false;
      }
      mClick(Middle(*window));
    } else {
      // The third item on its page is clicked at x = 168 + 60 * 2 = 288.
      mClick(TPoint(kBarFirstX + kBarStep * (position % kInventoryPageSize), kBarY));
    }
  }
  ++clicks;
  return true;
}

// Acts only while a step of the running tutorial is on screen, and answers false in between so
// that the caller just lets frames pass.
bool HOBot::TutorialStep(C_HOLogic& scene) {
  const HOTutorialState& t = scene.GetTutorial();
  if (!t.active || scene.GetState() != C_HOLogic::kStateTutorialRunning || !t.stepShown) return false;
  switch (t.step) {
    case 1: {
      if (t.stepDone || !t.panelShown) return false;  // the find flies into the bag
      TPoint at;
      // kTutorialFind is a plane value and PointOf adds one to a list position, so position 81 is
      // passed to look for 82.
      if (!PointOf(scene, kTutorialFind - 1, at)) {
        failures.push_back("no pixel of the tutorial's find");
        return false;
      }
      mClick(at);
      break;
    }
    case 2:
      mClick(kBag);
      break;
    case 3:
    case 4: {
      if (t.stepDone) return false;  // the step's reaction or puzzle follows
      const int32_t item = UsableItem(scene);
      if (item == -1) return false;
      // Returns directly because UseStep counts its own click; going on to the end of the method
      // would count it twice.
      return UseStep(scene, item);
    }
    default:
      mClick(TPoint(400, 300));
      break;
  }
  ++clicks;
  return true;
}

// Order of play: gems, then listed items, then carried items that fit somewhere, and last the
// hotspots that open with an empty hand. False with no new failure means that nothing can be done
// at the moment.
bool HOBot::PlayStep(C_HOLogic& scene) {
  if (const int32_t gem = NextGem(scene); gem != -1) {
    TPoint at;
    if (!PointOf(scene, gem, at)) {
      failures.push_back("no pixel of gem " + std::to_string(scene.GetItemEntities()[static_cast<size_t>(gem)].GetId()));
      return false;
    }
    mClick(at);
    ++clicks;
    ++gems;
    return true;
  }
  if (NextListedItem(scene) != -1) return Step(scene);
  const int32_t item = UsableItem(scene);
  if (item != -1) return UseStep(scene, item);
  const int32_t hotspot = PressableHotspot(scene);
  if (hotspot == -1) return false;
  TPoint at;
  if (!HotspotPointOf(scene, hotspot, at)) {
    failures.push_back("no pixel of hotspot " +
                       std::to_string(scene.GetHotspotEntities()[static_cast<size_t>(hotspot)].GetId()));
    return false;
  }
  mClick(at);
  ++clicks;
  return true;
}

int32_t HOBot::PressableHotspot(C_HOLogic& scene) {
  const C_Inventory* bar = Bar();
  // With an item in hand a click on a hotspot would try the item on it, so nothing counts as
  // pressable then.
  if (bar && bar->GetHeldItem() != -1) return -1;
  const std::vector<C_PictureEntity>& hotspots = scene.GetHotspotEntities();
  for (size_t i = 0; i < hotspots.size(); ++i) {
    const C_PictureEntity& hotspot = hotspots[i];
    // A hotspot that is still fading is passed over until its alpha stands still.
    if (hotspot.IsHidden() || hotspot.IsDisabled() || hotspot.GetAlphaSpeed() != 0) continue;
    const bool board = FindNavPuzzle(hotspot.GetCode()) != nullptr;
    const bool closeUp = hotspot.GetKind() == kElemHotspotState && hotspot.GetGroup() == 17001;
    if (board || closeUp) return static_cast<int32_t>(i);
  }
  return -1;
}
