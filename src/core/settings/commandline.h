#pragma once
// The command line as the engine reads it: one text, every switch found by a
// plain, case-sensitive substring search, anywhere and in any order.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/base/tstring.h"

bool HasSwitch(const TString& commandLine, const char* name);

// The text after the switch up to the next blank; empty when the switch is
// absent ("-url=", "-host=").
TString GetSwitchWord(const TString& commandLine, const char* name);

// "--cheat": the word after it and one separator, up to the next blank.
TString GetCheatCode(const TString& commandLine);

// "-wd=": the text after it, up to the closing double quote when it begins with
// one, else up to the next blank.
TString GetWorkingFolderSwitch(const TString& commandLine);

// "-wnd=": the text after it up to the next blank (the host's handle in
// hexadecimal); false when the switch is absent.
bool GetHostWindowSwitch(const TString& commandLine, TString& handle);

// The key and value pairs after "options=": each "key=value", ended by the first
// "&" or blank; reading goes on after an "&", and after a blank as long as the
// rest holds an "=".
std::vector<std::pair<TString, TString>> ParseSettingPairs(const TString& commandLine);

// The settings the command line writes: "-url=" ("downloadurl"), "--stringtest"
// ("stringtest"), "--cheat" ("cheatcode") and the "options=" pairs, in that
// order.
void StoreCommandLineSettings(const TString& commandLine);
