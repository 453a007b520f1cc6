#pragma once
// TSoundManagerData: the process's one sound device, opened when the sound
// manager is made (before any window exists) and closed with it. When no
// device opens, the failure is logged and every stream runs without a
// buffer: the program goes on silent.
#include <memory>

namespace sys::sound {
class Device;
}

class TSoundManagerData {
 public:
  TSoundManagerData();
  ~TSoundManagerData();
  TSoundManagerData(const TSoundManagerData&) = delete;
  TSoundManagerData& operator=(const TSoundManagerData&) = delete;

 private:
  std::unique_ptr<sys::sound::Device> mDevice;
};

// The open sound device; null when there is none. Written at start-up and
// shutdown only.
sys::sound::Device* GetDirectSound();

// The module name of the device failure lines of the streams and the device.
extern const char* const kSoundInstanceModule;
extern const char* const kSoundManagerModule;
