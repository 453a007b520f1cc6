// The settings file and the program paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/package.h"
#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "core/settings/settingsfile.h"
#include "support/logcapture.h"
#include "support/packagewriter.h"
#include "support/printers.h"
#include "support/tempdir.h"
#include "system/os/programpaths.h"

namespace {

// Checks how an XML settings file turns into entries of the global config, which files are refused
// and with what log line, and how the program's own paths are stored. Each test writes its input
// under a temporary folder that is made the current one, reads it, then queries the config.
// Config, aliases, mounted packages and the current folder belong to the whole process, so
// TearDown resets them. The old folder comes back there too, before mTemp is destroyed as a
// member.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(mTemp.Path());
    ClearConfig();
  }
  void TearDown() override {
    ClearConfig();
    ClearAliases();
    UnmountAllPackages();
    std::filesystem::current_path(mOldFolder);
  }
  TempDir mTemp;
  std::filesystem::path mOldFolder;
};

}  // namespace

TEST_F(SettingsFileTest, EveryChildOfTheRootBecomesASetting) {
  WriteBytes(mTemp.Path() / "assets/settings.xml",
             "<?xml version=\"1.0\"?>\n"
             "<settings version=\"2\">\n"
             "  <windowtitle>My Game</windowtitle>\n"
             "  <vardomine>1</vardomine>\n"
             "  <empty/>\n"
             "  <group><inner>x</inner></group>\n"
             "  <escaped>a &amp; b</escaped>\n"
             "</settings>\n");
  ASSERT_TRUE(ReadSettingsXml(kSettingsFileName));
  EXPECT_EQ(GetConfig("windowtitle"), "My Game");
  EXPECT_TRUE(IsEnabled("vardomine"));
  // The fallback "absent" tells a stored empty value from a setting that was never stored.
  EXPECT_EQ(GetConfig("empty", "absent"), "");
  EXPECT_EQ(GetConfig("group", "absent"), "");
  EXPECT_EQ(GetConfig("escaped"), "a & b");
  // Only direct children of the root count: not the root's own name, its attributes or deeper
  // elements.
  for (const char* unused : {"inner", "settings", "version"}) EXPECT_FALSE(HasConfig(unused)) << unused;
  // The file has no such element, so this "0" does not come from it.
  EXPECT_EQ(GetConfig("cheatmode"), "0");
}

TEST_F(SettingsFileTest, AMissingOrBrokenFileStoresNothing) {
  EXPECT_FALSE(ReadSettingsXml(kSettingsFileName));
  WriteBytes(mTemp.Path() / "assets/settings.xml", "<settings><windowtitle>cut");
  EXPECT_FALSE(ReadSettingsXml(kSettingsFileName));
  WriteBytes(mTemp.Path() / "assets/settings.xml", "");
  EXPECT_FALSE(ReadSettingsXml(kSettingsFileName));
  // The explicit length keeps the zero byte: 15 characters of XML, the zero, then 8 more make 24.
  // The read succeeds and ignores what follows the zero.
  WriteBytes(mTemp.Path() / "assets/settings.xml", std::string("<s><a>1</a></s>\0<b>2</b>", 24));
  EXPECT_TRUE(ReadSettingsXml(kSettingsFileName));
  EXPECT_FALSE(HasConfig("windowtitle"));
  EXPECT_FALSE(HasConfig("b"));
  EXPECT_EQ(GetConfig("a"), "1");
  // Nested deeply enough to exhaust the parser's stack: refused unread.
  std::string deep = "<settings><windowtitle>x</windowtitle>";
  // 20,000 tags of 3 bytes make about 60,000 bytes, under the 65,536 limit, so the size is not
  // what gets the file refused.
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  WriteBytes(mTemp.Path() / "assets/settings.xml", deep);
  EXPECT_FALSE(ReadSettingsXml(kSettingsFileName));
  // The windowtitle element is complete here, yet a refused file leaves not even its good part
  // behind.
  EXPECT_FALSE(HasConfig("windowtitle"));
}

TEST_F(SettingsFileTest, AFileThatIsRefusedSaysWhyInTheLog) {
  LogCapture log;
  struct Case {
    std::string text;
    const char* line;
  } cases[] = {
      {"<settings><windowtitle>cut", "does not parse"},
      {"", "does not parse"},
      {"<settings><windowtitle>Velmorrow\xF0", "is not read: a UTF-8 sequence is cut short"},
      {std::string(64 * 1024 + 1, ' '), "is larger than 65536 bytes"},
  };
  // \xF0 opens a four-byte UTF-8 sequence that never goes on, and the run of spaces is one byte
  // over the limit.
  for (const Case& c : cases) {
    WriteBytes(mTemp.Path() / "assets/settings.xml", c.text);
    EXPECT_FALSE(ReadSettingsXml(kSettingsFileName));
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << c.line;
  }
  // One element with 90,000 attributes took the parser over a minute: now the
  // file is too large, and a smaller one too many attributes.
  std::string wide = "<settings";
  // Numbered names keep the attributes distinct, as XML forbids repeated ones. Stopping just past
  // 60,000 bytes stays below the size limit.
  for (int i = 0; wide.size() < 60000; ++i) wide += " a" + std::to_string(i) + "=''";
  WriteBytes(mTemp.Path() / "assets/settings.xml", wide + "/>");
  EXPECT_FALSE(ReadSettingsXml(kSettingsFileName));
  EXPECT_NE(log.Text().find("too many attributes"), std::string::npos);
}

TEST_F(SettingsFileTest, TheFileIsReadThroughTheFileLayer) {
  // The packed entry is "Settings.xml" and the read asks for "settings.xml", so the match must
  // ignore case.
  WriteBytes(mTemp.Path() / "assets/game.qzp", BuildPackage({{"Settings.xml", "<s><gamename>Packed</gamename></s>"}}));
  MountPackage("::assets/game.qzp");
  ASSERT_TRUE(ReadSettingsXml("settings.xml"));
  EXPECT_EQ(GetConfig("gamename"), "Packed");
}

TEST_F(SettingsFileTest, ProgramPathsComeFirstAndTheProgramFolderBecomesCurrent) {
  // Taken before StoreProgramPaths(), which moves the current folder.
  std::string startFolder = std::filesystem::current_path().string();
  StoreProgramPaths();
  std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(GetConfig("exepath"), TString(exe));
  TString programFolder = GetConfig("programdir");
  EXPECT_TRUE(programFolder.View().ends_with("/"));
  EXPECT_TRUE(std::string_view(exe).starts_with(programFolder.View()));
  EXPECT_EQ(GetConfig("startupdir"), TString(std::filesystem::canonical(startFolder).string()));
  // current_path() has no closing slash while programdir does, hence the one added here.
  EXPECT_EQ(std::filesystem::current_path().string() + "/", std::string(programFolder.View()));
}

// The child reports through its exit code. Its last condition holds in byte order, where "a" is 97
// and "B" is 66, and would fail if case were ignored.
TEST_F(SettingsFileTest, LoadingStartsWithThePathsThenReadsTheFile) {
  // Run apart: it numbers the thread and moves the current folder for good.
  EXPECT_EXIT(
      {
        LoadSettingsXml();
        bool pathsFirst = GetConfig("exepath") == TString(std::filesystem::canonical("/proc/self/exe").string());
        bool moved = std::filesystem::current_path().string() + "/" == std::string(GetConfig("programdir").View());
        std::_Exit(pathsFirst && moved && TString("a").Compare("B") > 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
