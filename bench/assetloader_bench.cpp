// A group of 40 pictures (JPEG and PNG, 800 x 600 and smaller, made here)
// loaded through the loader thread onto the offscreen device, against the
// sum of the plain decode times of the same files. Counters:
//   wall_ms        queueing the group until the last picture is loaded
//   decode_sum_ms  the files decoded one after the other, no device
//   ratio          wall_ms / decode_sum_ms
//   main_ms        time the main thread spent queueing (it is free otherwise)
//
// Run by hand: SDL_VIDEODRIVER=offscreen build/bench/bench_assetloader
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/files/pathalias.h"
#include "core/image/imagecodecs.h"
#include "core/image/imagefile.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "platform/dxtexturedata.h"
#include "platform/gfxdevicehooks.h"
#include "platform/loaderbinding.h"
#include "platform/rendererimpl.h"
#include "support/tempdir.h"
#include "system/gfx/window.h"
#include "system/os/timer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kPictures = 40;
constexpr int kSizes[4][2] = {{800, 600}, {640, 480}, {400, 300}, {200, 150}};

// The group, written once into a temporary user-data folder.
class Pictures {
 public:
  Pictures() {
    std::filesystem::create_directories(mDir.Path() / "user");
    SetDataFolders(TString(mDir / "user/"), TString(mDir / "user/"), TString(mDir / "user/"));
    for (int i = 0; i < kPictures; ++i) {
      const int width = kSizes[i % 4][0], height = kSizes[i % 4][1];
      std::vector<uint32_t> pixels(size_t(width) * height);
      // Gradients with a little texture, so that neither codec has it easy.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          pixels[size_t(y) * width + x] = 0xFF000000u | uint32_t((x * 255 / width) << 16) |
                                          uint32_t((y * 255 / height) << 8) | uint32_t((x * y + i * 37) % 251);
      const bool jpeg = i % 2 == 0;
      TString name = TString::Format("user:pic%02d.%s", i, jpeg ? "jpg" : "png");
      const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
      bool saved = jpeg ? SaveJpeg(name, 0.85f, width, height, size_t(width) * 4, bytes)
                        : SavePng(name, 1.0f, width, height, size_t(width) * 4, bytes);
      if (saved) names.push_back(name);
    }
  }
  std::vector<TString> names;

 private:
  TempDir mDir;
};

// The device, the renderer and the asset manager with its loader thread.
class Stack {
 public:
  Stack() {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    sys::app::DeviceSettings settings;
    settings.width = 800;
    settings.height = 600;
    mHooks.PrepareWindow(settings);
    mWindow = SDL_CreateWindow("bench", 0, 0, 800, 600, sys::gfx::WindowFlags() | SDL_WINDOW_HIDDEN);
    manager = std::make_unique<TAssetManager>();
    RegisterTextureAssetKinds();
    InstallLoaderContextBinding();
    manager->UpdateLoader();
    ok = mWindow && mHooks.CreateDevice(mWindow, settings);
    if (!ok) return;
    InstallRendererFactories();
    GetRenderer();
    TDxTextureData::ChooseFormats(mHooks.GetDevice());
    GetRendererImpl()->OnDeviceEvent(2);
    GetRendererImpl()->OnDeviceEvent(1);
    GetRendererImpl()->OnDeviceEvent(0);
  }
  ~Stack() {
    manager.reset();
    DestroyRenderer();
    mHooks.DestroyDevice();
    if (mWindow) SDL_DestroyWindow(mWindow);
  }
  std::unique_ptr<TAssetManager> manager;
  bool ok = false;

 private:
  TGfxDeviceHooks mHooks;
  SDL_Window* mWindow = nullptr;
};

void BM_LoaderAgainstPlainDecode(benchmark::State& state) {
  Pictures pictures;
  Stack stack;
  if (!stack.ok || pictures.names.size() != size_t(kPictures)) {
    state.SkipWithError("no device or no pictures");
    return;
  }
  double wall = 0, decode = 0, main = 0;
  int run = 0;
  for (auto _ : state) {
    // Plain decodes, one after the other.
    Clock::time_point start = Clock::now();
    for (const TString& name : pictures.names) {
      TPixelImage image;
      TImageFileInfo info;
      benchmark::DoNotOptimize(LoadImageFile(name, TString(), image, info));
    }
    decode += Milliseconds(Clock::now() - start);

    // The same files through the loader (new textures each run).
    ++run;
    std::vector<std::shared_ptr<TTexture>> textures;
    start = Clock::now();
    for (const TString& name : pictures.names) textures.push_back(TTexture::Get(name + TString::Format("?run%d", run)));
    main += Milliseconds(Clock::now() - start);
    for (;;) {
      bool done = true;
      for (const std::shared_ptr<TTexture>& texture : textures) done = done && texture->GetLoadState() != kAssetNotLoaded;
      if (done) break;
      stack.manager->UpdateLoader();
      sys::os::SleepMs(1);
    }
    wall += Milliseconds(Clock::now() - start);
    for (const std::shared_ptr<TTexture>& texture : textures)
      if (texture->GetLoadState() != kAssetLoaded) state.SkipWithError("a picture did not load");
  }
  const double runs = double(state.iterations());
  state.counters["wall_ms"] = wall / runs;
  state.counters["decode_sum_ms"] = decode / runs;
  state.counters["ratio"] = wall / decode;
  state.counters["main_ms"] = main / runs;
}
BENCHMARK(BM_LoaderAgainstPlainDecode)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
