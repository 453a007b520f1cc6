// Resolving engine names: the alias map, folder prefixes, "::" and "assets/".
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/exclusions.h"
#include "core/files/memoryfile.h"
#include "filelayerfixture.h"
#include "support/joined.h"

TEST_F(FileLayerTest, NamesResolveThroughTheAliasMapCaseBlind) {
  SetAlias("scripts/mainmenu.lua", "assets/Scripts/MainMenu.lua");
  EXPECT_EQ(ResolvePath("Scripts/MainMenu.LUA", true), "assets/Scripts/MainMenu.lua");
  EXPECT_EQ(ResolvePath("assets/scripts/mainmenu.lua", true), "assets/Scripts/MainMenu.lua");
  EXPECT_EQ(ResolvePath("ASSETS\\scripts\\mainmenu.lua", true), "assets/Scripts/MainMenu.lua");
  EXPECT_EQ(ResolvePath("assetsx/scripts/mainmenu.lua", true), "");
  EXPECT_EQ(ResolvePath("other/mainmenu.lua", false), "");
}

TEST(EngineNames, AsciiLettersAreLoweredAndBackslashesTurnedRoundByteByByte) {
  const struct {
    const char* name;
    const char* normalised;
  } kCases[] = {
      {"", ""},
      {"already/lower.png", "already/lower.png"},
      {"Scripts\\Main.LUA", "scripts/main.lua"},
      {"\\\\Server\\Share", "//server/share"},
      {"\xC3\x84rger/\xC3\x80.PNG", "\xC3\x84rger/\xC3\x80.png"},  // only ASCII letters change case
      {"a\xE2\x82\xACZ\\", "a\xE2\x82\xACz/"},
      {"\xFF\xFE" "AB", "\xFF\xFE" "ab"},  // bytes that are no UTF-8 stay
  };
  for (const auto& c : kCases) EXPECT_EQ(NormaliseEngineName(c.name).View(), std::string_view(c.normalised)) << c.name;
}

TEST_F(FileLayerTest, ManyAssetsPrefixesResolveInALoop) {
  // Each "assets/" once cost a recursion and a copy of the rest of the name.
  SetAlias("assets/kept.txt", "kept");
  SetAlias("x.txt", "x");
  std::string chain;
  for (int i = 0; i < 140; ++i) chain += "assets/";
  EXPECT_EQ(ResolvePath(TString(chain + "x.txt"), true), "x");
  EXPECT_EQ(ResolvePath(TString(chain + "kept.txt"), true), "kept");  // the map is asked at each step
  // Names longer than any file name resolve to nothing.
  std::string huge;
  for (int i = 0; i < 20000; ++i) huge += "assets/";
  EXPECT_EQ(ResolvePath(TString(huge + "x.txt"), true), "");
  EXPECT_EQ(ResolvePath(TString(Joined({std::string(kMaxEngineNameBytes - 5, 'a'), "x.txt"})), false), "");
  SetAlias(TString(Joined({std::string(kMaxEngineNameBytes - 5, 'a'), "x.txt"})), "long");
  EXPECT_EQ(ResolvePath(TString(Joined({std::string(kMaxEngineNameBytes - 5, 'a'), "x.txt"})), false), "long");
  EXPECT_EQ(ResolvePath(TString(Joined({std::string(kMaxEngineNameBytes - 4, 'a'), "x.txt"})), false), "");
}

TEST_F(FileLayerTest, WorkingFolderNamesMustExist) {
  EXPECT_EQ(ResolvePath("::assets/settings.xml", true), "");
  EXPECT_EQ(ResolvePath("::assets/settings.xml", false), "");
  Write("assets/settings.xml", "<s/>");
  EXPECT_EQ(ResolvePath("::assets/settings.xml", true), "assets/settings.xml");
  EXPECT_EQ(ResolvePath("::assets/settings.xml", false), "assets/settings.xml");
  // A disk path keeps its case: the disk may tell cases apart.
  Write("assets/Mixed.txt", "m");
  EXPECT_EQ(ReadAll("::assets/Mixed.txt"), "m");
}

TEST_F(FileLayerTest, DataFolderPrefixesNameFilesInTheirFolders) {
  std::string user = Path("user/");
  EXPECT_EQ(ResolvePath("user:prefsdb.dat", false), user + "/prefsdb.dat");
  EXPECT_EQ(ResolvePath("user:prefsdb.dat", true), "");  // reading needs the file
  Write("user/prefsdb.dat", "db");
  EXPECT_EQ(ResolvePath("USER:PrefsDB.dat", true), user + "/prefsdb.dat");
  EXPECT_EQ(ResolvePath("common:x.txt", false), Path("common/") + "/x.txt");
  EXPECT_EQ(ResolvePath("desktop:wall.jpg", false), Path("desktop/") + "/wall.jpg");

  // Writing below a data folder makes the missing folders.
  TFile file;
  ASSERT_TRUE(file.Open("user:saves/slot1/game.dat", kFileWrite));
  file.Write("1", 1);
  file.Close();
  EXPECT_TRUE(std::filesystem::is_directory(Path("user/saves/slot1")));
  EXPECT_EQ(ReadAll("user:saves/slot1/game.dat"), "1");

  // Without its folder a prefix names nothing (not a path from the root).
  SetDataFolders(TString(), TString(), TString());
  EXPECT_EQ(ResolvePath("user:etc/hostname", false), "");
}

TEST_F(FileLayerTest, NamesCannotLeaveTheirFolder) {
  Write("secret.txt", "secret");
  Write("assets/ok.txt", "ok");
  for (const char* name : {"user:../secret.txt", "user:a/../../secret.txt", "user:..\\secret.txt", "common:/etc/hostname",
                           "desktop:..", "::../secret.txt", "::assets/../secret.txt", "::/etc/hostname",
                           "assets/::../secret.txt"}) {
    EXPECT_EQ(ResolvePath(name, true), "") << name;
    EXPECT_EQ(ResolvePath(name, false), "") << name;
    EXPECT_FALSE(TFile().Open(name, kFileWrite)) << name;
  }
  EXPECT_EQ(ReadBytes(Path("secret.txt")), "secret");  // not truncated by a write open
  EXPECT_EQ(ReadAll("::assets/ok.txt"), "ok");
  EXPECT_EQ(ReadAll("user:..hidden"), "<not opened>");  // ".." inside a name is a name
  Write("user/..hidden", "h");
  EXPECT_EQ(ReadAll("user:..hidden"), "h");
}

TEST_F(FileLayerTest, ReadingADataFolderFileNeedsItToExistNotToBeWritable) {
  Write("user/readonly.txt", "r");
  chmod(Path("user/readonly.txt").c_str(), 0444);
  // Checked as an ordinary user: root may write anything.
  chmod(mTemp.Path().c_str(), 0755);
  chmod(Path("user").c_str(), 0755);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(3);
        std::_Exit(FileExists("user:readonly.txt") && ReadAll("user:readonly.txt") == "r" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileLayerTest, ExcludedNamesResolveForWritingOnly) {
  Write("user/hidden.txt", "h");
  ReadExclusionList("user:hidden.txt", true);
  EXPECT_EQ(ResolvePath("user:hidden.txt", true), "");
  EXPECT_EQ(ResolvePath("user:hidden.txt", false), Path("user/") + "/hidden.txt");
  SetAlias("user:hidden.txt", Path("user/hidden.txt"));  // the map is asked first
  EXPECT_EQ(ResolvePath("user:hidden.txt", true), Path("user/hidden.txt"));
}

TEST_F(FileLayerTest, FindNextAliasGivesAFoldersKeysInOrder) {
  for (const char* key : {"scripts/b.lua", "scripts/a.lua", "scripts/sub/c.lua", "other/d.lua", "scriptsx.lua"})
    SetAlias(key, "x");
  auto all = [](const char* prefix, bool recursive) {
    std::vector<std::string> keys;
    for (TString name; FindNextAlias(prefix, name, recursive);) keys.emplace_back(name.View());
    return keys;
  };
  EXPECT_EQ(all("Scripts", false), (std::vector<std::string>{"scripts/a.lua", "scripts/b.lua", "scriptsx.lua"}));
  EXPECT_EQ(all("scripts/", false), (std::vector<std::string>{"scripts/a.lua", "scripts/b.lua"}));
  EXPECT_EQ(all("scripts/", true),
            (std::vector<std::string>{"scripts/a.lua", "scripts/b.lua", "scripts/sub/c.lua"}));
  EXPECT_EQ(all("", true).size(), 5u);
  EXPECT_TRUE(all("none/", true).empty());
}

TEST_F(FileLayerTest, MemoryBlocksAreFoundByIdNeverByAnAddressInText) {
  static const char kSecret[] = "in memory";
  RegisterMemoryFile("__block__.bin", kSecret, sizeof kSecret - 1);
  EXPECT_EQ(ReadAll("__block__.bin"), "in memory");
  TString value = ResolvePath("__block__.bin", true);
  ASSERT_TRUE(value.View().starts_with("&"));

  // Text that names the block's address or its id reaches no memory.
  TString addressText = TString::Format("&%lu,%lu", reinterpret_cast<unsigned long>(kSecret), 9ul);
  EXPECT_FALSE(TFile().Open(addressText, kFileRead));
  EXPECT_FALSE(TFile().Open(value, kFileRead));
  // A disk file named like the block's id is read as the disk file.
  Write(std::string(value.View()), "on disk");
  EXPECT_EQ(ReadAll("::" + value), "on disk");
  Write("user/" + std::string(value.View()), "user file");
  EXPECT_EQ(ReadAll("user:" + value), "user file");
}
