#pragma once
// What the system says about the machine, read in-process (no tool is run).
#include <string>

namespace sys::os {

struct MachineInfo {
  std::string operatingSystem;  // uname: system, release, machine
  std::string processor;        // the first "model name" of /proc/cpuinfo
  std::string memory;           // "MemTotal" of /proc/meminfo, as written there
  std::string language;         // $LANG
};

// Fields that cannot be read stay empty.
MachineInfo ReadMachineInfo();

}  // namespace sys::os
