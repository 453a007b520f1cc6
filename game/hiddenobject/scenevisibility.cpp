/*
 * Decides from the element kind how the start flag and the recorded state combine.
 */
#include "game/hiddenobject/scenevisibility.h"

#include "game/content/records.h"

bool IsElementVisibleAtBuild(int32_t kind, int32_t code, bool v, int32_t s) {
  switch (kind) {
    case kElemItem:
      // Items without a code vanish once any state is recorded for them.
      if (code == -1) return v && s == kElemStateUntouched;
      if (s == kElemStateRemoved || s == kElemStateItemHidden) return false;
      return s == kElemStateItemShown || v;
    case kElemHotspot:
    case kElemHotspotState:
      // The flag sets the default and the state overrides it: a flagged hotspot shows unless
      // hidden or removed, an unflagged one only once recorded as shown.
      return v ? s != kElemStateHotspotHidden && s != kElemStateRemoved : s == kElemStateHotspotShown;
    case kElemOverlay:
    case kElemFlame:
      return v ? s != kElemStateHidden && s != kElemStateRemoved : s == kElemStateShown;
    case kElemAnim:
    case kElemEffect:
      return v ? s != kElemStateHidden : s == kElemStateShown;
    // Pictures ignore the start flag; only a recorded showing counts.
    case kElemPicture:
      return s == kElemStateShown;
    case kElemGem:
      return v && s == kElemStateUntouched;
    case kElemClouds:
    case kElemAnimPath:
      return v || s == kElemStateShown;
    case kElemWater:
    case kElemTutorialDialog:
    case kElemBackground:
      return v || kind == kElemBackground;
    default:
      return false;
  }
}

bool IsElementVisibleAtBuild(const SceneElement& element, int32_t state) {
  return IsElementVisibleAtBuild(element.kind, element.code, element.visibleAtStart != 0, state);
}
