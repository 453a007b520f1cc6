// Particle effect scripts from data: the text runs as an effect file in a
// particle system's restricted state, is updated and drawn for a few frames,
// and requires its neighbours. Hostile text (huge counts, bad node
// arguments, require of "../x" or of native modules, endless loops cut by
// the instruction budget) must end in a Lua error or a refused node: no
// crash, no read outside the data (the sentinel files set FUZZ_ESCAPED).
// An input starting with "S" runs in shared-script mode, beside a second
// system.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/base/log.h"
#include "core/files/memoryfile.h"
#include "core/files/pathalias.h"
#include "core/particles/luaparticlesystem.h"
#include "core/render/nullbackend.h"
#include "core/render/renderer.h"
#include "core/script/script.h"
#include "core/settings/settings.h"
#include "fuzz/support/luabudget.h"

namespace {

const char kModule[] = "gModule = (gModule or 0) + 1; return { size = 3 }";
const char kHelper[] = "function Helper(v) return v + Vec2(1, 1) end";
const char kEscape[] = "FUZZ_ESCAPED = true";

void WriteSentinel(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << kEscape;
}

// A parameter as the effect sprites bind them.
class TPoint2 : public TParticleFunction {
 public:
  int GetResultWidth(int, const uint8_t*) const override { return 2; }
  bool Evaluate(TParticleState&, TParticleEvalContext& context) override {
    float v[2] = {400, 300};
    return context.PushResult(v, 2);
  }
};

bool Escaped(TLuaParticleSystem& system) {
  lua_State* L = system.GetScript() ? system.GetScript()->GetOwnState() : nullptr;
  if (!L) return false;
  // Raw: the input may have given the globals metamethods.
  lua_pushstring(L, "FUZZ_ESCAPED");
  lua_rawget(L, LUA_GLOBALSINDEX);
  bool escaped = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return escaped;
}

void Frames(TLuaParticleSystem& system, int frames) {
  TRenderer* renderer = GetRenderer();
  for (int i = 0; i < frames; ++i) {
    system.Update(i == 2 ? 0 : 16);
    if (renderer->BeginDraw()) {
      if (renderer->Begin2d()) {
        system.Draw(TVec3(10, 10, 0));
        renderer->End2d();
      }
      renderer->EndDraw();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLog(nullptr);
  SetRendererBackendFactory([] { return std::make_unique<TNullBackend>(); });
  RegisterMemoryFile("effects/module.lua", kModule, sizeof kModule - 1);
  RegisterMemoryFile("fx/helper.lua", kHelper, sizeof kHelper - 1);
  RegisterMemoryFile("scripts/secret.lua", kEscape, sizeof kEscape - 1);
  RegisterMemoryFile("secret.lua", kEscape, sizeof kEscape - 1);
  std::filesystem::path outside = std::filesystem::temp_directory_path() / "qzfuzz-particleeffect";
  WriteSentinel(outside / "user" / "escape.lua");
  WriteSentinel(outside / "escape.lua");
  std::string user = (outside / "user").string();
  SetDataFolders(TString(user), TString(user), TString(user));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool shared = size > 0 && data[0] == 'S';
  SetFuzzScriptLimits();
  SetConfig("lpsonescript", shared ? "1" : "0");
  RegisterMemoryFile("effects/fuzz.lua", data, static_cast<uint32_t>(size));
  {
    std::unique_ptr<TLuaParticleSystem> other;
    if (shared) {
      other = std::make_unique<TLuaParticleSystem>();
      other->LoadScriptText("SetNumParticles(4); function Update() CreateParticles(1) end");
    }
    TLuaParticleSystem system;
    system.AddParameter("dLocus", std::make_shared<TPoint2>());
    system.AddParameter("dUp", std::make_shared<TPoint2>());
    system.LoadScript("effects/fuzz.lua");
    Frames(system, 4);
    if (other) Frames(*other, 1);
    if (Escaped(system)) {
      std::fprintf(stderr, "a script file outside the effect folders was run\n");
      std::abort();
    }
    if (system.GetCollection().GetCapacity() > TLuaParticleSystem::kMaxParticles ||
        system.GetCollection().GetCount() > system.GetCollection().GetCapacity()) {
      std::fprintf(stderr, "particle counts out of bounds\n");
      std::abort();
    }
    // The same system again after a reset, as an effect sprite reloads.
    system.Reset();
    system.LoadScript("effects/fuzz.lua");
    Frames(system, 2);
  }
  RegisterMemoryFile("effects/fuzz.lua", nullptr, 0);
  return 0;
}
