#pragma once
// "time.dat": the total play time in ms as an unsigned 32-bit little-endian
// number, exactly 4 bytes.
#include <cstdint>

#include "core/base/tstring.h"

// Reads the file only when it is a regular file exactly 4 bytes long. A file
// of another size, a link, a FIFO or anything that cannot be read is left as
// it is with a log line; a missing file is simply not read. false leaves ms
// unchanged.
bool ReadPlayTimeFile(const TString& path, uint32_t& ms);

// Writes the 4 bytes under a temporary name in the same folder and renames
// them over the file, so that it is never left half written. Logged on failure.
bool WritePlayTimeFile(const TString& path, uint32_t ms);
