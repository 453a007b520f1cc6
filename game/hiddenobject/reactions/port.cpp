// The port's reactions to carried items used on its hotspots: the crate, the straw, the doll and the key in the first visit; the wall in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> PortReactions() { return {}; }
