#pragma once
// Random bytes from the kernel, for GUIDs and seeds.
#include <cstddef>
#include <cstdint>

namespace sys::os {

// Fills the buffer; false when the kernel could not supply the bytes.
bool RandomBytes(void* buffer, size_t size);

}  // namespace sys::os
