// Copying the end-of-story wallpapers to the desktop folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/shell/screens/wallpaperexport.h"
#include "shelltesting.h"
#include "support/readfile.h"

namespace {

// Checks the copying of a wallpaper from the data folder to the desktop folder, both made under
// the test's own directory. HandleWallpaperMessage works with two messages in turn: a button sets
// the choice, which the caller keeps, and a width then copies the matching file. Its result says
// whether the message was one of its own, not whether a copy was made. AddWallpaper provides the
// sources through an alias, and counting the desktop entries reveals a leftover temporary file.
class WallpaperExport : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    std::filesystem::create_directories(mDir / "data");
    std::filesystem::create_directories(mDir / "desktop");
  }
  // A data-folder wallpaper with bytes that a text copy would change.
  std::string AddWallpaper(const std::string& name) {
    std::string bytes;
    // 7 shares no factor with 256, so each run of 256 steps yields every byte value once, line
    // ends and zero included: 0, 7, 14 up to 252, then 3.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 7) % 256);
    const std::string path = mDir / ("data/" + name);
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    SetAlias(TString(("wallpapers/" + name).c_str()), TString(path.c_str()));
    return bytes;
  }
  std::string Desktop(const std::string& name) const { return mDir / ("desktop/" + name); }
  size_t DesktopFiles() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(mDir / "desktop")) ++n;
    return n;
  }
};

TEST_F(WallpaperExport, ButtonThenWidthCopiesThatWallpaperByteForByte) {
  const std::string bytes = AddWallpaper("wall03_1024_bg.jpg");
  int32_t choice = -1;
  EXPECT_TRUE(HandleWallpaperMessage("800", choice, nullptr));  // no button pressed yet: nothing
  EXPECT_EQ(DesktopFiles(), 0u);
  EXPECT_TRUE(HandleWallpaperMessage("startwpbutton3", choice, nullptr));
  EXPECT_EQ(choice, 3);
  EXPECT_TRUE(HandleWallpaperMessage("1024", choice, nullptr));
  EXPECT_EQ(ReadWholeFile(Desktop("wall03_1024_bg.jpg")), bytes);
  EXPECT_EQ(DesktopFiles(), 1u);  // no temporary file left behind
  // The choice stays: a second width message copies again, over the first copy.
  std::ofstream(Desktop("wall03_1024_bg.jpg")) << "changed";
  EXPECT_TRUE(HandleWallpaperMessage("1024", choice, nullptr));
  EXPECT_EQ(ReadWholeFile(Desktop("wall03_1024_bg.jpg")), bytes);
  EXPECT_FALSE(HandleWallpaperMessage("back", choice, nullptr));
  // Button numbers end at 4, and a rejected message leaves the choice at 3.
  EXPECT_FALSE(HandleWallpaperMessage("startwpbutton5", choice, nullptr));
  EXPECT_EQ(choice, 3);
}

TEST_F(WallpaperExport, FileNamesForChoicesAndWidths) {
  EXPECT_EQ(std::string(GetWallpaperFileName(1, "800").View()), "wall01_800_bg.jpg");
  EXPECT_EQ(std::string(GetWallpaperFileName(4, "1280").View()), "wall04_1280_bg.jpg");
  EXPECT_TRUE(GetWallpaperFileName(0, "800").IsEmpty());
  EXPECT_TRUE(GetWallpaperFileName(5, "800").IsEmpty());
  EXPECT_TRUE(GetWallpaperFileName(2, "640").IsEmpty());
}

TEST_F(WallpaperExport, AFailedCopyLeavesTheDesktopAsItWasAndIsLogged) {
  // A missing source: the older desktop file stays.
  std::ofstream(Desktop("wall01_800_bg.jpg")) << "older";
  EXPECT_FALSE(CopyWallpaperToDesktop("wall01_800_bg.jpg"));
  EXPECT_EQ(ReadWholeFile(Desktop("wall01_800_bg.jpg")), "older");
  EXPECT_TRUE(LogHas("Warning: the wallpaper wall01_800_bg.jpg was not copied to the desktop: no such wallpaper"));
  // The target cannot be replaced (a folder holds its name): the temporary
  // copy is removed again.
  AddWallpaper("wall02_800_bg.jpg");
  std::filesystem::create_directories(Desktop("wall02_800_bg.jpg") + "/inside");
  EXPECT_FALSE(CopyWallpaperToDesktop("wall02_800_bg.jpg"));
  EXPECT_TRUE(std::filesystem::is_directory(Desktop("wall02_800_bg.jpg") + "/inside"));
  // Both entries were there before the copy: the older wall01 file and the folder named like
  // wall02. A temporary file left behind would make three.
  EXPECT_EQ(DesktopFiles(), 2u);
  EXPECT_TRUE(LogHas("wall02_800_bg.jpg was not copied to the desktop: cannot rename the copy"));
  // No desktop folder at all.
  SetDataFolders(TString(mDir / "user"), TString(mDir / "common"), TString());
  EXPECT_FALSE(CopyWallpaperToDesktop("wall02_800_bg.jpg"));
  EXPECT_TRUE(LogHas("no desktop folder"));
}

TEST_F(WallpaperExport, NamesStayInTheirFolders) {
  AddWallpaper("wall01_800_bg.jpg");
  for (const char* name : {"../wall01_800_bg.jpg", "sub/wall01_800_bg.jpg", "..", ".part", ""})
    EXPECT_FALSE(CopyWallpaperToDesktop(name)) << name;
  EXPECT_EQ(DesktopFiles(), 0u);
  // Joined to the desktop folder, the first name would land one level up, in mDir itself, where
  // the count of desktop entries would miss it.
  EXPECT_FALSE(std::filesystem::exists(mDir / "wall01_800_bg.jpg"));
}

}  // namespace
