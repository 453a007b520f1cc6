#include "system/os/datafolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/os/fileaccess.h"

namespace sys::os {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) : std::string();
}

std::string WithoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Creates every missing level of an absolute folder.
bool MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string level = folder.substr(0, slash);
    if (!IsFolder(level) && !MakeFolder(level)) return false;
    if (slash == std::string::npos) return true;
  }
}

// The user-dirs file holds at most a few hundred bytes; a larger one is not
// the file the desktop session writes, and is not read.
constexpr off_t kMostUserDirsBytes = 64 * 1024;

// The file's text when it is a regular file of the user's own, of bounded
// size; empty otherwise. A link is followed (dotfiles are often links), but
// the open never blocks: a FIFO or a device in its place is refused.
std::string ReadUserDirs(const std::string& home) {
  std::string path;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/')
    path = WithoutFinalSlash(config) + "/user-dirs.dirs";
  else if (!home.empty())
    path = home + "/.config/user-dirs.dirs";
  else
    return {};
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  std::string text;
  struct stat info{};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_size <= kMostUserDirsBytes) {
    text.resize(static_cast<size_t>(kMostUserDirsBytes));
    text.resize(ReadUpTo(fd, text.data(), text.size()));
  }
  close(fd);
  return text;
}

}  // namespace

// The file is read by the shell; only the form the shell reads as a plain
// assignment of a quoted path is taken here:
//   XDG_DESKTOP_DIR="$HOME/yyy"  or  XDG_DESKTOP_DIR="/yyy"
// with backslashes before $ ` " \ standing for those characters, and blanks
// or a comment after it. Any other assignment of the name (a command, a
// variable, no quotes) means what only the shell can tell: the last
// assignment decides, so such a one leaves the answer to the script.
std::string DesktopInUserDirs(std::string_view text, const std::string& home) {
  constexpr std::string_view kAssign = "XDG_DESKTOP_DIR=", kHome = "$HOME";
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::string found;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (line.substr(0, kAssign.size()) != kAssign) continue;
    line.remove_prefix(kAssign.size());
    found.clear();
    if (line.empty() || line.front() != '"') continue;
    line.remove_prefix(1);
    std::string value;
    if (line.substr(0, kHome.size()) == kHome) {
      line.remove_prefix(kHome.size());
      // "$HOMEx" would be another variable.
      if (home.empty() || line.empty() || (line.front() != '/' && line.front() != '"')) continue;
      value = home;
    } else if (line.empty() || line.front() != '/') {
      continue;
    }
    bool closed = false, plain = true;
    while (!line.empty() && plain) {
      char c = line.front();
      line.remove_prefix(1);
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && !line.empty() &&
          (line.front() == '$' || line.front() == '`' || line.front() == '"' || line.front() == '\\')) {
        c = line.front();
        line.remove_prefix(1);
      } else if (c == '$' || c == '`' || c == '\\' || c == '\0') {
        plain = false;  // an expansion, an escaped line end or a byte no path holds
      }
      value.push_back(c);
    }
    if (!closed || !plain) continue;
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    if (!line.empty() && line.front() != '#') continue;
    found = value;
  }
  return found;
}

std::string UserDataBaseFolder() {
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    base = WithoutFinalSlash(home) + "/.local/share";
  }
  base = WithoutFinalSlash(base);
  // Named even when it cannot be made: what is saved there then fails, and is told.
  MakeFolders(base);
  return base;
}

std::string CommonDataBaseFolder() { return {}; }

std::string DesktopFolder() {
  std::string home = WithoutFinalSlash(HomeFolder());
  // Nothing is asked of another program: what the file names in a form only
  // the shell reads (or a file that cannot be read) means the home's Desktop.
  std::string answer = WithoutFinalSlash(DesktopInUserDirs(ReadUserDirs(home), home));
  if (!answer.empty() && answer[0] == '/' && answer != home && IsFolder(answer)) return answer;
  if (!home.empty() && IsFolder(home + "/Desktop")) return home + "/Desktop";
  return {};
}

}  // namespace sys::os
