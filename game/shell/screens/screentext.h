#pragma once
// Small helpers the shell's screens share.
#include "core/base/tstring.h"

// The string table's text for a label; the label itself when there is no
// string table (headless tools and tests).
TString GetScreenString(const TString& label);
// The same where the table has the label; else the label as it stands,
// unlogged: for names that may have no text (a gem row's "gem").
TString GetScreenStringIfAny(const TString& label);
