#pragma once
// Position arithmetic shared by the file kinds that read from memory.
#include <cstdint>

// Moves position within [0, size]: a target past the end stops at the end; a
// target before the start or an unknown origin is refused (false, unchanged).
bool SeekInRange(uint32_t& position, uint32_t size, int offset, int origin);

// Copies at most size - position bytes from data at position and advances.
unsigned CopyFromRange(const uint8_t* data, uint32_t size, uint32_t& position, void* buffer, unsigned count);
