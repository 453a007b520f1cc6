// The wizard's garden's visits on the real screen: its reactions played by clicks.
#include "locationtesting.h"

std::vector<VisitCase> WizardGardenVisits() { return {}; }
