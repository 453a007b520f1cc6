// The vertex stream and the vertex ring. At each present the device waits
// until the frame kFramesInFlight presents back is drawn
// (FencePresentedFrame), so the driver may still read what the later
// presented frames and the one being made wrote, and nothing older: both
// reuse bytes only once they lie before the oldest of those. Without fences
// nothing is known to be done, and every lap starts on new storage.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

constexpr size_t kFirstStreamBytes = size_t(256) << 10;
constexpr size_t kMostStreamBytes = size_t(64) << 20;
constexpr uint64_t kStreamAlign = 64;

constexpr GLbitfield kRingAccess = GL_MAP_WRITE_BIT | GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

// Where a run of `need` bytes goes after `head` in a ring of `size`: the next
// aligned place, or the next lap's start where it would reach past the end
// (a run never wraps).
uint64_t NextRun(uint64_t head, size_t size, size_t need) {
  uint64_t start = (head + kStreamAlign - 1) & ~(kStreamAlign - 1);
  if (start % size + need > size) start = (start / size + 1) * size;
  return start;
}

// Whether the run writes over bytes the driver may still read: those it
// writes over were written one lap before.
bool Overwrites(uint64_t start, size_t need, size_t size, uint64_t done) {
  return start + need > size && start + need - size > done;
}

// The size of new storage for a run of `need` bytes: three frames did not fit
// in the old one when it was written over, and then it grows.
size_t NewSize(size_t size, size_t need, bool grow) {
  size = std::max(size, kFirstStreamBytes);
  if (grow) size = std::min(size * 2, kMostStreamBytes);
  while (size < need) size *= 2;
  return size;
}

}  // namespace

uint8_t* DeviceCore::HandOutVertices(size_t bytes) {
  if (!ringMaps || vertexPath != Device::VertexPath::MappedRing || lost || bytes == 0 || bytes > kMostStreamBytes)
    return nullptr;
  uint64_t start = ringBuffer && bytes <= ringSize ? NextRun(ringHead, ringSize, bytes) : 0;
  const bool overwrites =
      ringBuffer && bytes <= ringSize && Overwrites(start, bytes, ringSize, hasSync ? ringPresented[0] : 0);
  if (!ringBuffer || bytes > ringSize || overwrites) {
    const size_t size = NewSize(ringSize, bytes, overwrites && hasSync);
    // The driver keeps the old storage for as long as it draws from it.
    DropRing();
    gl.GenBuffers(1, &ringBuffer);
    UseArrayBuffer(ringBuffer);
    TakeGlError();
    gl.BufferStorage(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, kRingAccess);
    ringMemory = static_cast<uint8_t*>(gl.MapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(size), kRingAccess));
    if (TakeGlError() != GL_NO_ERROR || !ringMemory) {
      // Not to be had here: vertices come from the callers' memory from now on.
      DropRing();
      ringMaps = false;
      return nullptr;
    }
    ringSize = size;
    start = 0;
  }
  ringHanded = start;
  ringHandedEnd = start + bytes;
  return ringMemory + start % ringSize;
}

bool DeviceCore::VerticesInRing(const uint8_t* vertices, size_t first, size_t bytes, size_t* base) {
  if (!ringMemory || ringHandedEnd == ringHanded) return false;
  const uintptr_t memory = reinterpret_cast<uintptr_t>(ringMemory), at = reinterpret_cast<uintptr_t>(vertices);
  const uintptr_t handed = memory + uintptr_t(ringHanded % ringSize);
  const uintptr_t from = at + first;
  if (at < memory || from < handed || from + bytes > handed + (ringHandedEnd - ringHanded)) return false;
  *base = size_t(at - memory);
  ringHead = std::max<uint64_t>(ringHead, ringHanded + (from + bytes - handed));
  return true;
}

void DeviceCore::DropRing() {
  if (ringBuffer) {
    UseArrayBuffer(ringBuffer);
    if (ringMemory) gl.UnmapBuffer(GL_ARRAY_BUFFER);
    UseArrayBuffer(0);
    gl.DeleteBuffers(1, &ringBuffer);
  }
  ringBuffer = 0;
  ringMemory = nullptr;
  ringSize = 0;
  ringHead = ringHanded = ringHandedEnd = 0;
  for (uint64_t& head : ringPresented) head = 0;
}

void DeviceCore::UseArrayBuffer(GLuint buffer) {
  if (arrayBuffer == buffer) return;
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  arrayBuffer = buffer;
}

bool DeviceCore::StreamVertices(const void* data, size_t skip, size_t bytes, size_t* base) {
  const size_t need = skip + bytes;
  if (bytes == 0 || need > kMostStreamBytes || vertexPath == Device::VertexPath::Memory) return false;
  uint64_t start = streamBuffer && need <= streamSize ? NextRun(streamHead, streamSize, need) : 0;
  const bool overwrites =
      streamBuffer && need <= streamSize && Overwrites(start, need, streamSize, hasSync ? streamPresented[0] : 0);
  if (!streamBuffer || need > streamSize || overwrites) {
    const size_t size = NewSize(streamSize, need, overwrites && hasSync);
    if (!streamBuffer) gl.GenBuffers(1, &streamBuffer);
    if (!streamBuffer) return false;
    UseArrayBuffer(streamBuffer);
    TakeGlError();
    // New storage; the driver keeps the old for as long as it draws from it.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
    if (TakeGlError() != GL_NO_ERROR) {
      DropStream();
      return false;
    }
    streamSize = size;
    start = 0;
    for (uint64_t& head : streamPresented) head = 0;
  }
  UseArrayBuffer(streamBuffer);
  const size_t at = size_t(start % streamSize);
  bool written = false;
  if (streamMaps && vertexPath == Device::VertexPath::MappedStream) {
    // The range is known not to be read any more: no wait for the driver.
    if (void* target = gl.MapBufferRange(GL_ARRAY_BUFFER, GLintptr(at + skip), GLsizeiptr(bytes),
                                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)) {
      std::memcpy(target, data, bytes);
      written = gl.UnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    }
  }
  if (!written) gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(at + skip), GLsizeiptr(bytes), data);
  streamHead = start + need;
  *base = at;
  return true;
}

void DeviceCore::StreamPresented() {
  std::copy(std::begin(streamPresented) + 1, std::end(streamPresented), std::begin(streamPresented));
  streamPresented[kFramesInFlight] = streamHead;
  std::copy(std::begin(ringPresented) + 1, std::end(ringPresented), std::begin(ringPresented));
  ringPresented[kFramesInFlight] = ringHead;
}

void DeviceCore::DropStream() {
  if (arrayBuffer == streamBuffer) UseArrayBuffer(0);
  if (streamBuffer) gl.DeleteBuffers(1, &streamBuffer);
  streamBuffer = 0;
  streamSize = 0;
  streamHead = 0;
  for (uint64_t& head : streamPresented) head = 0;
}

}  // namespace sys::gfx
