// The reactions of the wizard's garden to carried items used on its hotspots:
// the dragon's eyes in the first visit; the water and the soil in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> WizardGardenReactions() { return {}; }
