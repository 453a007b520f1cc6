/*
 * Runs an effect script's logic in a Lua state of its own and draws nothing; this is what the
 * maker builds until another is installed. Reset replaces the whole state, so a caller must fetch
 * it again and rebind its functions and parameters before loading a script.
 */
#include "game/shell/fxparticles.h"

#include "core/files/pathalias.h"
#include "core/script/luaapi.h"
#include "core/script/luabinding.h"
#include "core/script/script.h"

namespace {

// The effect script's logic without particles.
class C_ScriptedFx : public C_FxParticles {
 public:
  C_ScriptedFx() { Reset(); }

  lua_State* GetLuaState() override { return mScript->GetOwnState(); }

  void Reset() override {
    mScript = std::make_unique<TScript>();
    mParameters = 0;
    mDone = false;
    // The binding keeps this object's address, so the object must not move while its script lives.
    RegisterFunction(GetLuaState(), "Done", this, &C_ScriptedFx::MarkDone);
  }

  int32_t AddParameter(const TString& name, const TVec2*) override {
    // The global holds this number, not the vector, which is never read here.
    const int32_t offset = -(++mParameters);
    lua_State* L = GetLuaState();
    lua_pushnumber(L, offset);
    lua_setglobal(L, name.CStr());
    return offset;
  }

  bool LoadScript(const TString& name) override {
    if (name.Find(".lua") < 0) {
      mScript->DoLuaString(name);
    } else if (!FileExists(name) || !mScript->RunScript(name)) {
      return false;
    }
    // Cleared after the script has run, so a Done called while loading does not count.
    mDone = false;
    return true;
  }

  void Update(int32_t ms) override {
    lua_State* L = GetLuaState();
    // A script may leave Update out; the pop keeps the Lua stack level either way.
    lua_getglobal(L, "Update");
    const bool defined = lua_isfunction(L, -1);
    lua_pop(L, 1);
    // Milliseconds become seconds: 12 runs Update(0.012000).
    if (defined) mScript->DoLuaString(TString::Format("Update(%f);", static_cast<double>(ms) / 1000.0));
  }

  void Draw(const TVec3&) override {}
  bool IsDone() const override { return mDone; }

 private:
  void MarkDone() { mDone = true; }

  std::unique_ptr<TScript> mScript;
  int32_t mParameters = 0;
  bool mDone = false;
};

std::unique_ptr<C_FxParticles> MakeScriptedFx() { return std::make_unique<C_ScriptedFx>(); }

C_FxParticlesMaker gMaker = &MakeScriptedFx;

}  // namespace

void SetFxParticlesMaker(C_FxParticlesMaker maker) { gMaker = maker ? maker : &MakeScriptedFx; }

std::unique_ptr<C_FxParticles> MakeFxParticles() { return gMaker(); }
