// The reactions of the wizard's secret room to carried items used on its hotspots:
// the phial and the book in the second visit; the five candles in the third.
#include "game/hiddenobject/reactions/scenereaction.h"

std::span<const Reaction> WizardSecretRoomReactions() { return {}; }
