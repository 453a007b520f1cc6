#pragma once
// The excluded-names set: engine names that are neither indexed nor opened for
// reading. Lists are texts of names separated by blanks, tabs and line ends;
// the token "-*" empties the set at that point.
#include "core/base/tstring.h"

// Adds (or, without add, removes) every token, normalised. Answers whether
// "-*" occurred.
bool ReadExclusionList(const TString& text, bool add);
bool IsNotExcluded(const TString& name);
void ClearExclusions();
