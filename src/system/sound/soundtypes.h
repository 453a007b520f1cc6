#pragma once
// Shared facts of the sound device: the mixed output format, volumes in
// hundredths of a decibel, buffer status bits and the format of a buffer.
#include <cstdint>

namespace sys::sound {

// The device plays 44.1 kHz 16-bit stereo, pulled in periods of 1,024 frames.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kPeriodFrames = 1024;

// Volumes run from silence (-10,000) to the buffer's own level (0).
constexpr int32_t kVolumeSilent = -10000;
constexpr int32_t kVolumeFull = 0;

// Bits of Buffer::GetStatus.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusBufferLost = 0x2;
constexpr uint32_t kStatusLooping = 0x4;

// Rates a buffer may play at.
constexpr int kMinBufferRate = 100;
constexpr int kMaxBufferRate = 200000;

// 16-bit signed little-endian PCM, channels interleaved.
struct BufferFormat {
  int channels = 2;  // 1 or 2
  int sampleRate = kOutputRate;
  uint32_t bytes = 0;  // a whole number of frames
};

// The linear gain of a volume: 10^(v/2000), and exactly 0 at -10,000.
double VolumeToGain(int32_t hundredths);

}  // namespace sys::sound
