// The vertex stream and the vertex ring; where their runs go and when their
// bytes are reused is VertexLaps's arithmetic (vertexlaps.h), with the fences
// of FencePresentedFrame.
#include <cstring>

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

constexpr GLbitfield kRingAccess = GL_MAP_WRITE_BIT | GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

}  // namespace

uint8_t* DeviceCore::HandOutVertices(size_t bytes) {
  if (!ringMaps || vertexPath != Device::VertexPath::MappedRing || lost || bytes == 0 ||
      bytes > VertexRunLaps::kMostBytes)
    return nullptr;
  VertexRunLaps::Run run = ringLaps.Place(bytes, hasSync);
  if (run.newSize) {
    // The driver keeps the old storage for as long as it draws from it.
    DropRing();
    gl.GenBuffers(1, &ringBuffer);
    UseArrayBuffer(ringBuffer);
    TakeGlError();
    gl.BufferStorage(GL_ARRAY_BUFFER, GLsizeiptr(run.newSize), nullptr, kRingAccess);
    ringMemory = static_cast<uint8_t*>(gl.MapBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(run.newSize), kRingAccess));
    if (TakeGlError() != GL_NO_ERROR || !ringMemory) {
      // Not to be had here: vertices come from the callers' memory from now on.
      DropRing();
      ringMaps = false;
      return nullptr;
    }
    ringLaps.Renew(run.newSize);
  }
  ringHanded = run.start;
  ringHandedEnd = run.start + bytes;
  return ringMemory + ringLaps.Offset(run.start);
}

bool DeviceCore::VerticesInRing(const uint8_t* vertices, size_t first, size_t bytes, size_t* base) {
  if (!ringMemory || ringHandedEnd == ringHanded) return false;
  const uintptr_t memory = reinterpret_cast<uintptr_t>(ringMemory), at = reinterpret_cast<uintptr_t>(vertices);
  const uintptr_t handed = memory + uintptr_t(ringLaps.Offset(ringHanded));
  const uintptr_t from = at + first;
  if (at < memory || from < handed || from + bytes > handed + (ringHandedEnd - ringHanded)) return false;
  *base = size_t(at - memory);
  ringLaps.Took(ringHanded + (from + bytes - handed));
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
  ringLaps.Drop();
  ringHanded = ringHandedEnd = 0;
}

void DeviceCore::UseArrayBuffer(GLuint buffer) {
  if (arrayBuffer == buffer) return;
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  arrayBuffer = buffer;
}

bool DeviceCore::StreamVertices(const void* data, size_t skip, size_t bytes, size_t* base) {
  const size_t need = skip + bytes;
  if (bytes == 0 || need > VertexRunLaps::kMostBytes || vertexPath == Device::VertexPath::Memory) return false;
  VertexRunLaps::Run run = streamLaps.Place(need, hasSync);
  if (run.newSize) {
    if (!streamBuffer) gl.GenBuffers(1, &streamBuffer);
    if (!streamBuffer) return false;
    UseArrayBuffer(streamBuffer);
    TakeGlError();
    // New storage; the driver keeps the old for as long as it draws from it.
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(run.newSize), nullptr, GL_STREAM_DRAW);
    if (TakeGlError() != GL_NO_ERROR) {
      DropStream();
      return false;
    }
    streamLaps.Renew(run.newSize);
  }
  UseArrayBuffer(streamBuffer);
  const size_t at = streamLaps.Offset(run.start);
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
  streamLaps.Took(run.start + need);
  *base = at;
  return true;
}

void DeviceCore::StreamPresented() {
  streamLaps.Presented();
  ringLaps.Presented();
}

void DeviceCore::DropStream() {
  if (arrayBuffer == streamBuffer) UseArrayBuffer(0);
  if (streamBuffer) gl.DeleteBuffers(1, &streamBuffer);
  streamBuffer = 0;
  streamLaps.Drop();
}

}  // namespace sys::gfx
