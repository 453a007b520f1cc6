/*
 * Sums the playing voices into 32-bit accumulators and clamps the result to 16 bits. Each voice
 * walks its ring with a 32.32 fixed-point cursor, copying frames at the output rate and
 * interpolating between neighbours at other rates. The mixer's mutex guards the voice list and is
 * taken before a voice's own mutex; code that holds a voice's mutex must therefore not call Add or
 * Remove.
 */
#include "system/sound/mixer.h"

#include <algorithm>
#include <cstring>

namespace sys::sound {
namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;

// A 22,050 Hz voice moves half a frame per output frame, so its step is 2^31.
uint64_t StepFor(int sampleRate) { return (uint64_t(sampleRate) << 32) / kOutputRate; }

// With a gain of at most 65,536, even -32,768 times the gain still fits 32 bits.
int32_t Scale(int32_t sample, int32_t gain) { return (sample * gain) >> 16; }

// Linear interpolation with a 15-bit fraction, so the product fits 32 bits.
int32_t Lerp(int32_t a, int32_t b, uint32_t fraction15) {
  return a + (((b - a) * static_cast<int32_t>(fraction15)) >> 15);
}

}  // namespace

Voice::Voice(const BufferFormat& format)
    : frames(format.bytes / (2 * format.channels)),
      channels(format.channels),
      blockAlign(2 * format.channels),
      step(StepFor(format.sampleRate)) {}

// Moves the cursor without producing sound, so a muted or still empty voice keeps its place in
// time. The caller holds the voice's mutex.
void Voice::Advance(int count) {
  const uint64_t end = uint64_t(frames) << 32;
  position = (position + step * uint64_t(count)) % end;
}

void Voice::MixInto(int32_t* acc, int count) {
  std::lock_guard lock(mutex);
  if (!playing) return;
  const int32_t g = gain;
  if (g == 0 || ring.empty()) {
    Advance(count);
    return;
  }
  const int16_t* src = ring.data();
  if (step == kOne) {
    // Same rate as the output: frame for frame, no fraction.
    uint32_t index = static_cast<uint32_t>(position >> 32);
    if (channels == 2) {
      for (int i = 0; i < count; ++i) {
        acc[2 * i] += Scale(src[2 * index], g);
        acc[2 * i + 1] += Scale(src[2 * index + 1], g);
        if (++index == frames) index = 0;
      }
    } else {
      for (int i = 0; i < count; ++i) {
        int32_t v = Scale(src[index], g);
        acc[2 * i] += v;
        acc[2 * i + 1] += v;
        if (++index == frames) index = 0;
      }
    }
    position = (uint64_t(index) << 32) | (position & (kOne - 1));
    return;
  }
  const uint64_t end = uint64_t(frames) << 32;
  uint64_t p = position;
  for (int i = 0; i < count; ++i) {
    const uint32_t index = static_cast<uint32_t>(p >> 32);
    // The ring loops, so the last frame blends into frame 0.
    const uint32_t next = index + 1 == frames ? 0 : index + 1;
    // Keeps the top 15 of the 32 fraction bits for Lerp: half a frame, 0x80000000, becomes 16,384.
    const uint32_t fraction = static_cast<uint32_t>(p) >> 17;
    if (channels == 2) {
      acc[2 * i] += Scale(Lerp(src[2 * index], src[2 * next], fraction), g);
      acc[2 * i + 1] += Scale(Lerp(src[2 * index + 1], src[2 * next + 1], fraction), g);
    } else {
      int32_t v = Scale(Lerp(src[index], src[next], fraction), g);
      acc[2 * i] += v;
      acc[2 * i + 1] += v;
    }
    p += step;
    while (p >= end) p -= end;
  }
  position = p;
}

void Mixer::Add(Voice* voice) {
  std::lock_guard lock(mMutex);
  mVoices.push_back(voice);
}

void Mixer::Remove(Voice* voice) {
  std::lock_guard lock(mMutex);
  mVoices.erase(std::remove(mVoices.begin(), mVoices.end(), voice), mVoices.end());
}

void Mixer::Mix(int16_t* out, int frames) {
  // Room for one period on the stack; longer requests are mixed in slices of that size, with the
  // cursors carrying on between them.
  int32_t acc[2 * kPeriodFrames];
  while (frames > 0) {
    const int n = std::min(frames, kPeriodFrames);
    std::memset(acc, 0, sizeof(int32_t) * 2 * n);
    {
      std::lock_guard lock(mMutex);
      for (Voice* voice : mVoices) voice->MixInto(acc, n);
    }
    // Clamping waits until all voices are summed: 30,000 + 30,000 - 20,000 gives 40,000 and then
    // 32,767, whatever the order of the voices.
    for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace sys::sound
