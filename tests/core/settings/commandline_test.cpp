// The command line: switches found as substrings, and the "options=" pairs.
#include <gtest/gtest.h>

#include "core/settings/commandline.h"
#include "core/settings/settings.h"
#include "support/printers.h"
#include "system/os/commandline.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the parsed pairs into std::string pairs in the order they were found, so comparing with a
// literal list checks order and duplicates as well as content.
Pairs Parse(const char* line) {
  Pairs pairs;
  for (const auto& [key, value] : ParseSettingPairs(line)) pairs.emplace_back(key.View(), value.View());
  return pairs;
}

}  // namespace

TEST(CommandLine, SettingPairs) {
  struct Case {
    const char* line;
    Pairs pairs;
  } cases[] = {
      {"options=a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"options=a=1 b=2", {{"a", "1"}, {"b", "2"}}},
      {"options=a", {}},
      {"options=", {}},
      {"-wnd=0 options=a=1&b=2 c=3 --multiple", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      // A value ends at whichever of "&" and blank comes first.
      {"options=a=1 b=2&c=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"options=url=http://x/?q --cheat abc", {{"url", "http://x/?q"}}},
      {"options=a=&b=2", {{"a", ""}, {"b", "2"}}},
      {"options=a=1  b=2", {{"a", "1"}}},
      {"options=a=1&", {{"a", "1"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line), c.pairs) << c.line;
}

TEST(CommandLine, SwitchValues) {
  EXPECT_TRUE(HasSwitch("x --multiple y", "--multiple"));
  EXPECT_FALSE(HasSwitch("--MULTIPLE", "--multiple"));
  EXPECT_EQ(GetCheatCode("--cheat abc def"), "abc");
  // A missing switch and a switch without a word both answer the empty string, so callers cannot
  // tell them apart here.
  EXPECT_EQ(GetCheatCode("x --cheat"), "");
  EXPECT_EQ(GetCheatCode("x --cheat "), "");
  EXPECT_EQ(GetCheatCode("nothing"), "");
  // Inside quotes a blank belongs to the value; without them it ends the value. An unclosed quote
  // takes the rest of the line.
  EXPECT_EQ(GetWorkingFolderSwitch("-wd=\"my games/x\" --multiple"), "my games/x");
  EXPECT_EQ(GetWorkingFolderSwitch("-wd=plain rest"), "plain");
  EXPECT_EQ(GetWorkingFolderSwitch("-wd=\"unclosed rest"), "unclosed rest");
  EXPECT_EQ(GetSwitchWord("a -url=http://example.org/x b", "-url="), "http://example.org/x");
  TString handle;
  EXPECT_TRUE(GetHostWindowSwitch("-wnd=1A2b rest", handle));
  EXPECT_EQ(handle, "1A2b");
  EXPECT_FALSE(GetHostWindowSwitch("--axtest", handle));
}

TEST(CommandLine, JoinedArgumentsKeepTheirQuotingRule) {
  const char* argv[] = {"velmorrow", "-wd=my games/x", "options=a=1&b=2", "two words", "plain"};
  // The program name in argv[0] is left out. For an argument with "=", the quotes go around the
  // value only, so "-wd=" can still be found as a switch and its folder read back whole.
  TString line(sys::os::JoinCommandLine(5, argv));
  EXPECT_EQ(line, "-wd=\"my games/x\" options=a=1&b=2 \"two words\" plain");
  EXPECT_EQ(GetWorkingFolderSwitch(line), "my games/x");
  EXPECT_EQ(Parse(line.CStr()), (Pairs{{"a", "1"}, {"b", "2"}}));
}

TEST(CommandLine, StoresItsSettings) {
  ClearConfig();
  StoreCommandLineSettings("-url=http://x.org/a --stringtest --cheat C0DE more options=gamename=G&downloadurl=u2");
  EXPECT_EQ(GetConfig("stringtest"), "1");
  EXPECT_EQ(GetConfig("cheatcode"), "C0DE");
  EXPECT_EQ(GetConfig("gamename"), "G");
  EXPECT_EQ(GetConfig("downloadurl"), "u2");  // the pairs come last
  ClearConfig();
  // An empty line must leave the keys absent, not stored as empty text, because HasConfig is true
  // for an empty value.
  StoreCommandLineSettings("");
  EXPECT_FALSE(HasConfig("downloadurl"));
  EXPECT_FALSE(HasConfig("cheatcode"));
}
