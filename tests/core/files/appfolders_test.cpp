// The per-game data folders under the special folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/files/appfolders.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace {

// Each test runs with HOME, XDG_DATA_HOME and XDG_CONFIG_HOME pointing into its own temporary
// folder, so the folder lookups answer with paths below mTemp. The environment belongs to the
// whole process, so SetUp keeps the old values first and TearDown puts them back for the tests
// that follow.
class AppFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Keep("HOME", mHome);
    Keep("XDG_DATA_HOME", mData);
    Keep("XDG_CONFIG_HOME", mConfig);
    setenv("HOME", mTemp.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (mTemp / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mTemp / "config").c_str(), 1);
  }
  void TearDown() override {
    Restore("HOME", mHome);
    Restore("XDG_DATA_HOME", mData);
    Restore("XDG_CONFIG_HOME", mConfig);
  }
  static void Keep(const char* name, std::string& value) {
    const char* old = std::getenv(name);
    // The text "\x01" marks a variable that was not set, so that Restore can unset it again and
    // still tell it from one set to an empty text.
    value = old ? old : "\x01";
  }
  static void Restore(const char* name, const std::string& value) {
    if (value == "\x01")
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
  TempDir mTemp;
  std::string mHome, mData, mConfig;
};

}  // namespace

TEST_F(AppFoldersTest, UserFolderHasPublisherAndGameLevels) {
  TString folder;
  ASSERT_EQ(GetAppDataFolder(false, "My Game", TString("Studio"), folder), 0);
  EXPECT_EQ(folder, TString(mTemp / "data/Studio/My Game/"));
  EXPECT_TRUE(std::filesystem::is_directory(mTemp / "data/Studio/My Game"));

  // No publisher at all gives a built-in publisher level, while an empty one leaves the level out.
  ASSERT_EQ(GetAppDataFolder(false, "My Game", std::nullopt, folder), 0);
  EXPECT_EQ(folder, TString(mTemp / "data/Dravelle/My Game/"));
  ASSERT_EQ(GetAppDataFolder(false, "My Game", TString(""), folder), 0);
  EXPECT_EQ(folder, TString(mTemp / "data/My Game/"));
}

// Below a plain file no level can be made: the folder is still the one the
// data belongs in, so that what cannot be saved there is told, not saved
// somewhere else.
TEST_F(AppFoldersTest, AFolderThatCannotBeMadeIsStillAnswered) {
  std::ofstream(mTemp / "plain") << "a file where a folder would be";
  // In the first case the data folder itself is the plain file, in the second the file stands
  // where its parent would be.
  for (const char* data : {"plain", "plain/data"}) {
    SCOPED_TRACE(data);
    setenv("XDG_DATA_HOME", (mTemp / data).c_str(), 1);
    TString folder;
    ASSERT_EQ(GetAppDataFolder(false, "My Game", TString("Studio"), folder), 0);
    EXPECT_EQ(folder, TString(mTemp / (std::string(data) + "/Studio/My Game/")));
    EXPECT_TRUE(std::filesystem::is_regular_file(mTemp / "plain"));
  }
}

TEST_F(AppFoldersTest, FolderNamesStayOneLevel) {
  TString folder = "unchanged";
  // A refused name must also leave the output alone, which is why folder starts with a text that
  // can be recognised afterwards.
  for (const char* game : {"..", ".", "a/b", "", "..\\x"})
    EXPECT_EQ(GetAppDataFolder(false, game, std::nullopt, folder), -1) << game;
  EXPECT_EQ(GetAppDataFolder(false, "Game", TString("../up"), folder), -1);
  EXPECT_EQ(folder, "unchanged");
  EXPECT_FALSE(std::filesystem::exists(mTemp / "up"));
}

TEST_F(AppFoldersTest, NoAllUsersFolderAndTheDesktopWhenThereIsOne) {
  TString folder;
  EXPECT_EQ(GetAppDataFolder(true, "Game", std::nullopt, folder), -1);
  // The desktop folder is not made by the call: it fails until the folder exists below HOME.
  EXPECT_EQ(GetDesktopFolder(folder), -1);
  std::filesystem::create_directories(mTemp / "Desktop");
  ASSERT_EQ(GetDesktopFolder(folder), 0);
  EXPECT_EQ(folder, TString(mTemp / "Desktop/"));
}
