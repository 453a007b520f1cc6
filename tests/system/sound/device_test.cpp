// The sound device on SDL's audio drivers: the dummy driver opens, the disk
// driver writes what the mixer made, a driver that does not exist fails.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/tempdir.h"
#include "system/sound/device.h"
#include "system/sound/testhooks.h"

namespace {

using namespace sys::sound;

TEST(SoundDevice, OpensOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<Device> device;
  ASSERT_EQ(Device::Open(device), sys::kDeviceOk);
  EXPECT_FALSE(device->IsCapture());
  EXPECT_EQ(device->SetCooperativeLevel(nullptr), sys::kDeviceOk);
  std::unique_ptr<Buffer> buffer;
  EXPECT_EQ(device->CreateBuffer({2, 44100, 8192}, buffer), sys::kDeviceOk);
  EXPECT_EQ(buffer->Play(), sys::kDeviceOk);
  device.reset();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "closing the device lets go of SDL's audio";
}

TEST(SoundDevice, FailsWithoutADriver) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<Device> device;
  EXPECT_EQ(Device::Open(device), sys::kSoundNoDriver);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(SoundDevice, FaultHookRefusesTheOpen) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SetFaultHook([](Call call) { return call == Call::kOpen ? uint32_t(sys::kSoundNoDriver) : uint32_t(sys::kDeviceOk); });
  std::unique_ptr<Device> device;
  EXPECT_EQ(Device::Open(device), sys::kSoundNoDriver);
  EXPECT_EQ(device, nullptr);
  SetFaultHook(nullptr);
}

// The disk driver runs the callback in real time and writes its output.
TEST(SoundDevice, DiskDriverWritesTheMixedOutput) {
  TempDir temp;
  const std::string file = temp / "out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::unique_ptr<Device> device;
  ASSERT_EQ(Device::Open(device), sys::kDeviceOk);
  std::unique_ptr<Buffer> buffer;
  // A 22,050 Hz mono ramp of 4,096 frames, played in a loop.
  ASSERT_EQ(device->CreateBuffer({1, 22050, 8192}, buffer), sys::kDeviceOk);
  std::vector<int16_t> ramp(4096);
  for (int i = 0; i < 4096; ++i) ramp[i] = static_cast<int16_t>(8 * i + 8);
  void* region = nullptr;
  uint32_t bytes = 0;
  ASSERT_EQ(buffer->Lock(0, 4096, &region, &bytes, nullptr, nullptr), sys::kDeviceOk);
  std::memcpy(region, ramp.data(), 4096);
  ASSERT_EQ(buffer->Unlock(region, bytes, nullptr, 0), sys::kDeviceOk);
  ASSERT_EQ(buffer->Lock(4096, 4096, &region, &bytes, nullptr, nullptr), sys::kDeviceOk);
  std::memcpy(region, ramp.data() + 2048, 4096);
  ASSERT_EQ(buffer->Unlock(region, bytes, nullptr, 0), sys::kDeviceOk);
  ASSERT_EQ(buffer->Play(), sys::kDeviceOk);
  uint32_t play = 0;
  for (int i = 0; i < 200 && play < 2000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    buffer->GetCurrentPosition(&play, nullptr);
  }
  EXPECT_GE(play, 2000u) << "the cursor moves while the driver pulls output";
  buffer->Stop();
  device.reset();

  std::ifstream in(file, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(raw.size(), 4u * 2048);
  std::vector<int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  // Silent periods until the buffer played, then the ramp from its start:
  // each source frame, then the midpoint to the next, on both channels.
  size_t start = 0;
  while (start < out.size() && out[start] == 0) ++start;
  ASSERT_EQ(start % 2, 0u);
  ASSERT_GE(out.size(), start + 4000);
  for (size_t frame = 0; frame < 2000; ++frame) {
    const int expected = 8 + (frame % 2 ? 8 * int(frame / 2) + 4 : 8 * int(frame / 2));
    ASSERT_EQ(out[start + 2 * frame], expected) << frame;
    ASSERT_EQ(out[start + 2 * frame + 1], expected) << frame;
  }
}

}  // namespace
