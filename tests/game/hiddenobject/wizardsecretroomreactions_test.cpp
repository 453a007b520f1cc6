// The wizard's secret room's visits on the real screen: its reactions played by clicks.
#include "locationtesting.h"

std::vector<VisitCase> WizardSecretRoomVisits() { return {}; }
