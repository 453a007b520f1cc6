#pragma once
// Error codes of the stand-in graphics and sound devices, with the name and
// description that log lines show for them.
#include <cstdint>

namespace sys {

enum DeviceError : uint32_t {
  kDeviceOk = 0,
  kErrFail = 0x80004005,
  kErrOutOfMemory = 0x8007000E,
  kGfxOutOfVideoMemory = 0x88A00001,
  kGfxDeviceLost = 0x88A00002,
  kGfxDeviceNotReset = 0x88A00003,
  kGfxInvalidCall = 0x88A00004,
  kGfxNotAvailable = 0x88A00005,
  kGfxDriverInternalError = 0x88A00006,
  kGfxFramebufferIncomplete = 0x88A00007,
  // An OpenGL error is kGfxGlErrorBase plus the GL error number.
  kGfxGlErrorBase = 0x88A10000,
  kSoundNoDriver = 0x88B00001,
  kSoundBufferLost = 0x88B00002,
  kSoundInvalidParam = 0x88B00003,
  kSoundUnsupportedFormat = 0x88B00004,
};

struct DeviceErrorInfo {
  const char* name;
  const char* description;
};

// The name and description of a code; null for a code this layer never reports.
const DeviceErrorInfo* FindDeviceError(uint32_t code);

}  // namespace sys
