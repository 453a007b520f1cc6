#include "game/shell/effects/fxsprite.h"

#include <algorithm>
#include <map>

#include "core/base/log.h"
#include "core/particles/2dparticlerenderer.h"
#include "core/render/drawtypes.h"
#include "core/render/texture.h"
#include "core/script/luaapi.h"
#include "core/script/luabinding.h"
#include "core/script/luastate.h"
#include "core/script/script.h"
#include "game/shell/effects/fxspriteanimtask.h"

// An effect made by the engine and all that its scripts' CreateFx calls made.
struct TFxTree {
  int effects = 0;  // alive
  bool deepLogged = false;
  bool fullLogged = false;
};

namespace {

// What a sprite made by a script keeps beside its state's heap and its
// particles' records: itself, its renderer and its system's working stack.
constexpr size_t kSpriteBytes = sizeof(TFxSprite) + sizeof(T2dParticleRenderer) +
                                size_t{kParticleStackSlots} * kParticleSlotFloats * sizeof(float);
// A new effect's state before its script runs, with its particle library
// (about 55 KiB), and what the engine then gives it, unprotected: its
// functions, parameters and search roots.
constexpr size_t kFreshStateBytes = size_t{96} << 10;
constexpr size_t kSetupBytes = size_t{32} << 10;

// Live effect sprites by number: what "gParent" may name.
std::map<uint32_t, TFxSprite*>& LiveSprites() {
  static std::map<uint32_t, TFxSprite*> sprites;
  return sprites;
}
uint32_t gNextFxId = 1;

// The text before the first "/", or the whole name.
TString TopFolder(const TString& file) {
  TString folder = file;
  const int32_t slash = folder.Find("/", 0, 0);
  if (slash >= 0) folder.Erase(slash);
  return folder;
}

double FieldNumber(lua_State* L, int table, const char* name) {
  lua_getfield(L, table, name);
  const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  return value;
}

}  // namespace

TFxSprite::TFxSprite(int layer) : TSprite(layer), mFxId(gNextFxId++), mTree(std::make_shared<TFxTree>()) {
  if (mFxId == 0) mFxId = gNextFxId++;
  LiveSprites()[mFxId] = this;
  ++mTree->effects;
}

TFxSprite::~TFxSprite() {
  LiveSprites().erase(mFxId);
  --mTree->effects;
}

int TFxSprite::GetTreeEffects() const { return mTree->effects; }

void TFxSprite::EnterTree(const TFxSprite& creator, lua_State* L) {
  --mTree->effects;
  mTree = creator.mTree;
  ++mTree->effects;
  mTreeDepth = creator.mTreeDepth + 1;
  TScript* script = mParticles.GetScript();
  if (lua_State* own = script ? script->GetOwnState() : nullptr) JoinScriptMemoryCap(own, L);
  // The calling script's account is current.
  mCharge.Set(kSpriteBytes);
}

bool TFxSprite::TreeHasRoom(const TString& name) const {
  if (mTreeDepth >= kMaxTreeDepth) {
    if (!mTree->deepLogged)
      WriteLog("CreateFx: an effect tree is %d effects deep at most; %s and any more that deep not created",
               kMaxTreeDepth + 1, name);
    mTree->deepLogged = true;
    return false;
  }
  if (mTree->effects >= kMaxTreeEffects) {
    if (!mTree->fullLogged)
      WriteLog("CreateFx: an effect tree has %d effects at most; %s and any more not created while it is full",
               kMaxTreeEffects, name);
    mTree->fullLogged = true;
    return false;
  }
  return true;
}

TFxSprite* TFxSprite::FindById(uint32_t id) {
  auto found = LiveSprites().find(id);
  return found == LiveSprites().end() ? nullptr : found->second;
}

void TFxSprite::BindScriptFunctions() {
  TScript* script = mParticles.GetScript();
  lua_State* L = script ? script->GetOwnState() : nullptr;
  if (!L) return;
  RegisterFunction(L, "CreateFx", this, &TFxSprite::CreateFx);
  lua_pushnumber(L, static_cast<lua_Number>(mFxId));
  ProtectedSetField(L, LUA_GLOBALSINDEX, "gParent");
}

bool TFxSprite::LoadEffect(const TString& file, TFxSpriteAnimTask* task, bool reset) {
  if (reset) {
    mPlaced = false;
    mParticles.Reset();
    // A reset effect has a new state: its script still reaches CreateFx.
    BindScriptFunctions();
  }
  if (file.IsEmpty()) return true;
  mParticles.AddParameter("dLocus", mLocus);
  mParticles.AddParameter("dUp", mUp);
  if (!mParticles.LoadScript(file)) return false;
  mEffectFile = file;
  if (!task) task = GetFxSpriteAnimTask();
  // Only a sprite held by a shared handle can be stepped (the task keeps a weak one).
  std::shared_ptr<TSprite> self = weak_from_this().lock();
  if (task && self) task->Register(std::static_pointer_cast<TFxSprite>(self));
  return true;
}

void TFxSprite::Advance(int32_t ms) {
  if (mPlaced) mParticles.Update(ms);
}

void TFxSprite::FrameMove(const TDrawParams& parent, int depth) {
  if (!IsVisible()) return;
  const TDrawParams combined = GetDrawParams().Combine(parent);
  mLocus->SetValue(TVec2(combined.transform(2, 0), combined.transform(2, 1)));
  mUp->SetValue(TVec2(combined.transform(1, 0), -combined.transform(1, 1)));
  mPlaced = true;
  TSprite::FrameMove(parent, depth);
}

void TFxSprite::Draw(const TDrawParams& parent, int depth) {
  if (!IsVisible()) return;
  const TDrawParams combined = GetDrawParams().Combine(parent);
  const ChildList& children = GetChildren();
  auto child = children.begin();
  if (depth != 0)
    for (; child != children.end() && (*child)->GetLayer() < 0; ++child) (*child)->Draw(combined, depth - 1);
  if (GetTexture()) GetTexture()->Draw(combined);
  mParticles.Draw(mRenderOffset);
  if (depth != 0)
    for (; child != children.end(); ++child) (*child)->Draw(combined, depth - 1);
}

int TFxSprite::CreateFx(lua_State* L) {
  const int top = lua_gettop(L);
  lua_getglobal(L, "gParent");
  const bool named = lua_type(L, -1) == LUA_TNUMBER;
  const double number = named ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  TFxSprite* parent = nullptr;
  if (named && number >= 1 && number <= 4294967295.0) parent = FindById(static_cast<uint32_t>(number));
  if (!parent) {
    WriteLog("CreateFx: gParent names no live effect sprite; %s not created", mEffectFile);
    lua_settop(L, top);
    return 0;
  }
  double x = 0, y = 0, layer = 0;
  TString spec;
  if (lua_istable(L, 1)) {
    y = FieldNumber(L, 1, "y");
    x = FieldNumber(L, 1, "x");
    layer = FieldNumber(L, 1, "layer");
    lua_getfield(L, 1, "spec");
    if (lua_type(L, -1) == LUA_TSTRING) spec = LuaRead<TString>(L, -1);
    lua_pop(L, 1);
  }
  const TString name = mEffectFolder.IsEmpty() ? spec : mEffectFolder + "/" + spec;
  const int childLayer = static_cast<int>(std::clamp(layer, -2147483648.0, 2147483647.0));
  if (!TreeHasRoom(name)) {
    lua_settop(L, top);
    return 0;
  }
  // Past the cap this fails with its error, before anything is made.
  ReserveScriptMemory(L, kSpriteBytes + kFreshStateBytes + kSetupBytes);
  // Keep the parent alive while the child's script runs.
  std::shared_ptr<TSprite> keep = parent->weak_from_this().lock();
  auto child = std::make_shared<TFxSprite>(childLayer);
  child->EnterTree(*this, L);
  // Its state counts here now: a state larger than foreseen leaves no room
  // for its setup, which must not fail.
  CheckScriptMemoryCap(L, [&child] { child.reset(); }, kSetupBytes);
  child->Start(name, nullptr);
  TMat3& transform = child->GetDrawParams().transform;
  transform(2, 0) = static_cast<float>(x);
  transform(2, 1) = static_cast<float>(y);
  transform(2, 2) = 1.0f;
  parent->AddChild(child);
  lua_settop(L, top);
  return 0;
}

void TFxSprite::Start(const TString& file, TFxSpriteAnimTask* task) {
  BindScriptFunctions();
  SetEffectFolder(TopFolder(file));
  if (file.IsNotEmpty()) LoadEffect(file, task, false);
}

std::shared_ptr<TFxSprite> CreateFxSprite(int layer, const TString& file, TFxSpriteAnimTask* task) {
  auto sprite = std::make_shared<TFxSprite>(layer);
  sprite->Start(file, task);
  return sprite;
}
