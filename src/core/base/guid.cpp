/*
 * Takes all 16 bytes straight from the system's random source.
 */
#include "core/base/guid.h"

#include "system/os/random.h"

bool CreateGuid(TGuid& guid) { return sys::os::RandomBytes(guid.bytes, sizeof guid.bytes); }
