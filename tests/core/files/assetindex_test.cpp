// The asset index: names, exclusion lists, skipped folders and the data folders.
#include <unistd.h>

#include "core/files/assetindex.h"
#include "filelayerfixture.h"

namespace {

// Collects the indexed names that begin with prefix. The variable name is also the cursor: it
// starts empty, and each call takes the last name found and replaces it with the next one.
std::vector<std::string> Keys(const char* prefix) {
  std::vector<std::string> keys;
  for (TString name; FindNextAlias(prefix, name, true);) keys.emplace_back(name.View());
  return keys;
}

}  // namespace

TEST_F(FileLayerTest, FilesAreIndexedUnderLowerCaseNamesWithTheirRealPaths) {
  Write("assets/Scripts/MainMenu.lua", "menu");
  Write("assets/Top.TXT", "top");
  BuildAssetIndex(false, false);
  EXPECT_EQ(ResolvePath("scripts/mainmenu.lua", true), "assets/Scripts/MainMenu.lua");
  EXPECT_EQ(ReadAll("Scripts/MainMenu.lua"), "menu");
  EXPECT_EQ(ReadAll("top.txt"), "top");
}

TEST_F(FileLayerTest, ExclusionListsRestartAtDashStar) {
  // Carriage return, line feed, tab and space all part the names here. The "-*" drops first.txt,
  // read before it, and Second.TXT is kept in lower case.
  EXPECT_TRUE(ReadExclusionList("first.txt\r\n-*\tSecond.TXT ", true));
  EXPECT_TRUE(IsNotExcluded("first.txt"));
  EXPECT_FALSE(IsNotExcluded("second.txt"));
  // With false the call answers false and excludes nothing: second.txt is free again, so the
  // earlier list is gone and the new text was not taken.
  EXPECT_FALSE(ReadExclusionList("second.txt", false));
  EXPECT_TRUE(IsNotExcluded("second.txt"));
}

TEST_F(FileLayerTest, ExcludedNamesAreNeitherIndexedNorOpened) {
  // The entry "secret" names a folder and so hides everything tested below it, here
  // secret/inside.txt.
  Write("final.txt", "hidden.txt\nsecret");
  Write("vardomine.txt", "shown.txt");
  Write("assets/hidden.txt", "h");
  Write("assets/shown.txt", "s");
  Write("assets/secret/inside.txt", "i");
  BuildAssetIndex(false, false);
  // The name with "assets/" in front is tried too, since leaving a file out of the index must not
  // let it open by its path.
  for (const char* name : {"hidden.txt", "assets/hidden.txt", "secret/inside.txt"})
    EXPECT_EQ(ReadAll(name), "<not opened>") << name;
  EXPECT_EQ(ReadAll("shown.txt"), "s");

  // In statistics mode the other list is read.
  ResetRegistries();
  // Now vardomine.txt counts and final.txt does not, so the two files change places.
  BuildAssetIndex(true, false);
  EXPECT_EQ(ReadAll("hidden.txt"), "h");
  EXPECT_EQ(ReadAll("shown.txt"), "<not opened>");

  // A list of 100,000 bytes or more is ignored.
  ResetRegistries();
  // The name and its padding make 100,010 bytes. The spaces are mere separators, so only the size
  // can keep the list from being used.
  Write("final.txt", "hidden.txt" + std::string(100000, ' '));
  BuildAssetIndex(false, false);
  EXPECT_EQ(ReadAll("hidden.txt"), "h");
}

TEST_F(FileLayerTest, VersionControlFoldersAreSkippedAnywhere) {
  Write("assets/.svn/entries", "x");
  Write("assets/deep/.CVS/root", "x");
  // Only folders are skipped: a plain file called .svn is indexed like any other.
  Write("assets/deep/.svn", "a file of that name");
  Write("assets/deep/real.txt", "r");
  BuildAssetIndex(false, false);
  EXPECT_EQ(Keys(""), (std::vector<std::string>{"deep/.svn", "deep/real.txt"}));
}

TEST_F(FileLayerTest, DataFoldersAreIndexedUnlessHosted) {
  Write("user/prefsdb.dat", "u");
  Write("user/Saves/One.sav", "1");
  Write("common/shared.txt", "c");
  BuildAssetIndex(false, false);
  EXPECT_EQ(Keys("user:"), (std::vector<std::string>{"user:prefsdb.dat", "user:saves/one.sav"}));
  EXPECT_EQ(Keys("common:"), (std::vector<std::string>{"common:shared.txt"}));
  EXPECT_EQ(ReadAll("user:saves/one.sav"), "1");

  ResetRegistries();
  // The second argument leaves the data folders out of the index, yet a "user:" name still opens
  // because its prefix leads to the folder.
  BuildAssetIndex(false, true);
  EXPECT_TRUE(Keys("user:").empty());
  EXPECT_EQ(ReadAll("user:prefsdb.dat"), "u");  // still found by its prefix
}

TEST_F(FileLayerTest, NamesDifferingOnlyInCaseGiveAFixedWinnerAndAWarning) {
  Write("assets/Pic.png", "upper");
  Write("assets/pic.png", "lower");
  BuildAssetIndex(false, false);
  // Both files share the key "pic.png", and the one indexed later replaces the earlier.
  EXPECT_EQ(ReadAll("pic.png"), "lower");  // byte order: "Pic" before "pic"
  EXPECT_NE(LogText().find("Warning: names in assets differ only in case"), std::string::npos);
}

TEST_F(FileLayerTest, ALinkBackUpTheTreeIsNotFollowed) {
  Write("assets/a/file.txt", "f");
  // Link targets are relative to the folder holding the link, so "up" leads to assets and "here"
  // to assets/a itself. Following either would index file.txt again under ever longer names.
  std::filesystem::create_directory_symlink("..", Path("assets/a/up"));
  std::filesystem::create_directory_symlink(".", Path("assets/a/here"));
  BuildAssetIndex(false, false);
  EXPECT_EQ(ReadAll("a/file.txt"), "f");
  EXPECT_EQ(Keys("").size(), 1u);
  EXPECT_NE(LogText().find("leads back into a folder being indexed"), std::string::npos);
}
