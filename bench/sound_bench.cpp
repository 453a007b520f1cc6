// The sound mixer: one device period (1,024 frames of 44.1 kHz stereo) mixed
// from N playing voices, as the audio callback does it, for voices at the
// output's rate (16-bit stereo) and voices that need resampling (22,050 Hz
// mono). "share" is the mixing time over the period's playing time (0.01 is
// 1 % of one core); "per_voice" divides it by the voices. Also the copy that
// the writer holds a voice's lock for (one unlocked half of a stream).
//
// Run by hand: build/bench/bench_sound (no audio device is opened).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "system/sound/device.h"
#include "system/sound/testhooks.h"

namespace {

using namespace sys::sound;

constexpr uint32_t kBufferBytes = 524288;

std::unique_ptr<Device> OpenCapture() {
  SetOpenMode(OpenMode::kCapture);
  std::unique_ptr<Device> device;
  Device::Open(device);
  SetOpenMode(OpenMode::kSystem);
  return device;
}

// A playing buffer of noise at a volume below full, so the gain is applied.
std::unique_ptr<Buffer> NoiseVoice(Device& device, int channels, int rate, std::mt19937& random) {
  std::unique_ptr<Buffer> buffer;
  device.CreateBuffer({channels, rate, kBufferBytes}, buffer);
  std::uniform_int_distribution<int> sample(-8000, 8000);
  for (uint32_t offset = 0; offset < kBufferBytes; offset += kBufferBytes / 2) {
    void* region = nullptr;
    uint32_t bytes = 0;
    buffer->Lock(offset, kBufferBytes / 2, &region, &bytes, nullptr, nullptr);
    auto* samples = static_cast<int16_t*>(region);
    for (uint32_t i = 0; i < bytes / 2; ++i) samples[i] = static_cast<int16_t>(sample(random));
    buffer->Unlock(region, bytes, nullptr, 0);
  }
  buffer->SetVolume(-300);
  buffer->Play();
  return buffer;
}

void MixVoices(benchmark::State& state, int channels, int rate) {
  const int voices = static_cast<int>(state.range(0));
  std::unique_ptr<Device> device = OpenCapture();
  std::mt19937 random(7);
  std::vector<std::unique_ptr<Buffer>> buffers;
  for (int i = 0; i < voices; ++i) buffers.push_back(NoiseVoice(*device, channels, rate, random));
  std::vector<int16_t> out(2 * kPeriodFrames);
  for (auto _ : state) {
    device->Mix(out.data(), kPeriodFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const double periodSeconds = double(kPeriodFrames) / kOutputRate;
  state.counters["share"] =
      benchmark::Counter(periodSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["per_voice"] = benchmark::Counter(periodSeconds * voices, benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert);
}

void BM_MixStereo44k(benchmark::State& state) { MixVoices(state, 2, 44100); }
void BM_MixMono22kResampled(benchmark::State& state) { MixVoices(state, 1, 22050); }
BENCHMARK(BM_MixStereo44k)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_MixMono22kResampled)->Arg(1)->Arg(8)->Arg(32);

// What a refill holds a voice's lock for: copying one half into the ring.
void BM_UnlockHalf(benchmark::State& state) {
  std::unique_ptr<Device> device = OpenCapture();
  std::unique_ptr<Buffer> buffer;
  device->CreateBuffer({2, 44100, kBufferBytes}, buffer);
  for (auto _ : state) {
    void* region = nullptr;
    uint32_t bytes = 0;
    buffer->Lock(0, kBufferBytes / 2, &region, &bytes, nullptr, nullptr);
    benchmark::DoNotOptimize(region);
    buffer->Unlock(region, bytes, nullptr, 0);
  }
}
BENCHMARK(BM_UnlockHalf);

}  // namespace

BENCHMARK_MAIN();
