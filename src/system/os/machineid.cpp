/*
 * Derives a machine identifier by trying sources in a fixed order and hashing the first that
 * yields text. FirstLine returns an empty string for whatever it cannot read, which lets MachineId
 * fall through to the next source. Only the last resort writes: random bytes are hashed and stored
 * in keepFolder, and a stored identifier is later returned as it stands, not hashed again.
 */
#include "system/os/machineid.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "system/os/random.h"

namespace sys::os {
namespace {

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::string FirstHardwareAddress() {
  std::error_code error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", error))
    names.push_back(entry.path().filename().string());
  // Directory order is not fixed, and another order could pick another interface and so change the
  // identifier.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "lo") continue;
    std::string address = FirstLine("/sys/class/net/" + name + "/address");
    if (!address.empty() && address != "00:00:00:00:00:00") return address;
  }
  return {};
}

}  // namespace

std::string HashToId(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // Unsigned, because a byte above 127 in a signed char would be sign-extended and alter the upper
  // bits of the hash.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string MachineId(const std::string& keepFolder) {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id = FirstLine(path);
    if (!id.empty()) return HashToId(id);
  }
  std::string address = FirstHardwareAddress();
  if (!address.empty()) return HashToId(address);
  if (keepFolder.empty()) return {};
  std::string kept = keepFolder + (keepFolder.back() == '/' ? "" : "/") + "machineid.txt";
  std::string id = FirstLine(kept);
  // A missing, empty or cut-off file fails this length test and is replaced.
  if (id.size() != 16) {
    uint8_t random[8];
    if (!RandomBytes(random, sizeof random)) return {};
    id = HashToId(std::string(reinterpret_cast<char*>(random), sizeof random));
    std::ofstream(kept) << id << '\n';
  }
  return id;
}

}  // namespace sys::os
