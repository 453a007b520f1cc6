// The galleon's reactions to carried items used on its hotspots: the plugs and the orange pot in the first visit; the net and the crate in the second.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> GalleonReactions() { return {}; }
