#pragma once
// A bot that plays a hidden-object visit as a player does: it reads the find
// list and the scene's objects through the scene's public interface and
// clicks each listed object at a pixel its mask owns in the click plane, and
// uses a carried item by picking it from the inventory bar and releasing it
// over a pixel of a hotspot it fits in the hotspot plane. The click itself is
// the caller's (window events, or SDL events in the game run), so it goes
// through the real dispatch; the caller steps the clock between actions until
// fades and flights end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mathtypes.h"

class C_HOLogic;

class HOBot {
 public:
  using Click = std::function<void(const TPoint&)>;
  explicit HOBot(Click click) : mClick(std::move(click)) {}

  // The scene object (index into its item entities) the list asks for next
  // and a player can click now, or -1.
  static int32_t NextListedItem(C_HOLogic& scene);
  // A point above the strip that the object owns in the click plane, nearest
  // its middle; false when its mask owns none.
  static bool PointOf(C_HOLogic& scene, int32_t index, TPoint& at);

  // A shown hotspot (index into the scene's hotspots) that the carried item
  // fits, or -1.
  static int32_t HotspotFor(C_HOLogic& scene, int32_t item);
  // A point above the strip that the hotspot owns in the hotspot plane,
  // nearest its middle; false when it owns none.
  static bool HotspotPointOf(C_HOLogic& scene, int32_t index, TPoint& at);
  // Whether a found item is still on its way into the bag.
  static bool IsItemFlying();

  // One action once the scene plays: a click on the next listed object.
  // False when there is nothing left to click (or the object has no point,
  // which goes into failures).
  bool Step(C_HOLogic& scene);
  // One action towards using the carried item on a hotspot it fits, once no
  // item flies: the bag opened, the bar turned to the item's page, the item
  // picked up, then released over the hotspot. False when there is nothing
  // to do: the item is not carried (any more), or no hotspot takes it or has
  // a point (which goes into failures).
  bool UseStep(C_HOLogic& scene, int32_t item);
  // One action towards holding the carried item, whether or not a hotspot
  // takes it: the bag opened, the bar turned to its page, the item picked
  // up. False when the item is not carried or is already held.
  bool HoldStep(C_HOLogic& scene, int32_t item);
  // One action of the tutorial, as its panel asks: a click anywhere to go
  // on, the object it points at, the bag, then the carried item on its
  // hotspot. False when the tutorial is not running or waits for the scene.
  bool TutorialStep(C_HOLogic& scene);
  // A gem (index into the scene's item entities) a player can click now, or -1.
  static int32_t NextGem(C_HOLogic& scene);
  // A shown hotspot (index into the scene's hotspots) that opens something
  // on a click with nothing in hand: a navigation board, or a close-up with
  // an object in it. -1 when none, or while an item is held.
  static int32_t PressableHotspot(C_HOLogic& scene);
  // One action towards winning the visit: a gem in sight, else a listed
  // object, else a carried item used where it fits, else a hotspot pressed
  // that opens a board or a close-up. False when none is left.
  bool PlayStep(C_HOLogic& scene);

  int clicks = 0;
  int gems = 0;  // gems clicked
  std::vector<std::string> failures;

 private:
  Click mClick;
};
