#pragma once
// A machine identifier: 16 hexadecimal digits that stay the same from run to
// run on one machine. It is a hash, so no raw hardware address is shown.
#include <string>

namespace sys::os {

// From /etc/machine-id, else /var/lib/dbus/machine-id, else the first network
// interface's hardware address (sorted by name, loopback skipped); when none
// can be read, a random identifier made once and kept in keepFolder.
std::string MachineId(const std::string& keepFolder);

// The 64-bit FNV-1a hash of the bytes as 16 lower-case hexadecimal digits.
std::string HashToId(const std::string& bytes);

}  // namespace sys::os
