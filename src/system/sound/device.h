#pragma once
// The sound device: the default audio output opened through SDL at 44.1 kHz
// 16-bit stereo, with every buffer made on it mixed in SDL's audio callback.
// In capture mode (testhooks.h) no audio output is opened and nothing mixes
// until the caller pulls the output with Mix.
//
// Buffers may outlive the device; they then stay silent.
#include <cstdint>
#include <memory>

#include "system/os/deviceerror.h"
#include "system/sound/buffer.h"
#include "system/sound/soundtypes.h"

namespace sys::sound {

class Mixer;

class Device {
 public:
  // kSoundNoDriver when no audio output can be opened.
  static uint32_t Open(std::unique_ptr<Device>& device);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Nothing to arrange with the window here: sound plays whatever has the
  // focus. Always succeeds.
  uint32_t SetCooperativeLevel(void* window);
  // Channels 1 or 2, a rate the device can play, a whole number of frames;
  // the buffer starts silent, stopped, at cursor 0.
  uint32_t CreateBuffer(const BufferFormat& format, std::unique_ptr<Buffer>& buffer);

  // What the audio callback does: mixes frames of interleaved stereo into out.
  void Mix(int16_t* out, int frames);
  bool IsCapture() const { return mSdlDevice == 0; }

 private:
  Device();

  std::shared_ptr<Mixer> mMixer;
  uint32_t mSdlDevice = 0;
};

}  // namespace sys::sound
