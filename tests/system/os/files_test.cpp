// The process services behind the file layer: paths, listings, mappings,
// modules and the data folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "support/tempdir.h"
#include "system/os/commandline.h"
#include "system/os/datafolders.h"
#include "system/os/directory.h"
#include "system/os/fileaccess.h"
#include "system/os/machineinfo.h"
#include "system/os/mappedfile.h"
#include "system/os/module.h"
#include "system/os/programpaths.h"

using namespace sys::os;

namespace {

// Makes the parent folders first, so a test can name a nested path at once. An existing file is
// replaced, and the temporary stream closes at the end of the statement, so the text can be read
// as soon as this returns.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. setenv copies the value, so callers may pass
  // the c_str() of a temporary.
  ScopedEnv(const char* name, const char* value) : mName(name) {
    // Copied into a string, since the pointer from getenv may go stale once the variable is
    // changed.
    if (const char* old = std::getenv(name)) mOld = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // An unset variable and an empty one are different states, so one that was unset is removed
    // again rather than set to "".
    if (mOld)
      setenv(mName, mOld->c_str(), 1);
    else
      unsetenv(mName);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* mName;
  std::optional<std::string> mOld;
};

}  // namespace

TEST(CommandLineJoin, QuotesArgumentsHoldingBlanks) {
  // argv[0] is left out of the line. In name=value arguments the quotes open after the first '=',
  // so "options=a=1 b=2" becomes options="a=1 b=2"; an argument without '=' is quoted whole.
  struct Case {
    std::vector<const char*> argv;
    const char* line;
  } cases[] = {
      {{"game"}, ""},
      {{"game", "--multiple", "-url=x"}, "--multiple -url=x"},
      {{"game", "-wd=a b", "x"}, "-wd=\"a b\" x"},
      {{"game", "two words"}, "\"two words\""},
      {{"game", "options=a=1 b=2"}, "options=\"a=1 b=2\""},
      {{"game", ""}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line) << c.line;
}

TEST(ProgramPaths, ComeFromTheRunningExecutable) {
  std::string exe = ExecutablePath();
  EXPECT_EQ(exe, std::filesystem::read_symlink("/proc/self/exe").string());
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The folder keeps its closing slash, so it is an exact prefix of the executable's path and a
  // file name can be appended directly.
  EXPECT_EQ(exe.substr(0, folder.size()), folder);
}

TEST(ProgramPaths, FullAndCanonicalPaths) {
  TempDir temp;
  std::string old = CurrentFolder();
  ASSERT_TRUE(SetCurrentFolder(temp.Path().string()));
  // Read back instead of taken from temp, because the system may report the folder with links
  // resolved.
  std::string here = CurrentFolder();
  // Neither a nor b exists here, so the dots are worked out without needing the folders on disk.
  EXPECT_EQ(FullPath("a/../b/./c"), here + "/b/c");
  EXPECT_EQ(FullPath("/x/y/../z"), "/x/z");
  EXPECT_EQ(FullPath(""), "");
  std::filesystem::create_directories("real/inner");
  std::filesystem::create_directory_symlink("real", "link");
  // Links are followed here; the next check shows that a path that does not exist still comes back
  // absolute instead of empty.
  EXPECT_EQ(CanonicalPath("link/inner"), here + "/real/inner");
  EXPECT_EQ(CanonicalPath("missing/x"), here + "/missing/x");
  EXPECT_FALSE(SetCurrentFolder(""));
  // The working folder belongs to the whole process, and temp goes out of scope after this, so
  // later tests need the old one back.
  ASSERT_TRUE(SetCurrentFolder(old));
}

TEST(Directory, ListsInByteOrderWithFoldersMarked) {
  TempDir temp;
  for (const char* name : {"b.txt", "B.txt", "a.txt", "_x", "10.txt", "2.txt"}) WriteText(temp.Path() / name, "x");
  std::filesystem::create_directories(temp.Path() / "sub");
  // The relative target is looked up from the link's own folder, so "linked" leads to temp's sub
  // whatever the working folder is.
  std::filesystem::create_directory_symlink("sub", temp.Path() / "linked");
  std::filesystem::create_symlink("nowhere", temp.Path() / "dangling");
  std::vector<std::string> names;
  std::vector<std::string> folders;
  for (const DirectoryEntry& entry : ListDirectory(temp.Path().string())) {
    names.push_back(entry.name);
    if (entry.isFolder) folders.push_back(entry.name);
  }
  // Plain byte values decide: digits, then capitals, then '_', then small letters, and "10.txt"
  // precedes "2.txt" because '1' is below '2'. The dangling link is left out altogether.
  EXPECT_EQ(names, (std::vector<std::string>{"10.txt", "2.txt", "B.txt", "_x", "a.txt", "b.txt", "linked", "sub"}));
  // A link to a folder counts as a folder.
  EXPECT_EQ(folders, (std::vector<std::string>{"linked", "sub"}));
  EXPECT_TRUE(ListDirectory(temp.Path().string() + "/missing").empty());
  EXPECT_TRUE(ListDirectory("").empty());
}

TEST(FileAccess, TestsAndFolders) {
  TempDir temp;
  std::string file = temp / "f.txt";
  EXPECT_FALSE(PathExists(file));
  WriteText(file, "x");
  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathReadWrite(file));
  EXPECT_TRUE(IsRegularFile(file));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_TRUE(MakeFolder(temp / "d"));
  EXPECT_TRUE(MakeFolder(temp / "d"));  // already there
  EXPECT_FALSE(MakeFolder(file));       // a file is in the way
  EXPECT_FALSE(MakeFolder(temp / "x/y"));  // one level only
  EXPECT_TRUE(IsFolder(temp / "d"));
}

TEST(MappedFile, MapsWholeRegularFilesOnly) {
  TempDir temp;
  MappedFile map;
  EXPECT_FALSE(map.Open(temp / "missing"));
  EXPECT_EQ(map.Data(), nullptr);
  WriteText(temp / "empty", "");
  // An empty file counts as a failed open, as mmap takes no zero length; callers can't tell it
  // from a missing file by the result alone.
  EXPECT_FALSE(map.Open(temp / "empty"));
  EXPECT_FALSE(map.Open(temp.Path().string()));
  WriteText(temp / "data", "mapped bytes");
  ASSERT_TRUE(map.Open(temp / "data"));
  // The mapping holds just the file's bytes with no closing zero, so the string has to be built
  // with the size.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.Data()), map.Size()), "mapped bytes");
  map.Close();
  EXPECT_FALSE(map.IsOpen());
  EXPECT_EQ(map.Size(), 0u);
}

TEST(Module, LoadsOnlyByAbsolutePath) {
  Module module;
  EXPECT_FALSE(module.Open("libc.so.6"));  // a bare name would search the library path
  EXPECT_FALSE(module.Open("/no/such/library.so"));
  // After failed opens the lookup gives null, so Find can be called without a loaded library.
  EXPECT_EQ(module.Find("anything"), nullptr);
}

TEST(DataFolders, UserDataFollowsXdgDataHome) {
  TempDir temp;
  {
    ScopedEnv data("XDG_DATA_HOME", (temp / "xdg/data").c_str());
    EXPECT_EQ(UserDataBaseFolder(), temp / "xdg/data");
    EXPECT_TRUE(IsFolder(temp / "xdg/data"));  // made when missing
  }
  {
    ScopedEnv home("HOME", temp.Path().c_str());
    // A relative XDG_DATA_HOME counts as unset, which leads to .local/share under HOME; HOME is
    // set as well so that the real home is not touched.
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(UserDataBaseFolder(), temp / ".local/share");
  }
  {
    // Named even where it cannot be made, below a plain file.
    std::ofstream(temp / "plain") << "a file where a folder would be";
    ScopedEnv data("XDG_DATA_HOME", (temp / "plain/data").c_str());
    EXPECT_EQ(UserDataBaseFolder(), temp / "plain/data");
  }
  EXPECT_EQ(CommonDataBaseFolder(), "");
}

TEST(DataFolders, TheDesktopIsTheFoldersTheUserDirsFileNamesElseTheHomesDesktop) {
  TempDir temp;
  ScopedEnv home("HOME", temp.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", (temp / "config").c_str());
  // HOME itself exists, but without a Desktop folder in it there is no answer, not even the home
  // folder.
  EXPECT_EQ(DesktopFolder(), "");  // nothing exists
  std::filesystem::create_directories(temp / "Desktop");
  EXPECT_EQ(DesktopFolder(), temp / "Desktop");
  WriteText(temp / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  EXPECT_EQ(DesktopFolder(), temp / "Desktop");  // Bureau does not exist
  std::filesystem::create_directories(temp / "Bureau");
  EXPECT_EQ(DesktopFolder(), temp / "Bureau");
  WriteText(temp / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME\"\n");
  EXPECT_EQ(DesktopFolder(), temp / "Desktop");  // the home folder itself is no desktop
}

// The desktop comes from the user-dirs file alone: no other program is asked,
// so a form that only the shell reads cannot hold up the start. A stand-in
// xdg-user-dir on the path leaves a mark if it is ever run.
TEST(DataFolders, TheDesktopComesFromTheUserDirsFileAndNothingIsRun) {
  TempDir temp;
  ScopedEnv home("HOME", temp.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", (temp / "config").c_str());
  ScopedEnv path("PATH", (temp / "bin").c_str());
  std::filesystem::create_directories(temp / "Desktop");
  std::filesystem::create_directories(temp / "Bureau");
  std::filesystem::create_directories(temp / "Scripted");
  // The script betrays itself twice: it leaves the file "ran", and it prints a folder that exists,
  // which would show up as the desktop if its output were used.
  WriteText(temp / "bin/xdg-user-dir", "#!/bin/sh\necho ran > " + (temp / "ran") + "\necho " + (temp / "Scripted") + "\n");
  std::filesystem::permissions(temp / "bin/xdg-user-dir", std::filesystem::perms::owner_all);

  // Desktop is the fallback under HOME. In the third case the last line holds a command
  // substitution and is refused, and the good Bureau line before it is not used in its place.
  struct Case {
    const char* text;
    const char* desktop;
  } cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "Bureau"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Bureau\"\n", "Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DESKTOP_DIR=\"$HOME/$(id)\"\n", "Desktop"},
      {"XDG_DESKTOP_DIR=\"$(sleep 30)$HOME/Bureau\"\n", "Desktop"},
  };
  for (const Case& c : cases) {
    WriteText(temp / "config/user-dirs.dirs", c.text);
    EXPECT_EQ(DesktopFolder(), temp / c.desktop) << c.text;
  }
  EXPECT_FALSE(std::filesystem::exists(temp / "ran"));
}

// Only a regular file of the user's own, of a user-dirs file's size, is
// read, and nothing in its place can block the open (a FIFO no one writes
// would hold the start for ever).
TEST(DataFolders, OnlyARegularFileOfTheUsersOwnAndOfBoundedSizeIsRead) {
  TempDir temp;
  ScopedEnv home("HOME", temp.Path().c_str());
  ScopedEnv config("XDG_CONFIG_HOME", (temp / "config").c_str());
  std::filesystem::create_directories(temp / "Desktop");
  std::filesystem::create_directories(temp / "Bureau");
  const std::filesystem::path file = temp / "config/user-dirs.dirs";
  const std::string names = "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
  std::filesystem::create_directories(file.parent_path());

  // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
  // the test here instead of failing it.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(DesktopFolder(), temp / "Desktop") << "a FIFO";
  std::filesystem::remove(file);

  std::filesystem::create_directory(file);
  EXPECT_EQ(DesktopFolder(), temp / "Desktop") << "a folder";
  std::filesystem::remove(file);

  // 31 bytes of names, 65,536 of filler and a newline make 65,568, just past 65,536. The valid
  // line stands first, so reading only the start of the file would wrongly give Bureau.
  WriteText(file, names + std::string(64 * 1024, '#') + "\n");
  EXPECT_EQ(DesktopFolder(), temp / "Desktop") << "a file past 64 KiB";
  // 31 + 61,440 + 1 = 61,472 bytes, still under the bound, so the same line counts.
  WriteText(file, names + std::string(60 * 1024, '#') + "\n");
  EXPECT_EQ(DesktopFolder(), temp / "Bureau") << "a long file within the bound";
  std::filesystem::remove(file);

  WriteText(temp / "dotfiles/user-dirs.dirs", names);
  std::filesystem::create_symlink(temp / "dotfiles/user-dirs.dirs", file);
  EXPECT_EQ(DesktopFolder(), temp / "Bureau") << "a link to the user's own file";

  // Another user's file: only root can make one here.
  if (geteuid() == 0) {
    // The link still belongs to the user and only its target changes hands, so it is the target's
    // owner that decides.
    ASSERT_EQ(chown((temp / "dotfiles/user-dirs.dirs").c_str(), 65534, 65534), 0);
    EXPECT_EQ(DesktopFolder(), temp / "Desktop") << "another user's file";
  }
}

TEST(DataFolders, TheUserDirsFileIsReadInItsOwnFormOnly) {
  const std::string home = "/home/ann";
  // These cases parse text only, so no folder has to exist. The last line that assigns the
  // variable decides, and if it is malformed the result is empty even after a good one. Backslash
  // escapes are undone, while a bare $ (other than a leading $HOME) or a backquote voids the
  // value.
  struct Case {
    const char* text;
    const char* desktop;
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/ann/Desktop"},
      {"  XDG_DESKTOP_DIR=\"/srv/desk top\"   # mine\n", "/srv/desk top"},
      {"XDG_DESKTOP_DIR=\"$HOME\"", "/home/ann"},
      {"XDG_DESKTOP_DIR=\"$HOME/a\\\"b\\\\c\\$d\\`e\"\n", "/home/ann/a\"b\\c$d`e"},
      {"XDG_DESKTOP_DIR=\"/first\"\nXDG_DESKTOP_DIR=\"/second\"\n", "/second"},
      {"XDG_DESKTOP_DIR=\"/first\"\nXDG_DESKTOP_DIR=/second\n", ""},  // the last one decides
      {"XDG_DESKTOP_DIR=\"/first\"\nXDG_MUSIC_DIR=\"/music\"\n#XDG_DESKTOP_DIR=\"/x\"\n", "/first"},
      {"", ""},
      {"XDG_DESKTOP_DIR = \"/spaced\"\n", ""},
      {"XDG_DESKTOP_DIRS=\"/other\"\n", ""},
      {"XDG_DESKTOP_DIR=\"relative/path\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOMEPAGE/x\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/$USER\"\n", ""},
      {"XDG_DESKTOP_DIR=\"/a`id`\"\n", ""},
      {"XDG_DESKTOP_DIR=\"/unclosed\n", ""},
      {"XDG_DESKTOP_DIR=\"/a\"b\n", ""},
      {"XDG_DESKTOP_DIR=\"/a\\\n", ""},
      {"XDG_DESKTOP_DIR=\"/a\"\r\n", ""},
      {"export XDG_DESKTOP_DIR=\"/a\"\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopInUserDirs(c.text, home), c.desktop) << c.text;
  // With an empty home, $HOME/Desktop would turn into /Desktop at the root, so the result is empty
  // instead.
  EXPECT_EQ(DesktopInUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""), "") << "no home to put it in";
  // The length is given because the text holds a zero byte, where a plain C string would stop: 19
  // bytes up to "/a", the zero, then b, the quote and the newline make 23.
  EXPECT_EQ(DesktopInUserDirs(std::string_view("XDG_DESKTOP_DIR=\"/a\0b\"\n", 23), home), "");
}

TEST(MachineInfo, ReadsTheSystemInProcess) {
  MachineInfo info = ReadMachineInfo();
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // system name from uname.
  EXPECT_EQ(info.operatingSystem.rfind(names.sysname, 0), 0u);
  EXPECT_NE(info.memory.find("kB"), std::string::npos);
}
