// 10,000 live particles of one texture (position, velocity under gravity,
// colour fade, size), updated and drawn per frame on the offscreen device.
//
// - BM_StreamUpdate: TLuaParticleSystem::Update, the effect's compiled init
//   and anim streams over every particle.
// - BM_LuaUpdate: the same update written as plain Lua over a table per
//   particle, run by LuaJIT with its compiler on, in a bare state of its own
//   (the engine's script states keep the compiler off).
// - BM_Draw: frames that draw the particles (quads built, batched, drawn and
//   presented, then one pixel read back), against BM_EmptyFrame, the same
//   frames without particles.
// Counters give the time per frame and per 1,000 particles (per_1000_particles).
//
// Run by hand: build/bench/bench_particles (headless: SDL_VIDEODRIVER=offscreen).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/particles/luaparticlesystem.h"
#include "core/particles/particlerenderer.h"
#include "core/render/surfacetexture.h"
#include "core/script/luaapi.h"
#include "devicerig.h"
#include "system/gfx/device.h"

namespace {

constexpr int kParticles = 10000, kWidth = 800, kHeight = 600, kFrames = 10;

// Nothing expires within the run (the fade and size change run all along),
// so the live count stays at 10,000.
const char kEffect[] = R"(
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(10000)
pPosition:Init(Vec2(fRange(Value(0), Value(800)), fRange(Value(0), Value(600))))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(10), Value(60)))
pScale:Init(fRange(Value(0.5), Value(1.5)))
pColor:Init(Color(1, 0.8, 0.4, 1))
pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 20)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 100000, Value(0))))
pScale:Anim(fFade(pAge, Value(1.5), 100000, Value(0.5)))
Anim { fExpire(fLess(Value(100000), pAge)) }
CreateParticles(10000)
)";

// The same particles and the same update as plain Lua.
const char kPlainLua[] = R"(
local particles = {}
for i = 1, 10000 do
  local angle, speed = math.random() * 6.2832, 10 + math.random() * 50
  particles[i] = { x = math.random() * 800, y = math.random() * 600, vx = math.cos(angle) * speed,
                   vy = math.sin(angle) * speed, scale = 0.5 + math.random(), r = 1, g = 0.8, b = 0.4, a = 1,
                   age = 0, alive = true }
end
function PlainUpdate(seconds)
  for i = 1, #particles do
    local p = particles[i]
    p.age = p.age + seconds
    p.vy = p.vy + 20 * seconds
    p.x = p.x + p.vx * seconds
    p.y = p.y + p.vy * seconds
    local age = p.age
    if age < 100000 then
      local t = age / 100000
      p.a = 1 - t
      p.scale = 1.5 - t
    else
      p.a = 0
      p.scale = 0.5
    end
    if age > 100000 then p.alive = false end
  end
end
)";

std::shared_ptr<TTexture> MakeSpark() {
  std::shared_ptr<TTexture> picture = TSurfaceTexture::Create(16, 16, true, 0, true);
  if (!picture) return nullptr;
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!picture->Lock(&pixels, &pitch, kLockWriteOnly)) return nullptr;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int dx = x * 2 - 15, dy = y * 2 - 15;
      pixels[size_t(y) * size_t(pitch) + size_t(x)] = dx * dx + dy * dy <= 225 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    }
  picture->Unlock();
  return picture;
}

struct ParticleRig : DeviceRig {
  ParticleRig() : DeviceRig(kWidth, kHeight) {
    if (!device) return;
    spark = MakeSpark();
    system = std::make_unique<TLuaParticleSystem>();
    system->LoadScriptText(kEffect);
    if (spark) system->GetRenderer()->SetImage(spark);
  }
  bool Ready() const { return device && spark && system && system->GetCollection().GetCount() == kParticles; }
  void DrawFrame(bool particles) {
    renderer->BeginDraw();
    device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    renderer->Begin2d();
    if (particles) system->Draw(TVec3(0, 0, 0));
    renderer->End2d();
    renderer->EndDraw();
    device->Present();
  }

  std::shared_ptr<TTexture> spark;
  std::unique_ptr<TLuaParticleSystem> system;
};

void PerFrame(benchmark::State& state, int64_t frames) {
  state.counters["per_frame"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
  state.counters["per_1000_particles"] = benchmark::Counter(double(frames) * kParticles / 1000.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StreamUpdate(benchmark::State& state) {
  ParticleRig rig;
  if (!rig.Ready()) return state.SkipWithError("no device or no particles");
  int64_t frames = 0;
  for (auto _ : state) {
    rig.system->Update(16);
    ++frames;
  }
  if (rig.system->GetCollection().GetCount() != kParticles) state.SkipWithError("particles expired");
  PerFrame(state, frames);
}

void BM_LuaUpdate(benchmark::State& state) {
  std::unique_ptr<lua_State, void (*)(lua_State*)> owner(luaL_newstate(), lua_close);
  lua_State* L = owner.get();
  luaL_openlibs(L);
  if (luaL_dostring(L, kPlainLua) != 0) return state.SkipWithError("the plain Lua update does not run");
  int64_t frames = 0;
  for (auto _ : state) {
    lua_getglobal(L, "PlainUpdate");
    lua_pushnumber(L, 0.016);
    if (lua_pcall(L, 1, 0, 0) != 0) return state.SkipWithError(lua_tostring(L, -1));
    ++frames;
  }
  PerFrame(state, frames);
}

void Frames(benchmark::State& state, bool particles) {
  ParticleRig rig;
  if (!rig.Ready()) return state.SkipWithError("no device or no particles");
  uint32_t pixel = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) rig.DrawFrame(particles);
    rig.device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);  // waits until the frames are drawn
    frames += kFrames;
  }
  benchmark::DoNotOptimize(pixel);
  PerFrame(state, frames);
}

void BM_Draw(benchmark::State& state) { Frames(state, true); }
void BM_EmptyFrame(benchmark::State& state) { Frames(state, false); }

BENCHMARK(BM_StreamUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadless(argc, argv); }
