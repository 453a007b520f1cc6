#include "system/os/datafolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system/os/fileaccess.h"

extern char** environ;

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

// Runs "xdg-user-dir DESKTOP" directly (no shell) and returns its first line.
std::string AskXdgUserDir() {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "DESKTOP";
  char* arguments[] = {program, which, nullptr};
  pid_t child = 0;
  int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string answer;
  if (spawned == 0) {
    char buffer[512];
    for (;;) {
      ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (answer.size() < 4096) answer.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
  }
  close(pipeEnds[0]);
  size_t end = answer.find_first_of("\r\n");
  if (end != std::string::npos) answer.resize(end);
  return answer;
}

}  // namespace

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
  std::string answer = WithoutFinalSlash(AskXdgUserDir());
  if (!answer.empty() && answer[0] == '/' && answer != home && IsFolder(answer)) return answer;
  if (!home.empty() && IsFolder(home + "/Desktop")) return home + "/Desktop";
  return {};
}

}  // namespace sys::os
