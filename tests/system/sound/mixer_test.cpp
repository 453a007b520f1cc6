// The mixer and the buffers of the sound device, in capture mode: cursors,
// writing through lock and unlock, volumes, rates and channels, summing.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "soundfixture.h"
#include "system/sound/buffer.h"

namespace {

using namespace sys;
using namespace sys::sound;
using soundtest::CaptureTest;

// Distinct sample values: frame i, channel c.
std::vector<int16_t> Pattern(uint32_t frames, int channels, int base = 0) {
  // The first channel rises from the base and the second falls: with base 5, frame 3 is the pair
  // 8, 2. The values repeat after 20,000 frames, which keeps them within 16 bits for small bases.
  std::vector<int16_t> samples;
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(base + (c ? -1 : 1) * int(i % 20000)));
  return samples;
}

TEST(SoundVolume, HundredthsOfADecibelToGain) {
  struct Case {
    int32_t hundredths;
    double gain;
  } cases[] = {{0, 1.0}, {-2000, 0.1}, {-602, 0.5}, {-6000, 0.001}, {-9999, 1.0012e-5}, {-10000, 0.0}};
  // The gain is 10^(hundredths / 2000), so -602 gives 10^-0.301, about 0.5. The tolerance is
  // relative: for -10000 it is zero, so that value must give exactly 0 and not the formula's
  // 0.00001.
  for (const Case& c : cases) EXPECT_NEAR(VolumeToGain(c.hundredths), c.gain, c.gain * 0.002) << c.hundredths;
}

TEST_F(CaptureTest, StereoAtTheOutputRatePlaysFrameForFrameAndLoops) {
  // A stereo frame takes 4 bytes, so this ring holds 4,096 frames.
  auto buffer = MakeBuffer(2, 44100, 4096 * 4);
  const auto pattern = Pattern(4096, 2, 5);
  Write(*buffer, 0, pattern);
  EXPECT_EQ(Mix(100), std::vector<int16_t>(200, 0)) << "a stopped buffer is silent";
  uint32_t play = 1, write = 1;
  ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), kDeviceOk);
  EXPECT_EQ(play, 0u) << "and does not move";
  EXPECT_EQ(write, 0u);

  ASSERT_EQ(buffer->Play(), kDeviceOk);
  uint32_t status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, kStatusPlaying | kStatusLooping);
  std::vector<int16_t> heard = Mix(3000);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), pattern.begin()));
  // Cursors count bytes: play stands at 3,000 x 4 = 12,000 and write at 4,024 x 4 = 16,096.
  ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), kDeviceOk);
  EXPECT_EQ(play, 3000u * 4);
  EXPECT_EQ(write, (3000u + 1024) % 4096 * 4) << "one device period ahead, wrapped";

  // The ring loops: the next 2000 frames are its last 1096 and first 904.
  heard = Mix(2000);
  // The pattern has two samples a frame, so frame 3,000 begins at sample 6,000.
  std::vector<int16_t> expected(pattern.begin() + 6000, pattern.end());
  expected.insert(expected.end(), pattern.begin(), pattern.begin() + 2 * 904);
  EXPECT_EQ(heard, expected);

  ASSERT_EQ(buffer->Stop(), kDeviceOk);
  buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 904u * 4);
  EXPECT_EQ(write, play) << "stopped: the write cursor is the play cursor";
  EXPECT_EQ(Mix(10), std::vector<int16_t>(20, 0));
  // The ten frames mixed while stopped did not move the cursor, so play goes on from frame 904.
  ASSERT_EQ(buffer->Play(), kDeviceOk);
  heard = Mix(10);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), pattern.begin() + 2 * 904)) << "resumes at the cursor";
}

TEST_F(CaptureTest, MonoGoesToBothChannelsAndOtherRatesAreInterpolated) {
  auto mono = MakeBuffer(1, 44100, 8192);
  Write(*mono, 0, Pattern(4096, 1));
  mono->Play();
  std::vector<int16_t> heard = Mix(4);
  EXPECT_EQ(heard, (std::vector<int16_t>{0, 0, 1, 1, 2, 2, 3, 3}));
  // Still playing, it would be summed into the next mix.
  mono.reset();

  // 22,050 Hz: every source frame lasts two output frames, the second the
  // midpoint towards the next frame.
  auto half = MakeBuffer(1, 22050, 8192);
  Write(*half, 0, std::vector<int16_t>{0, 1000, 3000, -3000});
  half->Play();
  heard = Mix(7);
  // The sixth output frame lies midway between 3000 and -3000, hence 0.
  EXPECT_EQ(heard, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 2000, 2000, 3000, 3000, 0, 0, -3000, -3000}));
  uint32_t play = 0, write = 0;
  half->GetCurrentPosition(&play, &write);
  // Seven output frames at half the rate use 3.5 source frames; the cursor reports the 3 whole
  // ones, at 2 bytes each.
  EXPECT_EQ(play, 3u * 2) << "the whole frames consumed";
  EXPECT_EQ(write, (3u + 512) * 2) << "a period of 1,024 output frames is 512 of these";
}

TEST_F(CaptureTest, VolumeScalesAndRefusesValuesOutsideItsRange) {
  auto buffer = MakeBuffer(2, 44100, 8192);
  // One level throughout the buffer, so each check holds wherever the cursor stands.
  Write(*buffer, 0, std::vector<int16_t>(4096, 20000));
  buffer->Play();
  EXPECT_EQ(Mix(1)[0], 20000);
  ASSERT_EQ(buffer->SetVolume(-602), kDeviceOk);
  EXPECT_NEAR(Mix(1)[0], 10000, 15);
  // 1 and -10001 are the first values past either end of the range.
  EXPECT_EQ(buffer->SetVolume(1), kSoundInvalidParam);
  EXPECT_EQ(buffer->SetVolume(-10001), kSoundInvalidParam);
  EXPECT_EQ(buffer->GetVolume(), -602) << "a refused value keeps the old one";
  EXPECT_NEAR(Mix(1)[0], 10000, 15);
  ASSERT_EQ(buffer->SetVolume(kVolumeSilent), kDeviceOk);
  uint32_t before = 0, after = 0;
  buffer->GetCurrentPosition(&before, nullptr);
  EXPECT_EQ(Mix(100), std::vector<int16_t>(200, 0));
  buffer->GetCurrentPosition(&after, nullptr);
  // 100 frames of 4 bytes; the cursor is still near the start, so the sum needs no wrap.
  EXPECT_EQ(after, before + 400) << "a silent buffer still plays on";
}

TEST_F(CaptureTest, VoicesAreSummedAndClampedToSixteenBits) {
  auto a = MakeBuffer(2, 44100, 8192);
  auto b = MakeBuffer(1, 44100, 8192);
  Write(*a, 0, std::vector<int16_t>(4096, 30000));
  Write(*b, 0, std::vector<int16_t>{1000, -30000, -30000, 5});
  a->Play();
  b->Play();
  std::vector<int16_t> heard = Mix(2);
  // 30000 + 1000 and 30000 - 30000; the mono voice adds the same sample to both channels.
  EXPECT_EQ(heard, (std::vector<int16_t>{31000, 31000, 0, 0}));
  // Sixteen samples cover the first eight stereo frames, and so the two that are mixed next.
  Write(*a, 0, std::vector<int16_t>(16, -30000));  // while playing
  heard = Mix(2);
  // -60000 is clamped to -32768, while -30000 + 5 fits and stays exact.
  EXPECT_EQ(heard, (std::vector<int16_t>{-32768, -32768, -29995, -29995}));
}

TEST_F(CaptureTest, LockHandsOutAStagingBlockThatUnlockCopiesIn) {
  auto buffer = MakeBuffer(2, 44100, 16384);
  void* region = nullptr;
  // The second region's outputs start with values other than null and zero, to show that Lock
  // clears them.
  void* second = reinterpret_cast<void*>(1);
  uint32_t bytes = 0, secondBytes = 7;
  ASSERT_EQ(buffer->Lock(8192, 8192, &region, &bytes, &second, &secondBytes), kDeviceOk);
  EXPECT_EQ(bytes, 8192u);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(secondBytes, 0u);
  void* again = nullptr;
  // Refused although this half does not overlap the locked one.
  EXPECT_EQ(buffer->Lock(0, 8192, &again, &bytes, nullptr, nullptr), kSoundInvalidParam) << "one lock at a time";
  std::vector<int16_t> ones(4096, 1);
  std::memcpy(region, ones.data(), 8192);
  // Nothing reaches the ring before the unlock.
  buffer->Play();
  // 4,096 frames are one full turn of the ring, which brings the cursor back to byte 0 for the
  // checks after the unlock.
  EXPECT_EQ(Mix(4096), std::vector<int16_t>(8192, 0));
  ASSERT_EQ(buffer->Unlock(region, 8192, nullptr, 0), kDeviceOk);
  EXPECT_EQ(Mix(2048), std::vector<int16_t>(4096, 0));
  EXPECT_EQ(Mix(2048), ones) << "the unlocked half";

  struct Bad {
    // In order: an empty range, more than half the ring, a range running past the end (12,288 +
    // 8,192 = 20,480 of 16,384), a start at the end, and an offset and a length that are not whole
    // 4-byte frames.
    uint32_t offset, bytes;
  } bad[] = {{0, 0}, {0, 8196}, {12288, 8192}, {16384, 4}, {2, 4}, {0, 6}};
  for (const Bad& b : bad)
    EXPECT_EQ(buffer->Lock(b.offset, b.bytes, &region, &bytes, nullptr, nullptr), kSoundInvalidParam)
        << b.offset << "+" << b.bytes;
  EXPECT_EQ(buffer->Unlock(region, 4, nullptr, 0), kSoundInvalidParam) << "nothing is locked";
}

TEST_F(CaptureTest, BuffersTakeOneOrTwoChannelsAtPlayableRates) {
  struct Case {
    BufferFormat format;
    // The rates 100 and 200,000 are the ends of the accepted range. The three-channel case has a
    // size of whole 6-byte frames (12,288 / 6 = 2,048), so its channel count alone is at fault.
    uint32_t result;
  } cases[] = {
      {{1, 22050, 8192}, kDeviceOk},          {{2, 100, 8192}, kDeviceOk},
      {{2, 200000, 8192}, kDeviceOk},         {{3, 44100, 12288}, kSoundUnsupportedFormat},
      {{0, 44100, 8192}, kSoundUnsupportedFormat}, {{2, 99, 8192}, kSoundUnsupportedFormat},
      {{2, 200001, 8192}, kSoundUnsupportedFormat}, {{2, 44100, 8190}, kSoundInvalidParam},
      {{2, 44100, 0}, kSoundInvalidParam},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Buffer> buffer;
    EXPECT_EQ(device->CreateBuffer(c.format, buffer), c.result) << c.format.channels << " " << c.format.sampleRate;
    // A refused format leaves the caller's pointer null.
    EXPECT_EQ(buffer != nullptr, c.result == kDeviceOk);
  }
}

TEST_F(CaptureTest, FaultHookFailsTheCallsItNames) {
  auto buffer = MakeBuffer(2, 44100, 8192);
  // The hook is asked by call: kDeviceOk lets the call go on, and another code becomes its result.
  SetFaultHook([](Call call) { return call == Call::kPlay ? uint32_t(kErrFail) : uint32_t(kDeviceOk); });
  EXPECT_EQ(buffer->Play(), kErrFail);
  EXPECT_EQ(buffer->Stop(), kDeviceOk);
  // Starts at 1, so the 0 below must come from GetStatus.
  uint32_t status = 1;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u) << "a failed play does not start the buffer";
  SetFaultHook(nullptr);
  EXPECT_EQ(buffer->Play(), kDeviceOk);
}

TEST_F(CaptureTest, BuffersOutliveTheirDevice) {
  auto buffer = MakeBuffer(2, 44100, 8192);
  // The buffer must keep alive what it needs of the device, for its calls and for its own release
  // at the end.
  device.reset();
  EXPECT_EQ(buffer->Play(), kDeviceOk);
  EXPECT_EQ(buffer->SetVolume(-100), kDeviceOk);
  buffer.reset();
}

}  // namespace
