// The palacegarden's reactions to carried items used on its hotspots.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> PalaceGardenReactions() { return {}; }
