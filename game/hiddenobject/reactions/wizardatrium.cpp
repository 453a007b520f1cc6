// The reactions of the wizard's atrium to carried items used on its hotspots:
// the torch chain in the first visit; the wall and its mahjong board in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> WizardAtriumReactions() { return {}; }
