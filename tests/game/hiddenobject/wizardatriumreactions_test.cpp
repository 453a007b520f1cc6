// The wizard's atrium's visits on the real screen: its reactions played by clicks.
#include "locationtesting.h"

std::vector<VisitCase> WizardAtriumVisits() { return {}; }
