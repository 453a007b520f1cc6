#include "system/os/openurl.h"

#include <cerrno>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <thread>

#include "system/os/errortext.h"

extern char** environ;

namespace sys::os {

namespace {

bool HasPrefixNoCase(const std::string& text, const char* prefix, size_t length) {
  return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// The address without the blanks around it, when it is one to open.
bool TrimmedWebAddress(const std::string& address, std::string& url, std::string* error) {
  const char* blanks = " \t\r\n";
  size_t first = address.find_first_not_of(blanks);
  if (first == std::string::npos) return Fail(error, "empty address");
  url = address.substr(first, address.find_last_not_of(blanks) - first + 1);
  // The scheme alone is not an address.
  if (!HasPrefixNoCase(url, "http://", 7) && !HasPrefixNoCase(url, "https://", 8))
    return Fail(error, "not an http or https address");
  return true;
}

}  // namespace

bool IsWebAddress(const std::string& address, std::string* error) {
  std::string url;
  return TrimmedWebAddress(address, url, error);
}

bool OpenUrl(const std::string& address, std::string* error) {
  std::string url;
  if (!TrimmedWebAddress(address, url, error)) return false;

  char program[] = "xdg-open";
  char* argv[] = {program, url.data(), nullptr};
  pid_t pid = 0;
  int result = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (result != 0) return Fail(error, "xdg-open: " + ErrorText(result));
  // xdg-open may wait for the browser; reap it without holding up the caller.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace sys::os
