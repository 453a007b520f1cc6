// The marketplace's reactions to carried items used on its hotspots: the well, the key and the jewel box in the first visit; the scales in the second.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> MarketplaceReactions() { return {}; }
