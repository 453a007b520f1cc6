/*
 * Turns an error code into a fixed name and description by searching one constant table from the
 * top. A known code gives a pointer into that table, and any other gives null. The table is never
 * changed, so lookups need no set-up and no locking.
 */
#include "system/os/deviceerror.h"

namespace sys {
namespace {

// Keeps the code beside the info, so that a lookup can hand out the address of the info alone.
struct Entry {
  uint32_t code;
  DeviceErrorInfo info;
};

// OpenGL rows are keyed by the base plus the GL number: 0x0500 is found under 0x88A10500.
// kDeviceOk has no row, so success gives null too.
constexpr Entry kEntries[] = {
    {kErrFail, {"E_FAIL", "An unspecified failure occurred."}},
    {kErrOutOfMemory, {"E_OUTOFMEMORY", "Ran out of memory."}},
    {kGfxOutOfVideoMemory, {"GFXERR_OUTOFVIDEOMEMORY", "Out of video memory."}},
    {kGfxDeviceLost, {"GFXERR_DEVICELOST", "The device has been lost and cannot be reset yet."}},
    {kGfxDeviceNotReset, {"GFXERR_DEVICENOTRESET", "The device has been lost and can be reset now."}},
    {kGfxInvalidCall, {"GFXERR_INVALIDCALL", "Invalid call: a parameter or the device state is wrong."}},
    {kGfxNotAvailable, {"GFXERR_NOTAVAILABLE", "The requested format, mode or feature is not available."}},
    {kGfxDriverInternalError, {"GFXERR_DRIVERINTERNALERROR", "The graphics driver reported an internal error."}},
    {kGfxFramebufferIncomplete, {"GFXERR_FRAMEBUFFERINCOMPLETE", "The render target could not be completed."}},
    {kGfxGlErrorBase + 0x0500, {"GL_INVALID_ENUM", "An enumeration value is out of range."}},
    {kGfxGlErrorBase + 0x0501, {"GL_INVALID_VALUE", "A numeric argument is out of range."}},
    {kGfxGlErrorBase + 0x0502, {"GL_INVALID_OPERATION", "The operation is not allowed in the current state."}},
    {kGfxGlErrorBase + 0x0503, {"GL_STACK_OVERFLOW", "The operation would overflow a stack."}},
    {kGfxGlErrorBase + 0x0504, {"GL_STACK_UNDERFLOW", "The operation would underflow a stack."}},
    {kGfxGlErrorBase + 0x0505, {"GL_OUT_OF_MEMORY", "There is not enough memory left to run the command."}},
    {kGfxGlErrorBase + 0x0506, {"GL_INVALID_FRAMEBUFFER_OPERATION", "The framebuffer object is not complete."}},
    {kSoundNoDriver, {"SNDERR_NODRIVER", "No sound driver is available."}},
    {kSoundBufferLost, {"SNDERR_BUFFERLOST", "The sound buffer memory has been lost."}},
    {kSoundInvalidParam, {"SNDERR_INVALIDPARAM", "An invalid parameter was passed to the sound device."}},
    {kSoundUnsupportedFormat, {"SNDERR_BADFORMAT", "The sound format is not supported."}},
};

}  // namespace

const DeviceErrorInfo* FindDeviceError(uint32_t code) {
  // The loop variable must stay a reference: the address of a copy's info would dangle once the
  // function returns, while the table lasts for the whole run.
  for (const Entry& entry : kEntries)
    if (entry.code == code) return &entry.info;
  return nullptr;
}

}  // namespace sys
