#pragma once
// A capture-mode sound device for the layer's tests: nothing is opened, and
// the test pulls the mixed output itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "system/sound/device.h"
#include "system/sound/testhooks.h"

namespace soundtest {

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
    ASSERT_EQ(sys::sound::Device::Open(device), sys::kDeviceOk);
  }
  void TearDown() override {
    device.reset();
    sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem);
    sys::sound::SetFaultHook(nullptr);
  }

  std::unique_ptr<sys::sound::Buffer> MakeBuffer(int channels, int rate, uint32_t bytes = 524288) {
    std::unique_ptr<sys::sound::Buffer> buffer;
    EXPECT_EQ(device->CreateBuffer({channels, rate, bytes}, buffer), sys::kDeviceOk);
    return buffer;
  }

  // Writes samples into the buffer at offset through Lock and Unlock, at most
  // half the buffer at a time.
  static void Write(sys::sound::Buffer& buffer, uint32_t offset, const std::vector<int16_t>& samples) {
    const uint32_t most = buffer.GetFormat().bytes / 2;
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    for (uint32_t done = 0, size = static_cast<uint32_t>(samples.size() * 2); done < size;) {
      const uint32_t take = std::min(most, size - done);
      void* region = nullptr;
      uint32_t got = 0;
      ASSERT_EQ(buffer.Lock(offset + done, take, &region, &got, nullptr, nullptr), sys::kDeviceOk);
      ASSERT_EQ(got, take);
      std::memcpy(region, bytes + done, take);
      ASSERT_EQ(buffer.Unlock(region, got, nullptr, 0), sys::kDeviceOk);
      done += take;
    }
  }

  // Interleaved stereo output of the next frames.
  std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(2 * frames);
    device->Mix(out.data(), frames);
    return out;
  }

  std::unique_ptr<sys::sound::Device> device;
};

}  // namespace soundtest
