// 10,000 live particles of one texture (position, velocity under gravity,
// colour fade, size over a life of 5 s, 2,000 made a second), updated and
// drawn per frame on the offscreen device, after 5 s of updates that fill
// them up.
//
// - BM_StreamUpdate/columns:1: TLuaParticleSystem::Update, the effect's
//   Update function and its compiled init and anim streams, run column-wise;
//   columns:0 the same particle by particle (the path before column runs).
// - BM_LuaUpdate: the same update written as plain Lua over a table per
//   particle, run by LuaJIT with its compiler on, in a bare state of its own
//   (the engine's script states keep the compiler off).
// - BM_Draw: frames that draw the particles (quads built, batched, drawn and
//   presented, one pixel read back after every ten), against BM_EmptyFrame,
//   the same frames without particles.
// Counters give the main thread's CPU time per frame and per 1,000 particles
// (per_frame, per_1000_particles); the frames also their wall time until
// they are drawn (ms/frame, the rasteriser's threads included).
//
// Run by hand: build/bench/bench_particles (headless: SDL_VIDEODRIVER=offscreen);
// bench/love/compare particles sets it beside LÖVE's ParticleSystem.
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
// 16 ms updates to fill the particles up: a little over a life.
constexpr int kFillUpdates = 330;

const char kEffect[] = R"(
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(10000)
pPosition:Init(Vec2(fRange(Value(0), Value(800)), fRange(Value(0), Value(600))))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(10), Value(60)))
pScale:Init(Value(1.5))
pColor:Init(Color(1, 0.8, 0.4, 1))
pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 20)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 5, Value(0))))
pScale:Anim(fFade(pAge, Value(1.5), 5, Value(0.5)))
Anim { fExpire(fLess(Value(5), pAge)) }
local rate = NewParticleGenerator()
function Update(seconds) CreateParticles(rate(2000, seconds * 1000)) end
)";

// The same particles and the same update as plain Lua: dead particles give
// their place to the last one, new ones are added at the end.
const char kPlainLua[] = R"(
local particles, count, carried = {}, 0, 0
local random, cos, sin, floor = math.random, math.cos, math.sin, math.floor
local function Make()
  local angle, speed = random() * 6.2832, 10 + random() * 50
  return { x = random() * 800, y = random() * 600, vx = cos(angle) * speed, vy = sin(angle) * speed,
           scale = 1.5, r = 1, g = 0.8, b = 0.4, a = 1, age = 0 }
end
function PlainUpdate(seconds)
  carried = carried + seconds * 2000
  local made = floor(carried)
  carried = carried - made
  for _ = 1, made do
    if count == 10000 then break end
    count = count + 1
    particles[count] = Make()
  end
  local i = 1
  while i <= count do
    local p = particles[i]
    p.age = p.age + seconds
    p.vy = p.vy + 20 * seconds
    p.x = p.x + p.vx * seconds
    p.y = p.y + p.vy * seconds
    local age = p.age
    if age < 5 then
      local t = age / 5
      p.a = 1 - t
      p.scale = 1.5 - t
    else
      p.a = 0
      p.scale = 0.5
    end
    if age > 5 then
      particles[i] = particles[count]
      particles[count] = nil
      count = count - 1
    else
      i = i + 1
    end
  end
end
function PlainCount() return count end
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
    for (int i = 0; i < kFillUpdates; ++i) system->Update(16);
  }
  bool Ready() const { return device && spark && system && Full(); }
  bool Full() const { return system->GetCollection().GetCount() >= kParticles * 99 / 100; }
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
  rig.system->SetColumnRuns(state.range(0) != 0);
  int64_t frames = 0;
  for (auto _ : state) {
    rig.system->Update(16);
    ++frames;
  }
  if (!rig.Full()) state.SkipWithError("the particles ran out");
  if (state.range(0) != 0 && !rig.system->RanByColumns(false)) state.SkipWithError("not run column-wise");
  PerFrame(state, frames);
}

void BM_LuaUpdate(benchmark::State& state) {
  std::unique_ptr<lua_State, void (*)(lua_State*)> owner(luaL_newstate(), lua_close);
  lua_State* L = owner.get();
  luaL_openlibs(L);
  if (luaL_dostring(L, kPlainLua) != 0) return state.SkipWithError("the plain Lua update does not run");
  auto update = [L] {
    lua_getglobal(L, "PlainUpdate");
    lua_pushnumber(L, 0.016);
    return lua_pcall(L, 1, 0, 0) == 0;
  };
  for (int i = 0; i < kFillUpdates; ++i)
    if (!update()) return state.SkipWithError(lua_tostring(L, -1));
  int64_t frames = 0;
  for (auto _ : state) {
    if (!update()) return state.SkipWithError(lua_tostring(L, -1));
    ++frames;
  }
  lua_getglobal(L, "PlainCount");
  lua_call(L, 0, 1);
  if (lua_tointeger(L, -1) < kParticles * 99 / 100) state.SkipWithError("the particles ran out");
  PerFrame(state, frames);
}

void Frames(benchmark::State& state, bool particles) {
  ParticleRig rig;
  if (!rig.Ready()) return state.SkipWithError("no device or no particles");
  uint32_t pixel = 0;
  int64_t frames = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) rig.DrawFrame(particles);
    rig.device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);  // waits until the frames are drawn
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += kFrames;
  }
  benchmark::DoNotOptimize(pixel);
  PerFrame(state, frames);
  if (frames > 0) state.counters["ms/frame"] = wall * 1e3 / double(frames);
}

void BM_Draw(benchmark::State& state) { Frames(state, true); }
void BM_EmptyFrame(benchmark::State& state) { Frames(state, false); }

BENCHMARK(BM_StreamUpdate)->ArgName("columns")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunHeadless(argc, argv); }
