#pragma once
// What an effect sprite needs of the particle effect it owns: a Lua state to
// bind its own functions in, two vector parameters (the sprite's screen
// position and up direction), loading an effect script, stepping it in
// milliseconds, drawing it at an origin and knowing when the script has
// called Done.
//
// The effect made by default (MakeFxParticles) runs the effect script's
// logic in a state of its own (Update(seconds), Done, CreateFx) and draws
// nothing; the particle system installs its own maker with
// SetFxParticlesMaker.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

struct lua_State;

class C_FxParticles {
 public:
  virtual ~C_FxParticles() = default;
  // The state of the effect's script; a reset makes a new one.
  virtual lua_State* GetLuaState() = 0;
  // Empty and ready for a script: no parameters, not done.
  virtual void Reset() = 0;
  // Binds a parameter global that reads the vector (which outlives the
  // effect); answers its offset: -1 for the first, -2 for the second.
  virtual int32_t AddParameter(const TString& name, const TVec2* value) = 0;
  // A name with ".lua" is a file of the data (false when it is missing or
  // does not compile); other text runs as Lua.
  virtual bool LoadScript(const TString& name) = 0;
  virtual void Update(int32_t ms) = 0;
  virtual void Draw(const TVec3& origin) = 0;
  virtual bool IsDone() const = 0;
};

using C_FxParticlesMaker = std::unique_ptr<C_FxParticles> (*)();
// null puts the default back.
void SetFxParticlesMaker(C_FxParticlesMaker maker);
std::unique_ptr<C_FxParticles> MakeFxParticles();
