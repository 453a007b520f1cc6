/*
 * Picks the multisample level by making devices: one made with another level counts as a failed
 * try.
 */
#include "platform/multisample.h"

int MultisampleType(int level) { return (level == 2 || level == 4 || level == 6) ? level : 0; }

int MakeDeviceWithMultisample(int level, const TMakeDeviceWithSamples& makeDevice) {
  for (;; level -= 2) {
    int obtained = -1;
    if (makeDevice(MultisampleType(level), obtained) && obtained == level) return level;
    if (level <= 0) return level;
  }
}
