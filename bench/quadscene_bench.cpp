// The quad scene: 800 x 600 frames of N 64 x 64 surface textures drawn at
// scattered places over a full-screen background, from one texture or from
// eight taken in turn (a texture change at every quad). The batch is built
// anew every frame, and every frame is presented.
//
// Each iteration draws and presents kFrames frames, then reads one pixel
// back, which waits until they are really drawn. Besides the wall time the
// counters give the main thread's own CPU time per frame and per quad; the
// rasteriser's worker threads are not in it.
//
// Run by hand: build/bench/bench_quadscene (headless: SDL_VIDEODRIVER=offscreen).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/render/renderer.h"
#include "core/render/surfacetexture.h"
#include "core/settings/settings.h"
#include "devicerig.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kSide = 64, kFrames = 10;

// The renderer on the device, with software culling on as the game has it.
struct SceneRig : DeviceRig {
  SceneRig() : DeviceRig(kWidth, kHeight) { SetConfig("softwaretextureculling", "1"); }
};

std::shared_ptr<TTexture> MakePicture(uint32_t seed) {
  std::shared_ptr<TTexture> picture = TSurfaceTexture::Create(kSide, kSide, true, 0, true);
  if (!picture) return nullptr;
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!picture->Lock(&pixels, &pitch, kLockWriteOnly)) return nullptr;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      pixels[size_t(y) * size_t(pitch) + size_t(x)] = 0xFF000000u | ((uint32_t(x * 4) ^ seed) << 16) | (uint32_t(y * 4) << 8) | (seed & 0xFF);
  picture->Unlock();
  return picture;
}

struct Scene {
  std::vector<std::shared_ptr<TTexture>> pictures;
  TDrawParams background;
  std::vector<TDrawParams> quads;
};

// Whole quads at scattered integer places inside the screen, the same every run.
Scene MakeScene(int quads, int textures) {
  Scene scene;
  for (int t = 0; t < textures; ++t) scene.pictures.push_back(MakePicture(uint32_t(t) * 2654435761u));
  scene.background = TDrawParams(TVec2(kWidth / 2.0f, kHeight / 2.0f), 1.0f);
  scene.background.transform(0, 0) = float(kWidth) / kSide;
  scene.background.transform(1, 1) = float(kHeight) / kSide;
  uint32_t random = 12345;
  auto next = [&random](int range) {
    random = random * 1664525u + 1013904223u;
    return int((random >> 8) % uint32_t(range));
  };
  for (int i = 0; i < quads; ++i) {
    const int left = next(kWidth - kSide + 1), top = next(kHeight - kSide + 1);
    scene.quads.emplace_back(TVec2(float(left + kSide / 2), float(top + kSide / 2)), 1.0f);
  }
  return scene;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_QuadScene(benchmark::State& state) {
  SceneRig rig;
  if (!rig.device) {
    state.SkipWithError("no graphics device");
    return;
  }
  const int quads = int(state.range(0)), textures = int(state.range(1));
  Scene scene = MakeScene(quads, textures);
  for (const std::shared_ptr<TTexture>& picture : scene.pictures)
    if (!picture) {
      state.SkipWithError("no texture");
      return;
    }
  TRenderer* renderer = rig.renderer;
  sys::gfx::Device* device = rig.device.get();
  uint32_t pixel = 0;
  double cpu = 0, wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double cpuStart = ThreadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      renderer->BeginDraw();
      device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
      renderer->Begin2d();
      scene.pictures[0]->Draw(scene.background);
      for (int i = 0; i < quads; ++i) scene.pictures[size_t(i % textures)]->Draw(scene.quads[size_t(i)]);
      renderer->End2d();
      renderer->EndDraw();
      device->Present();
    }
    device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);  // waits until the frames are drawn
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    frames += kFrames;
  }
  benchmark::DoNotOptimize(pixel);
  if (frames == 0) return;
  state.counters["ms/frame"] = wall * 1e3 / double(frames);
  state.counters["cpu_ms/frame"] = cpu * 1e3 / double(frames);
  state.counters["cpu_ns/quad"] = cpu * 1e9 / (double(frames) * double(quads + 1));
}

BENCHMARK(BM_QuadScene)
    ->ArgsProduct({{1000, 5000, 10000, 20000, 50000}, {1, 8}})
    ->ArgNames({"quads", "textures"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadless(argc, argv); }
