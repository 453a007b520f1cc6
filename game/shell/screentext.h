#pragma once
// Small helpers the shell's screens share.
#include "core/base/tstring.h"

// The string table's text for a label; the label itself when there is no
// string table (headless tools and tests).
TString GetScreenString(const TString& label);
