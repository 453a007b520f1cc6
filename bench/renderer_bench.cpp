// Frames of N textured quads from M textures at 800 x 600 through the
// renderer's front end: on the offscreen device (each frame waits for the
// device to finish), through the front end alone (a back end that draws
// nothing), and the bare copy of the quads' vertices for comparison.
//
// Run by hand: build/bench/bench_renderer (headless: SDL_VIDEODRIVER=offscreen).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "devicerig.h"
#include "platform/dxtexturedata.h"
#include "platform/rendererimpl.h"
#include "support/testbackend.h"
#include "support/testsurface.h"
#include "system/gfx/device.h"
#include "system/gfx/window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// A back end that takes the draws and sends nothing anywhere.
class CountingBackend : public TTestBackend {
 public:
  bool BeginDraw() override { return true; }
  uint32_t GetMaxPrimitiveCount() override { return 1048575; }
  void DrawVertices(int, const TVertexSet& set) override {
    ++draws;
    benchmark::DoNotOptimize(set.GetVertices());
  }
  void DrawIndexedVertices(int, const TVertexSet& set, const uint16_t* indices, int) override {
    ++draws;
    benchmark::DoNotOptimize(set.GetVertices());
    benchmark::DoNotOptimize(indices);
  }
  uint64_t draws = 0;
};

// A texture of the front end's own making for the counting back end.
class PlainData : public TTextureData {
 public:
  void ReleaseDeviceObjects() override {}
  void Restore() override {}
  bool UploadRect(int, int, const uint32_t*) override { return true; }
  bool SetSize(int w, int h, bool) override {
    mWidth = mDeviceWidth = uint32_t(w);
    mHeight = mDeviceHeight = uint32_t(h);
    return true;
  }
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  void Clear() override {}
  bool Lock(uint32_t**, int*, int) override { return false; }
  void Unlock() override {}
};

struct Scene {
  std::vector<std::shared_ptr<TTestSurface>> textures;
  std::vector<TDrawParams> quads;
  std::vector<int> textureOf;
};

// N 16 x 16 quads spread over the screen; M textures used in runs (as a
// sprite layer sorted by picture draws them), or changing at every quad.
Scene MakeScene(int quads, int textures, bool interleaved) {
  Scene scene;
  for (int t = 0; t < textures; ++t) {
    std::vector<uint32_t> pixels(16 * 16, 0xFF000000u | uint32_t(t * 2654435761u));
    scene.textures.push_back(TTestSurface::Make(16, 16, kTextureAlpha, pixels));
  }
  for (int i = 0; i < quads; ++i) {
    float x = float((i * 37) % (kWidth - 16) + 8), y = float((i * 53) % (kHeight - 16) + 8);
    scene.quads.emplace_back(TVec2(x, y), 1.0f);
    scene.textureOf.push_back(interleaved ? i % textures : int(int64_t(i) * textures / quads));
  }
  return scene;
}

void DrawScene(Scene& scene) {
  for (size_t i = 0; i < scene.quads.size(); ++i) scene.textures[size_t(scene.textureOf[i])]->Draw(scene.quads[i]);
}

// The renderer on a back end that draws nothing, for its life.
struct FrontEndRig {
  FrontEndRig() {
    SetRendererBackendFactory([this] {
      auto made = std::make_unique<CountingBackend>();
      backend = made.get();
      return made;
    });
    SetTextureDataFactory([] { return std::make_unique<PlainData>(); });
    DestroyRenderer();
    renderer = GetRenderer();
    renderer->SetOption("initcache", "1");
    renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
  }
  ~FrontEndRig() {
    DestroyRenderer();
    SetRendererBackendFactory(nullptr);
    SetTextureDataFactory(nullptr);
  }
  CountingBackend* backend = nullptr;
  TRenderer* renderer = nullptr;
};

void Report(benchmark::State& state, int quads, double draws) {
  state.counters["quads/s"] = benchmark::Counter(double(quads) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws/frame"] = draws / double(state.iterations());
  state.counters["ns/quad"] =
      benchmark::Counter(double(quads) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Whole frames on the device; each waits until the device has drawn it.
void BM_DeviceFrame(benchmark::State& state) {
  DeviceRig rig(kWidth, kHeight);
  if (!rig.device) {
    state.SkipWithError("no graphics device");
    return;
  }
  const int quads = int(state.range(0)), textures = int(state.range(1));
  Scene scene = MakeScene(quads, textures, state.range(2) != 0);
  rig.impl->ResetDeviceCallCounts();
  uint32_t pixel = 0;
  for (auto _ : state) {
    rig.renderer->BeginDraw();
    rig.device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    rig.renderer->Begin2d();
    DrawScene(scene);
    rig.renderer->End2d();
    rig.renderer->EndDraw();
    rig.device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);  // waits for the frame
  }
  Report(state, quads, double(rig.impl->GetDeviceCallCounts().draws));
}

// The front end alone: quads built, batched and handed to a back end that
// draws nothing.
void BM_FrontEndFrame(benchmark::State& state) {
  FrontEndRig rig;
  const int quads = int(state.range(0)), textures = int(state.range(1));
  Scene scene = MakeScene(quads, textures, state.range(2) != 0);
  for (auto _ : state) {
    rig.renderer->BeginDraw();
    rig.renderer->Begin2d();
    DrawScene(scene);
    rig.renderer->End2d();
    rig.renderer->EndDraw();
  }
  Report(state, quads, double(rig.backend->draws));
}

// The front end alone with the quads' vertices made beforehand: what the
// renderer adds to a draw (effect, texture, state, batching).
void BM_FrontEndDrawVertices(benchmark::State& state) {
  FrontEndRig rig;
  TRenderer* renderer = rig.renderer;
  const int quads = int(state.range(0)), textures = int(state.range(1));
  Scene scene = MakeScene(quads, textures, state.range(2) != 0);
  std::vector<TLitVertex> vertices(size_t(quads) * 4);
  for (int q = 0; q < quads; ++q) {
    TVec2 corners[4], uv[2];
    scene.textures[0]->BuildQuad(scene.quads[size_t(q)], corners, uv);
    for (int i = 0; i < 4; ++i) vertices[size_t(q) * 4 + size_t(i)].position = TVec3(corners[i], 0.1f);
  }
  auto* effect = static_cast<TBasicEffect*>(renderer->Get2dEffect().get());
  std::vector<std::shared_ptr<TTexture>> textureOf;
  for (int t : scene.textureOf) textureOf.push_back(scene.textures[size_t(t)]);
  for (auto _ : state) {
    renderer->BeginDraw();
    renderer->Begin2d();
    for (int q = 0; q < quads; ++q) {
      effect->SetTexture(textureOf[size_t(q)]);
      renderer->DrawVertices(kTriangleFan, TVertexSet(&vertices[size_t(q) * 4], 4));
    }
    renderer->End2d();
    renderer->EndDraw();
  }
  Report(state, quads, double(rig.backend->draws));
}

// The floor: copying each quad's four vertices into a buffer as two
// triangles, nothing else.
void BM_CopyQuadVertices(benchmark::State& state) {
  const int quads = int(state.range(0));
  std::vector<TLitVertex> source(size_t(quads) * 4);
  std::vector<TLitVertex> buffer(size_t(quads) * 6);
  for (auto _ : state) {
    for (int q = 0; q < quads; ++q) {
      const TLitVertex* in = &source[size_t(q) * 4];
      TLitVertex* out = &buffer[size_t(q) * 6];
      std::memcpy(out, in, 3 * sizeof(TLitVertex));
      std::memcpy(out + 3, in, sizeof(TLitVertex));
      std::memcpy(out + 4, in + 2, 2 * sizeof(TLitVertex));
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  Report(state, quads, 0);
}

void QuadArguments(benchmark::internal::Benchmark* b) {
  for (int quads : {100, 1000, 5000, 20000})
    for (int textures : {1, 8, 64}) b->Args({quads, textures, 0});
  b->Args({20000, 8, 1});  // the texture changes at every quad
  b->ArgNames({"quads", "textures", "interleaved"});
}

BENCHMARK(BM_DeviceFrame)->Apply(QuadArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontEndFrame)->Apply(QuadArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrontEndDrawVertices)->Apply(QuadArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyQuadVertices)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadless(argc, argv); }
