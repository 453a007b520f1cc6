/*
 * Opens the SDL output and connects its callback to a mixer that the device shares with its
 * buffers. Open builds the device completely before handing it over, so on failure the caller's
 * pointer is left null. Buffers hold their own reference to the mixer, which is why they may be
 * destroyed after the device.
 */
#include "system/sound/device.h"

#include <SDL2/SDL.h>

#include "system/sound/mixer.h"
#include "system/sound/testhooks.h"

namespace sys::sound {
namespace {

// SDL counts bytes and the mixer frames: 4,096 bytes are 1,024 stereo frames of 4 bytes.
void AudioCallback(void* user, Uint8* stream, int bytes) {
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<int16_t*>(stream), bytes / (2 * kOutputChannels));
}

}  // namespace

Device::Device() : mMixer(std::make_shared<Mixer>()) {}

uint32_t Device::Open(std::unique_ptr<Device>& device) {
  device.reset();
  if (uint32_t fault = InjectedFault(Call::kOpen)) return fault;
  std::unique_ptr<Device> made(new Device());
  if (GetOpenMode() == OpenMode::kSystem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return kSoundNoDriver;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kPeriodFrames;
    want.callback = AudioCallback;
    // A raw pointer is enough here, as the destructor closes the SDL device before mMixer is
    // released.
    want.userdata = made->mMixer.get();
    SDL_AudioSpec got{};
    // SDL converts to whatever the output really takes.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (id == 0) {
      // Balances the init above; with mSdlDevice still 0, the destructor of made will not do it.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return kSoundNoDriver;
    }
    made->mSdlDevice = id;
    // SDL opens devices paused, so the callback only starts running here.
    SDL_PauseAudioDevice(id, 0);
  }
  device = std::move(made);
  return kDeviceOk;
}

Device::~Device() {
  if (mSdlDevice != 0) {
    // Returns once the callback has ended for good.
    SDL_CloseAudioDevice(mSdlDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

uint32_t Device::SetCooperativeLevel(void*) { return kDeviceOk; }

uint32_t Device::CreateBuffer(const BufferFormat& format, std::unique_ptr<Buffer>& buffer) {
  buffer.reset();
  if (uint32_t fault = InjectedFault(Call::kCreateBuffer)) return fault;
  if (format.channels != 1 && format.channels != 2) return kSoundUnsupportedFormat;
  if (format.sampleRate < kMinBufferRate || format.sampleRate > kMaxBufferRate) return kSoundUnsupportedFormat;
  const uint32_t blockAlign = 2u * format.channels;
  // Requires an even number of frames, so that half the buffer, the largest block Lock accepts, is
  // itself whole frames.
  if (format.bytes < 2 * blockAlign || format.bytes % (2 * blockAlign) != 0) return kSoundInvalidParam;
  buffer.reset(new Buffer(mMixer, format));
  return kDeviceOk;
}

void Device::Mix(int16_t* out, int frames) { mMixer->Mix(out, frames); }

}  // namespace sys::sound
