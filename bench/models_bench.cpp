// Ten animated characters at 800 x 600: each a capped tube of 5,002
// vertices (10,000 triangles) skinned over a chain of 8 bones, swinging at
// its own pace, toon-shaded through a ramp and inked 2 pixels wide, loaded
// from one model file through TContainerFile::Get.
// - BM_CrowdOnDevice: whole frames on the offscreen device (cleared, drawn,
//   presented; every kFrames frames a pixel is read back, which waits until
//   they are drawn), the inked crowd and the plain one taking turns batch by
//   batch. ink1_ and ink0_ ms/frame are the wall time; cpu_ms/frame the main
//   thread's CPU time; draws_cpu_ms/frame the main thread's CPU time inside
//   the ten model draws (posing, skinning, outlines, batching and handing
//   the vertices to the driver, whose vertex stage runs on this thread);
//   ink_cost the inked crowd's wall time over the plain one's.
// - BM_CrowdOnNullBackend: the same draws on the null back end, so only the
//   engine's own work counts (posing, skinning, the batch copy and the
//   outlines).
// The null back end runs with the ink pass (ink:1) and without it (ink:0).
// Goals: ms/frame under 16; the engine's own part under 4 ms.
//
// Run by hand: build/bench/bench_models (headless unless SDL_VIDEODRIVER is set).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/anim/animationinstance.h"
#include "core/assets/assetmanager.h"
#include "core/base/clock.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/image/imagecodecs.h"
#include "core/models/containerfile.h"
#include "core/models/model.h"
#include "core/render/effect.h"
#include "core/render/nullbackend.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "devicerig.h"
#include "platform/dxtexturedata.h"
#include "platform/gfxdevicehooks.h"
#include "platform/loaderbinding.h"
#include "platform/rendererimpl.h"
#include "support/p3dfixtures.h"
#include "support/packagewriter.h"
#include "support/tempdir.h"
#include "system/gfx/device.h"
#include "system/gfx/window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600, kCharacters = 10, kBones = 8, kFrames = 10;
constexpr int kSides = 40, kRings = 125;  // 5,000 vertices and the two cap centres
constexpr float kSpacing = 2.8f;

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// Ten characters "Character<k>", each with its own skin and swing; the toon
// pass reads the ramp when one is named.
VxProtoBuf::P3dFile CrowdFile(const std::string& ramp) {
  VxProtoBuf::P3dFile file;
  for (int k = 0; k < kCharacters; ++k) {
    const std::string id = std::to_string(k);
    AddTubeSkin(file, "Body" + id, kBones, kSides, kRings, 0.8f);
    VxProtoBuf::Model& model = AddChainModel(file, "Character" + id, "Body" + id, kBones);
    SetToonInkedPass(*model.mutable_meshes(0)->mutable_effect(), ramp,
                     0xFF009040u | (0x30u + 0x14u * uint32_t(k)) << 16, 2);
    AddSwing(file, "Swing" + id, kBones, 1.5f + 0.1f * float(k), 31, 0.35f);
  }
  return file;
}

// The crowd's file and ramp in a folder of their own, the container loaded,
// each character playing its own swing on one clock. On a renderer made
// before it.
class Crowd {
 public:
  // name: the container's file name, so that two crowds load apart.
  explicit Crowd(bool withRamp, const char* name = "crowd/crowd.p3d") {
    RegisterContainerAssetKinds();
    SetAlias(name, TString((mFolder.Path() / "crowd.p3d").string()));
    std::string ramp;
    if (withRamp) {
      ramp = "crowd/ramp.png";
      SetAlias(TString(ramp), TString((mFolder.Path() / "ramp.png").string()));
      const uint32_t bands[4] = {0xFF464646u, 0xFF8C8C8Cu, 0xFFC8C8C8u, 0xFFFFFFFFu};
      SavePng(TString(ramp), 1.0f, 4, 1, sizeof bands, reinterpret_cast<const uint8_t*>(bands));
    }
    WriteBytes(mFolder.Path() / "crowd.p3d", P3dBytes(CrowdFile(ramp)));
    container = TContainerFile::Get(name, true);
    if (!container || container->GetLoadState() != kAssetLoaded) return;
    for (int k = 0; k < kCharacters; ++k) {
      const TString id = TString::Format("%d", k);
      std::shared_ptr<TModel> model = container->FindModel("Character" + id);
      std::shared_ptr<TAnimation> swing = container->FindAnimation("Swing" + id);
      if (!model || !swing) return;
      models.push_back(model);
      playing.emplace_back();
      playing.back().PushBack(std::make_shared<TAnimationInstance>(swing, clock));
    }
    ok = true;
  }

  // Every character's ink pass taken off: the toon pass is the last one.
  void DropInk() {
    for (const std::shared_ptr<TModel>& model : models)
      for (TModelMeshData& entry : model->GetMeshList()) entry.effect->SetNextPass(nullptr);
  }

  // The scene's light and camera, then the ten characters in a row at the
  // clock's time.
  void Draw(TRenderer* renderer) {
    TRenderState& scene = renderer->GetData().sceneState;
    TLight light;
    light.direction = TVec3(0.4f, -0.6f, 0.7f);
    light.diffuse = TColor(1, 1, 1, 1);
    scene.lights = {light};
    renderer->SetViewMatrix(TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -4, 25, 1));
    const float zn = 1, zf = 100, q = zf / (zf - zn), ys = 2.4142136f;  // 45 degrees high
    renderer->SetProjectionMatrix(TMat4(ys * kHeight / kWidth, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0));
    for (int k = 0; k < kCharacters; ++k) {
      const float x = (float(k) - 4.5f) * kSpacing;
      models[size_t(k)]->Draw(models[size_t(k)]->GetMeshList(), playing[size_t(k)],
                              TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1));
    }
  }

  std::shared_ptr<TClock> clock = TClock::Create();
  std::shared_ptr<TContainerFile> container;
  std::vector<std::shared_ptr<TModel>> models;
  std::vector<TQzLinkList<std::shared_ptr<TAnimationInstance>>> playing;
  bool ok = false;

 private:
  TempDir mFolder;
};

// The device as the platform makes it (the loader thread gets its own
// context, so the ramp loads there), the renderer on its device back end
// and the asset manager with its loader thread.
class DeviceStack {
 public:
  DeviceStack() {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    sys::app::DeviceSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    mHooks.PrepareWindow(settings);
    mWindow = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, sys::gfx::WindowFlags() | SDL_WINDOW_HIDDEN);
    manager = std::make_unique<TAssetManager>();
    RegisterTextureAssetKinds();
    InstallLoaderContextBinding();
    manager->UpdateLoader();
    if (!mWindow || !mHooks.CreateDevice(mWindow, settings)) return;
    device = mHooks.GetDevice();
    InstallRendererFactories();
    DestroyRenderer();
    renderer = GetRenderer();
    StartRenderer(renderer, GetRendererImpl(), device, kWidth, kHeight);
  }
  ~DeviceStack() {
    manager.reset();
    DestroyRenderer();
    mHooks.DestroyDevice();
    if (mWindow) SDL_DestroyWindow(mWindow);
  }
  DeviceStack(const DeviceStack&) = delete;
  DeviceStack& operator=(const DeviceStack&) = delete;

  std::unique_ptr<TAssetManager> manager;
  sys::gfx::Device* device = nullptr;
  TRenderer* renderer = nullptr;

 private:
  TGfxDeviceHooks mHooks;
  SDL_Window* mWindow = nullptr;
};

void RegisterMainThread() {
  // The main thread is 0, as the game's start makes it, so the loader thread
  // is told apart from it.
  static const bool registered = (RegisterThreadNumber(), true);
  (void)registered;
}

// The two crowds, inked and not, take turns batch by batch on one device
// (which goes first alternates), so that both see the same machine: a
// case run after the other would meet other load.
void BM_CrowdOnDevice(benchmark::State& state) {
  RegisterMainThread();
  DeviceStack stack;
  if (!stack.renderer) {
    state.SkipWithError("no graphics device");
    return;
  }
  Crowd inked(true, "crowd/inked.p3d"), plain(true, "crowd/plain.p3d");
  if (!inked.ok || !plain.ok) {
    state.SkipWithError("the crowd did not load");
    return;
  }
  plain.DropInk();
  TRenderer* renderer = stack.renderer;
  sys::gfx::Device* device = stack.device;
  uint32_t pixel = 0, ms = 0;
  struct Totals {
    double wall = 0, cpu = 0, draws = 0;
    int64_t frames = 0;
  } totals[2];  // [0] without ink, [1] with it
  const auto batch = [&](Crowd& crowd, Totals& t) {
    const double cpuStart = ThreadCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      crowd.clock->SetTime(ms += 16);
      renderer->BeginDraw();
      device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF385070, 1.0f, 0);
      renderer->Begin3d();
      const double drawStart = ThreadCpuMs();
      crowd.Draw(renderer);
      t.draws += ThreadCpuMs() - drawStart;
      renderer->End3d();
      renderer->EndDraw();
      device->Present();
    }
    device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);  // waits until the frames are drawn
    t.cpu += ThreadCpuMs() - cpuStart;
    t.wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    t.frames += kFrames;
  };
  // One batch of each unmeasured: pictures uploaded, caches filled.
  Totals warm[2];
  batch(inked, warm[1]);
  batch(plain, warm[0]);
  bool inkFirst = true;
  for (auto _ : state) {
    if (inkFirst) {
      batch(inked, totals[1]);
      batch(plain, totals[0]);
    } else {
      batch(plain, totals[0]);
      batch(inked, totals[1]);
    }
    inkFirst = !inkFirst;
  }
  benchmark::DoNotOptimize(pixel);
  for (int ink = 0; ink < 2; ++ink) {
    const Totals& t = totals[ink];
    if (t.frames == 0) return;
    const std::string key = ink ? "ink1_" : "ink0_";
    state.counters[key + "ms/frame"] = t.wall / double(t.frames);
    state.counters[key + "cpu_ms/frame"] = t.cpu / double(t.frames);
    state.counters[key + "draws_cpu_ms/frame"] = t.draws / double(t.frames);
  }
  state.counters["ink_cost"] = totals[1].wall / totals[0].wall;  // with ink over without, same frames
}
// 30 rounds of 2 x 10 frames: 300 frames of each case.
BENCHMARK(BM_CrowdOnDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

void BM_CrowdOnNullBackend(benchmark::State& state) {
  RegisterMainThread();
  SetRendererBackendFactory([] { return std::make_unique<TNullBackend>(); });
  DestroyRenderer();
  TRenderer* renderer = GetRenderer();
  renderer->SetOption("initcache", "1");
  renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
  {
    TAssetManager manager;
    Crowd crowd(false);
    if (!crowd.ok) {
      state.SkipWithError("the crowd did not load");
    } else {
      if (state.range(0) == 0) crowd.DropInk();
      uint32_t ms = 0;
      double cpu = 0;
      int64_t frames = 0;
      for (auto _ : state) {
        crowd.clock->SetTime(ms += 16);
        renderer->BeginDraw();
        renderer->Begin3d();
        const double start = ThreadCpuMs();
        crowd.Draw(renderer);
        renderer->End3d();
        cpu += ThreadCpuMs() - start;
        renderer->EndDraw();
        ++frames;
      }
      if (frames > 0) state.counters["cpu_ms/frame"] = cpu / double(frames);
    }
  }
  DestroyRenderer();
  SetRendererBackendFactory(nullptr);
}
BENCHMARK(BM_CrowdOnNullBackend)->Arg(1)->Arg(0)->ArgName("ink")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadless(argc, argv); }
