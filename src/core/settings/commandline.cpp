/*
 * Cuts switch values out of the command-line text and writes the recognised ones into the
 * settings. The getters use TextAfter to find where a value starts, and the views it hands out
 * borrow the command line's storage until a TString is made for the result.
 * StoreCommandLineSettings passes the results to SetConfig, so a switch can also set off a key's
 * action.
 */
#include "core/settings/commandline.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/settings/settings.h"

namespace {

// The text after the first occurrence of name; false when it is absent.
bool TextAfter(const TString& commandLine, const char* name, std::string_view& rest) {
  std::string_view line = commandLine.View();
  size_t at = line.find(name);
  if (at == std::string_view::npos) return false;
  rest = line.substr(std::min(line.size(), at + std::char_traits<char>::length(name)));
  return true;
}

// Without the end character, find gives npos and substr keeps the whole text.
std::string_view UpTo(std::string_view text, char end) { return text.substr(0, text.find(end)); }

}  // namespace

bool HasSwitch(const TString& commandLine, const char* name) {
  return commandLine.View().find(name) != std::string_view::npos;
}

TString GetSwitchWord(const TString& commandLine, const char* name) {
  std::string_view rest;
  return TextAfter(commandLine, name, rest) ? TString(UpTo(rest, ' ')) : TString();
}

TString GetCheatCode(const TString& commandLine) {
  std::string_view rest;
  // An empty rest must return here because substr(1) would throw on it; "--cheat=AB -x" gives
  // "AB".
  if (!TextAfter(commandLine, "--cheat", rest) || rest.empty()) return TString();
  return TString(UpTo(rest.substr(1), ' '));
}

TString GetWorkingFolderSwitch(const TString& commandLine) {
  std::string_view rest;
  if (!TextAfter(commandLine, "-wd=", rest)) return TString();
  if (rest.starts_with('"')) return TString(UpTo(rest.substr(1), '"'));
  return TString(UpTo(rest, ' '));
}

bool GetHostWindowSwitch(const TString& commandLine, TString& handle) {
  std::string_view rest;
  if (!TextAfter(commandLine, "-wnd=", rest)) return false;
  handle = TString(UpTo(rest, ' '));
  return true;
}

std::vector<std::pair<TString, TString>> ParseSettingPairs(const TString& commandLine) {
  std::vector<std::pair<TString, TString>> pairs;
  std::string_view rest;
  if (!TextAfter(commandLine, "options=", rest)) return pairs;
  // "options=a=1&b=2 -x" gives (a, 1) and (b, 2); the remaining "-x" holds no "=", which ends the
  // loop.
  while (!rest.empty() && rest[0] != ' ') {
    size_t equals = rest.find('=');
    if (equals == std::string_view::npos) break;
    std::string_view key = rest.substr(0, equals);
    rest.remove_prefix(equals + 1);
    size_t end = rest.find_first_of("& ");
    std::string_view value = rest.substr(0, end);
    // Without the npos test, end + 1 would wrap to 0 and the last value would be scanned again as
    // a key.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    pairs.emplace_back(TString(key), TString(value));
  }
  return pairs;
}

void StoreCommandLineSettings(const TString& commandLine) {
  // The test keeps an absent switch from replacing a stored value with an empty one.
  if (HasSwitch(commandLine, "-url=")) SetConfig("downloadurl", GetSwitchWord(commandLine, "-url="));
  if (HasSwitch(commandLine, "--stringtest")) SetConfig("stringtest", "1");
  if (HasSwitch(commandLine, "--cheat")) SetConfig("cheatcode", GetCheatCode(commandLine));
  // The pairs are written last, so "options=downloadurl=X" wins over "-url=".
  for (const auto& [key, value] : ParseSettingPairs(commandLine)) SetConfig(key, value);
}
