/*
 * Runs a particle effect written in Lua: the script sets the effect up, Update calls the script's
 * own update function and steps the particles, and Draw hands the live records to the renderer.
 * Reset drops what the system holds, gets a script state, and runs the particle library (in a new
 * state) and the renderer's channel declarations, all before LoadScript or LoadScriptText runs an
 * effect. With "lpsonescript" enabled, systems share one reference-counted state, and each keeps
 * its update function there under a numbered name. They also share a random generator, dropped
 * with the last system.
 */
#include "core/particles/luaparticlesystem.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/assets/assetmanager.h"
#include "core/base/guid.h"
#include "core/base/log.h"
#include "core/base/random.h"
#include "core/files/file.h"
#include "core/files/pathalias.h"
#include "core/particles/2dparticlerenderer.h"
#include "core/particles/particlerenderer.h"
#include "core/particles/particlescriptfunctions.h"
#include "core/render/texture.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"
#include "core/script/script.h"
#include "core/script/scriptcode.h"
#include "core/settings/settings.h"

namespace {

// Process-wide: the generator all systems share, and the one script state
// of shared-script mode.
struct TShared {
  std::unique_ptr<TRandom> random;
  int32_t liveSystems = 0;
  // Owned by its holders together: ReleaseScript deletes it when scriptReferences falls to 0.
  TScript* script = nullptr;
  int32_t scriptReferences = 0;
  // Only counts up, so a new system does not take over the global name of an earlier one.
  int32_t nextSystemNumber = 0;
};

TShared& Shared() {
  static TShared shared;
  return shared;
}

// Asked afresh at each call. How a system's present script has to be released is told by
// mHoldsSharedScript, not by this.
bool IsSharedScriptMode() { return IsEnabled("lpsonescript"); }

TString UpdateName(int32_t number) { return TString::Format("Update%d", number); }

// Writer for lua_dump, which may deliver the byte code in several pieces; returning 0 lets it go
// on.
int AppendChunk(lua_State*, const void* data, size_t size, void* buffer) {
  static_cast<std::string*>(buffer)->append(static_cast<const char*>(data), size);
  return 0;
}

// Loads the particle library as byte code compiled from its source by the
// first state that ran it: parsing it again took a good part of making each
// effect.
int LoadParticleLibrary(lua_State* L) {
  // Effects may be made on more than one thread.
  static std::mutex guard;
  // Empty until a compile has been dumped. A failed dump empties it again, so the next state
  // starts from the source. lua_dump leaves the function on the stack, so the caller finds the
  // chunk there either way.
  static std::string bytes;
  const std::lock_guard<std::mutex> lock(guard);
  if (!bytes.empty()) return luaL_loadbufferx(L, bytes.data(), bytes.size(), "particles.lua", "b");
  const TString& source = GetParticleLibrarySource();
  const int status = ::LoadScriptText(L, source.CStr(), static_cast<size_t>(source.ByteLength()), "particles.lua");
  if (status == 0 && lua_dump(L, AppendChunk, &bytes) != 0) bytes.clear();
  return status;
}

}  // namespace

TRandom& TLuaParticleSystem::GetSharedRandom() {
  // Nodes run without a system (tests, tools) still draw from one generator.
  if (!Shared().random) Shared().random = std::make_unique<TRandom>();
  // Not a reference to keep: the generator is replaced when a first system is made and dropped
  // with the last.
  return *Shared().random;
}

TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer) : mRenderer(renderer) {
  if (!mRenderer) {
    mRenderer = new T2dParticleRenderer();
    // Only a renderer made here is deleted by the destructor; one passed in stays the caller's.
    mOwnsRenderer = true;
  }
  mStackValues = std::make_unique<float[]>(kParticleStackSlots * kParticleSlotFloats);
  TShared& shared = Shared();
  // The first system starts a new generator, even if one was made earlier without a system, and
  // seeds it with the 16 bytes of a GUID as four 32-bit words. If no GUID can be made, the
  // generator keeps the state it was constructed with.
  if (shared.liveSystems == 0 || !shared.random) {
    shared.random = std::make_unique<TRandom>();
    TGuid guid;
    if (CreateGuid(guid)) {
      uint32_t words[4];
      std::memcpy(words, guid.bytes, sizeof words);
      shared.random->SeedByArray(words, 4);
    }
  }
  ++shared.liveSystems;
  // FinishLoad, Update and ReleaseScript build the name of this system's global from the number.
  if (IsSharedScriptMode()) mSystemNumber = shared.nextSystemNumber++;
  mBinding = RegisterParticleBinding(this);
  Reset();
}

TLuaParticleSystem::~TLuaParticleSystem() {
  UnregisterParticleBinding(mBinding);
  TShared& shared = Shared();
  if (--shared.liveSystems == 0) shared.random.reset();
  // What is held goes back before the state may close.
  ReleaseRecords();
  LetGo(mHeldOperations);
  mInitColumns.Clear();
  mAnimColumns.Clear();
  LetGo(mHeldColumns);
  ReleaseScript();
  if (mOwnsRenderer) delete mRenderer;
  mRenderer = nullptr;
}

// The last holder deletes the shared state. An earlier one only sets its own numbered global to
// nil, so that its update function can be collected while the others go on. A private script is
// deleted outright, which does nothing when there is none yet.
void TLuaParticleSystem::ReleaseScript() {
  TShared& shared = Shared();
  if (mHoldsSharedScript) {
    mHoldsSharedScript = false;
    if (--shared.scriptReferences <= 0) {
      delete shared.script;
      shared.script = nullptr;
      shared.scriptReferences = 0;
    } else if (lua_State* L = shared.script->GetOwnState()) {
      lua_pushnil(L);
      ProtectedSetField(L, LUA_GLOBALSINDEX, UpdateName(mSystemNumber).CStr());
      ProtectedCollect(L);
    }
  } else {
    delete mScript;
  }
  mScript = nullptr;
}

void TLuaParticleSystem::MakeScript() {
  TShared& shared = Shared();
  const bool sharedMode = IsSharedScriptMode();
  if (sharedMode && shared.script) {
    // A system that already holds the shared state, as on a second Reset, is not counted again.
    if (!mHoldsSharedScript) {
      // Has to come before the flag is set: with the flag set, ReleaseScript would take the shared
      // path and the private script would leak.
      ReleaseScript();
      mHoldsSharedScript = true;
      ++shared.scriptReferences;
    }
    mScript = shared.script;
    return;
  }
  ReleaseScript();
  mScript = new TScript();
  lua_State* L = mScript->GetOwnState();
  if (L) {
    int top = lua_gettop(L);
    lua_pushcfunction(L, luaopen_math);
    lua_pushstring(L, LUA_MATHLIBNAME);
    lua_call(L, 1, 0);
    InstallParticleStateGlobals(L);
    lua_settop(L, top);
    // Effects reach other files only under the effect folders.
    SetScriptRoots(L, {"effects/", "fx/"});
    mScript->SetSearchPath("effects/?.lua;fx/?.lua");
  }
  if (sharedMode) {
    shared.script = mScript;
    // The system that makes the shared state is its first holder; later ones join through the
    // branch above.
    shared.scriptReferences = 1;
    mHoldsSharedScript = true;
  }
}

// An error is logged and goes no further, and the stack is put back to its old height either way.
void TLuaParticleSystem::RunChunk(const char* text, size_t length, const char* name) {
  lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
  if (!L) return;
  int top = lua_gettop(L);
  if (::LoadScriptText(L, text, length, name) != 0 || ProtectedCall(L, 0, 0) != 0)
    WriteLog("TLuaParticleSystem: %s failed: %s", name, lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
  lua_settop(L, top);
}

void TLuaParticleSystem::Reset() {
  mWidthArenaFill = 0;
  mPendingStream = {};
  mAnimStream = {};
  mInitStream = {};
  // Held operations and columns are let go before MakeScript may release the state, the same order
  // as in the destructor.
  LetGo(mHeldOperations);
  mInitColumns.Clear();
  mAnimColumns.Clear();
  LetGo(mHeldColumns);
  mParameters.clear();
  mMemberWidths.clear();
  ReleaseRecords();
  mStrideFixed = false;
  mPendingCreations = 0.0f;
  mColumnsStale = true;

  // Asked before MakeScript, which sets the shared script itself; afterwards a state just made
  // would look like an old one and never get the library.
  const bool newState = !(IsSharedScriptMode() && Shared().script);
  MakeScript();
  lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
  if (!L) return;
  RegisterNodeTypes();
  RegisterScriptFunctions(L);
  if (newState) {
    const int top = lua_gettop(L);
    if (LoadParticleLibrary(L) != 0 || ProtectedCall(L, 0, 0) != 0)
      WriteLog("TLuaParticleSystem: particles.lua failed: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    lua_settop(L, top);
  }
  // Zeroed right before the declarations run, so that the renderer's channels come first in the
  // record, where it reads them.
  mFloatsPerParticle = 0;
  const TString& channels = mRenderer->GetChannelDeclarations();
  RunChunk(channels.CStr(), static_cast<size_t>(channels.ByteLength()),
           "TLuaParticleSystem ParticleRenderer init string");
}

bool TLuaParticleSystem::LoadScript(const TString& name) {
  mPendingCreations = 0.0f;
  // The length is tested first because size() - 4 would wrap around for a shorter name.
  if (name.ByteLength() < 4 || name.View().substr(name.View().size() - 4) != ".lua") {
    WriteLog("TLuaParticleSystem::LoadScript: not an effect file name, nothing run: %s", name);
    return false;
  }
  if (!mScript || !mScript->GetOwnState() || !FileExists(name)) return false;
  lua_State* L = mScript->GetOwnState();
  int slash = -1;
  // Finds the last slash: "fx/smoke/puff.lua" gives the folder "fx/smoke/". A name without a slash
  // gives an empty folder.
  for (int i = name.ByteLength() - 1; i >= 0 && slash < 0; --i)
    if (name.CStr()[i] == '/') slash = i;
  const TString folder = slash >= 0 ? TString(name.CStr(), slash + 1) : TString();
  const TString searchPath = folder + "?.lua;" + folder + "?;fx/?.lua;fx/?";
  TString error;
  std::shared_ptr<TScriptCode> code = TScriptCode::Compile(name, searchPath, &error);
  if (!code) {
    WriteLog("TLuaParticleSystem::LoadScript: cannot load %s: %s", name, error);
    return false;
  }
  // Set only once the file has compiled, so a failed load leaves the earlier effect's folder in
  // force for SetTexture.
  mScriptCode = code;
  mEffectFolder = folder;
  // require, dofile and loadfile reach the effect folders and the effect's own.
  std::vector<TString> roots{"effects/", "fx/"};
  if (mEffectFolder.IsNotEmpty()) roots.push_back(mEffectFolder);
  SetScriptRoots(L, roots);
  mScript->SetSearchPath(searchPath);
  int top = lua_gettop(L);
  const std::string& bytes = code->GetBytes();
  // Our own compiled chunk: byte code is loaded only here and for the
  // particle library.
  if (luaL_loadbufferx(L, bytes.data(), bytes.size(), name.CStr(), "b") == 0) {
    // Running the chunk is what sets up the effect and defines its Update.
    mScript->RunFunction(0, 0);
  } else {
    WriteLog("TLuaParticleSystem::LoadScript: %s: %s", name, lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
  }
  lua_settop(L, top);
  FinishLoad();
  return true;
}

// Text has no folder of its own, so the folder of an earlier LoadScript stays. The result is that
// of running the text.
bool TLuaParticleSystem::LoadScriptText(const TString& text) {
  mPendingCreations = 0.0f;
  if (!mScript) return false;
  int status = mScript->DoLuaString(text);
  FinishLoad();
  return status == 0;
}

void TLuaParticleSystem::FinishLoad() {
  lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
  if (L && mHoldsSharedScript) {
    // The effect's Update survives the next effect loaded into the state.
    ProtectedGetField(L, LUA_GLOBALSINDEX, "Update");
    // Each effect names its function Update, so the next one loaded would replace it; system 3
    // keeps its own as "Update3".
    ProtectedSetField(L, LUA_GLOBALSINDEX, UpdateName(mSystemNumber).CStr());
  }
  mDone = false;
}

void TLuaParticleSystem::Update(int32_t ms) {
  lua_State* L = mScript ? mScript->GetOwnState() : nullptr;
  if (L) {
    int top = lua_gettop(L);
    if (mHoldsSharedScript) {
      // Other systems may have run in the shared state since, so this system's binding is put in
      // place before its function is called.
      RebindUpdateFunctions(L, mBinding);
      ProtectedGetField(L, LUA_GLOBALSINDEX, UpdateName(mSystemNumber).CStr());
    } else {
      ProtectedGetField(L, LUA_GLOBALSINDEX, "Update");
    }
    // An effect without an Update function is allowed; its particles are still stepped.
    if (lua_isfunction(L, -1)) {
      // Milliseconds to seconds, rounded to float before Lua gets its double: 16 becomes about
      // 0.016.
      lua_pushnumber(L, static_cast<double>(static_cast<float>(ms / 1000.0)));
      mScript->RunFunction(1, 0);
    }
    lua_settop(L, top);
  }
  // After the script, so that what Update changed counts in this same step.
  StepParticles(ms);
}

void TLuaParticleSystem::Draw(const TVec3& origin) {
  if (mCollection.GetCount() <= 0 || !mRenderer) return;
  mRenderer->Render(origin, mOpacity, mCollection.GetLive(), mCollection.GetCapacity());
}

int32_t TLuaParticleSystem::AddParameter(const TString& name, const TParticleFunctionPtr& node) {
  if (!node) return 0;
  // Keeps the offset within a signed 16-bit number, down to -32767. The 0 returned on failure
  // cannot be mistaken for a parameter, as their offsets start at -1.
  if (mParameters.size() >= 32767) {
    WriteLog("TLuaParticleSystem::AddParameter: too many parameters, %s not bound", name);
    return 0;
  }
  mParameters.push_back(node);
  const int32_t offset = -static_cast<int32_t>(mParameters.size());
  int width = node->GetResultWidth(0, nullptr);
  // Width in the upper half, offset in the lower: a first parameter of width 2 has offset -1 and
  // gives 0x0002FFFF. The negative offset sets parameters apart from the channels of a record.
  uint32_t descriptor = (static_cast<uint32_t>(width & 0xFFFF) << 16) | (static_cast<uint32_t>(offset) & 0xFFFF);
  if (lua_State* L = mScript ? mScript->GetOwnState() : nullptr) {
    PushParticleMember(L, descriptor);
    ProtectedSetField(L, LUA_GLOBALSINDEX, name.CStr());
  }
  node->SetName(name);
  return offset;
}

void TLuaParticleSystem::SetTexture(const TString& name) {
  if (name.IsEmpty()) return;
  // Both the bare name and the name inside the effect's folder are tried below, so both have to
  // pass.
  if (!IsDataFileName(name) || (mEffectFolder.IsNotEmpty() && !IsDataFileName(mEffectFolder + name))) {
    WriteLog("TLuaParticleSystem: SetTexture: not a picture of the data: %s", name);
    return;
  }
  TAssetManager* manager = GetAssetManager();
  if (!manager) return;
  const TString beside = mEffectFolder + name;
  auto usable = [](const std::shared_ptr<TAsset>& asset) {
    if (!asset) return false;
    if (asset->GetLoadState() == kAssetNotLoaded) asset->EnsureLoaded();
    // An asset still being loaded counts as usable; only a failed one sends the search on.
    return asset->GetLoadState() != kAssetFailed;
  };
  // Assets the manager already has come first, by name and then beside the effect; only then is
  // either one loaded.
  std::shared_ptr<TAsset> asset = manager->FindAsset(name);
  if (!usable(asset)) asset = manager->FindAsset(beside);
  if (!usable(asset)) asset = manager->LoadAsset(name, false, true);
  if (!usable(asset)) asset = manager->LoadAsset(beside, false, true);
  // When nothing usable turns up, or it is not a texture, the renderer keeps its present image.
  if (std::shared_ptr<TTexture> texture = CastToTexture(asset)) mRenderer->SetImage(texture);
}

void TLuaParticleSystem::SetRendererOption(const TString& name, const float* values) {
  if (mRenderer) mRenderer->SetOption(name, values);
}
