#pragma once
// The characters a profile name may hold: ASCII letters, digits and spaces,
// the ones the name field accepts. Names read back from the preferences file
// are filtered to them again, since the file may have been edited.
#include <cstdint>

#include "core/base/tstring.h"

bool IsProfileNameCharacter(uint32_t character);
// The name without the characters a profile name may not hold.
TString FilterProfileName(const TString& name);
