#pragma once
// A bot that plays a hidden-object visit as a player does: it reads the find
// list and the scene's objects through the scene's public interface and
// clicks each listed object at a pixel its mask owns in the click plane. The
// click itself is the caller's (window events, or SDL events in the game run),
// so it goes through the real dispatch; the caller steps the clock between
// actions until fades and flights end.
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

  // One action once the scene plays: a click on the next listed object.
  // False when there is nothing left to click (or the object has no point,
  // which goes into failures).
  bool Step(C_HOLogic& scene);

  int clicks = 0;
  std::vector<std::string> failures;

 private:
  Click mClick;
};
