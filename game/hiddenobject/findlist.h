#pragma once
// The find list of a hidden-object visit: its entries and the slots of the
// bottom strip that show them (16 words or 6 silhouettes).
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

class TTexture;

struct FindListEntry {
  TString name;        // the element name its objects share
  int32_t slot = -1;   // word slot 0-15 or silhouette slot 0-5; -1 while waiting
  int32_t remaining = 0;
  int32_t elementId = -1;  // silhouettes: the one element it stands for
  std::shared_ptr<TTexture> shapePicture;
  uint8_t linked = 0;     // its first element turns into an inventory item
  uint8_t storyFlag = 0;  // words: that element's flag
};

struct FindListSlot {
  uint8_t free = 1;  // no entry uses the slot, or its entry is done
  TString windowName;
};
