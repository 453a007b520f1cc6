// The user-dirs file's reader: any text, with a home folder and without; then
// the same bytes as the user-dirs file of a home, in the place of the file
// the kind its first line names ("FIFO", "FOLDER", "LINK" to a file of the
// rest, "BIG": the rest and enough more to pass the size bound; else a plain
// file of the whole input), read for the desktop folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "support/fuzzfolder.h"
#include "system/os/datafolders.h"

namespace {

namespace fs = std::filesystem;

// A home with a Desktop and a Bureau, its user-dirs file's folder, and a
// stand-in xdg-user-dir alone on the path that leaves a mark when run.
const fs::path& Home() {
  static const fs::path home = [] {
    const fs::path path = FuzzFolder::Path() / "home";
    fs::create_directories(path / "Desktop");
    fs::create_directories(path / "Bureau");
    fs::create_directories(path / ".config");
    fs::create_directories(path / "bin");
    const fs::path program = path / "bin/xdg-user-dir";
    std::ofstream(program) << "#!/bin/sh\necho ran > " << (path / "ran").string() << "\necho " << (path / "Bureau").string()
                           << "\n";
    fs::permissions(program, fs::perms::owner_all);
    setenv("HOME", path.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("PATH", (path / "bin").c_str(), 1);
    return path;
  }();
  return home;
}

bool Take(std::string_view& text, std::string_view word) {
  if (text.substr(0, word.size()) != word) return false;
  text.remove_prefix(word.size());
  return true;
}

void DesktopOfAFile(std::string_view text) {
  const fs::path& home = Home();
  const fs::path file = home / ".config/user-dirs.dirs";
  std::error_code ignored;
  fs::remove_all(file, ignored);
  fs::remove(home / "target", ignored);
  bool plainOwnFile = false;
  if (Take(text, "FIFO\n")) {
    if (mkfifo(file.c_str(), 0600) != 0) std::abort();
  } else if (Take(text, "FOLDER\n")) {
    fs::create_directory(file);
  } else if (Take(text, "LINK\n")) {
    FuzzFolder::Write(home / "target", text);
    fs::create_symlink(home / "target", file);
    plainOwnFile = true;
  } else if (Take(text, "BIG\n")) {
    FuzzFolder::Write(file, std::string(text) + std::string(64 * 1024 + 1, '\n'));
  } else {
    FuzzFolder::Write(file, text);
    plainOwnFile = true;
  }
  const std::string desktop = sys::os::DesktopFolder();
  // Nothing but the file itself is asked, and only a plain file of the
  // user's own names anything beyond the home's Desktop.
  if (fs::exists(home / "ran")) std::abort();
  if (!plainOwnFile && desktop != (home / "Desktop").string()) std::abort();
  if (desktop.empty() || desktop.front() != '/') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string home : {"/home/ann", ""}) {
    const std::string desktop = sys::os::DesktopInUserDirs(text, home);
    if (desktop.empty()) continue;
    // What it names is an absolute path made of the file's bytes (and the
    // home folder), never holding a NUL.
    if (desktop.front() != '/' || desktop.find('\0') != std::string::npos || desktop.size() > size + home.size())
      std::abort();
  }
  DesktopOfAFile(text);
  return 0;
}
