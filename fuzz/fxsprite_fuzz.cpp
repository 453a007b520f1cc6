// Effect scripts read through CreateFx: a fixed effect makes the input's
// effect as its child as it loads, and the input's script may make more
// (itself among them, as it loads or at every step, in loops), point
// gParent elsewhere or fail. The screen's sprite holding the tree is moved,
// stepped by the shared effect task on a stepped clock and drawn for a few
// frames, then dropped. The tree never passes its depth or its number of
// effects, its states' heaps with their records and operations stay within
// the cap of the first, and under AddressSanitizer what the engine holds for
// it too. An input starting with "S" runs in shared-script mode.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include "core/base/log.h"
#include "core/files/memoryfile.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/script/script.h"
#include "core/settings/settings.h"
#include "fuzz/support/fuzzhost.h"
#include "fuzz/support/luabudget.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "system/os/timer.h"

namespace {

const char kRoot[] = "CreateFx{ x = 3, y = 4, layer = 1, spec = 'fuzz.lua' } function Update(s) end";
const char kLeaf[] = "SetNumParticles(8) function Update(s) CreateParticles(1) end";

uint32_t gNow = 100000;
FuzzHost gHost;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void Walk(TSprite& sprite, const std::function<void(TFxSprite&)>& visit) {
  if (sprite.IsKindOf(TFxSprite::ClassId())) visit(static_cast<TFxSprite&>(sprite));
  for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) Walk(*child, visit);
}

// What the tree's states hold may pass the cap by what one more effect's
// state takes before its script runs.
constexpr size_t kCapSlack = size_t{1} << 20;

void CheckTree(TSprite& screen, const TFxSprite& root) {
  if (root.GetTreeEffects() > TFxSprite::kMaxTreeEffects) Fail("an effect tree past its number of effects");
  int walked = 0;
  size_t kept = 0;
  std::set<lua_State*> states;
  Walk(screen, [&](TFxSprite& effect) {
    ++walked;
    if (effect.GetTreeDepth() > TFxSprite::kMaxTreeDepth) Fail("an effect tree past its depth");
    TLuaParticleSystem& particles = effect.GetParticleSystem();
    const size_t operations =
        particles.GetInitStream().size() + particles.GetAnimStream().size() + particles.GetPendingStream().size();
    kept += particles.RecordBytes(particles.GetCollection().GetCapacity()) +
            operations * TLuaParticleSystem::kBytesPerOperation;
    lua_State* L = particles.GetScript() ? particles.GetScript()->GetOwnState() : nullptr;
    if (L && states.insert(L).second)
      kept += static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
  });
  if (walked > TFxSprite::kMaxTreeEffects) Fail("more effects on the screen than one tree holds");
  if (kept > FuzzScriptMemoryCap() + kCapSlack) Fail("an effect tree's states hold more than their cap");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLog(nullptr);
  HeapPeak::InstallHooks();
  sys::os::SetMillisecondSource([] { return gNow; });
  SetRendererBackendFactory([] { return std::make_unique<FuzzNullBackend>(true); });
  new TPlatform(&gHost);
  RegisterMemoryFile("effects/root.lua", kRoot, sizeof kRoot - 1);
  RegisterMemoryFile("effects/leaf.lua", kLeaf, sizeof kLeaf - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetFuzzScriptLimits();
  SetConfig("lpsonescript", size > 0 && data[0] == 'S' ? "1" : "0");
  RegisterMemoryFile("effects/fuzz.lua", data, static_cast<uint32_t>(size));
  HeapPeak heap;
  {
    std::shared_ptr<TSprite> screen = TSprite::Create(0);
    std::shared_ptr<TFxSprite> root = CreateFxSprite(1, "effects/root.lua", nullptr);
    screen->AddChild(root);
    CheckTree(*screen, *root);
    TRenderer* renderer = GetRenderer();
    for (int frame = 0; frame < 10; ++frame) {
      screen->FrameMove(TDrawParams(), -1);
      gNow += 16;
      TPlatform::GetInstance()->GetTaskList().Run(0);
      if (renderer->BeginDraw()) {
        if (renderer->Begin2d()) {
          screen->Draw(TDrawParams(), -1);
          renderer->End2d();
        }
        renderer->EndDraw();
      }
      CheckTree(*screen, *root);
    }
    CheckScriptHoard(heap);
  }
  // The task sees its effects gone and ends.
  gNow += 16;
  TPlatform::GetInstance()->GetTaskList().Run(0);
  RegisterMemoryFile("effects/fuzz.lua", nullptr, 0);
  return 0;
}
