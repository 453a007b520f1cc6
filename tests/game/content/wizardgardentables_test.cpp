// The wizard's garden's tables: what its own rows claim beyond the rules
// every location's tables keep.
#include <gtest/gtest.h>

#include "game/content/tables.h"
