#pragma once
// Asset names: a path, an optional item part "<name>" naming an object inside
// a container file, then optional options after the first "?": words or
// key=value pairs separated by "," (a further "?" separates too), as in
// "audio/sfx/000.ogg?group=0" or "pic.png?alpha,noqueue". None of these
// fail: a name without "?" or "<" passes through unchanged.
#include <set>

#include "core/base/tstring.h"

using TAssetOptions = std::set<TString>;

// The name before its first "?".
TString StripAssetOptions(const TString& name);
// Inserts the name's option words into the set (an empty word between two
// separators counts as a word).
void ParseAssetOptions(const TString& name, TAssetOptions& options);
// "" for no options, else "?" and the words in set order joined by ",".
TString JoinAssetOptions(const TAssetOptions& options);
// The name without options, then the union of its options and the list
// (a list such as "slow,alpha", read as if "?" stood before it).
TString AddAssetOptions(const TString& name, const TString& list);
// The same with every word of the list removed.
TString RemoveAssetOptions(const TString& name, const TString& list);
// The text between the last "<" and the last ">"; empty without "<" (or
// without a ">" after it).
TString GetAssetItem(const TString& name);
// The name before its last "<".
TString StripAssetItem(const TString& name);
