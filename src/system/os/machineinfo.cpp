/*
 * Collects descriptive text from uname, two /proc files and the environment. Each source fills its
 * own field, so one that fails leaves the others untouched.
 */
#include "system/os/machineinfo.h"

#include <cstdlib>
#include <fstream>
#include <sys/utsname.h>

namespace sys::os {

namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The value of the first "key: value" line of a /proc file whose key matches.
std::string ProcValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    // The key must match whole once trimmed, which also drops the tabs before the colon. From
    // "MemTotal:   16384 kB" the value is "16384 kB".
    if (colon != std::string::npos && Trim(line.substr(0, colon)) == key) return Trim(line.substr(colon + 1));
  }
  return {};
}

}  // namespace

MachineInfo ReadMachineInfo() {
  MachineInfo info;
  utsname names{};
  if (uname(&names) == 0)
    info.operatingSystem = std::string(names.sysname) + " " + names.release + " " + names.machine;
  info.processor = ProcValue("/proc/cpuinfo", "model name");
  info.memory = ProcValue("/proc/meminfo", "MemTotal");
  // getenv gives null for an unset variable, which a std::string must not be assigned from.
  if (const char* lang = std::getenv("LANG")) info.language = lang;
  return info;
}

}  // namespace sys::os
