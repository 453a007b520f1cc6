#pragma once
// TFxSprite: a sprite that owns one particle effect loaded from an effect
// script ("effects/sweep.lua"). Every frame move feeds the sprite's screen
// position and up direction, as the draw will place it, to the effect as
// "dLocus" and "dUp"; the effect advances only once it has been placed so,
// and the draw shows the particles after the sprite's own texture. The
// shared TFxSpriteAnimTask steps every registered effect in 12 ms steps and
// drops finished ones from their parents.
//
// An effect script makes child effects with CreateFx{ x =, y =, layer =,
// spec = }: spec is looked up in the creating file's top folder, the child
// is placed at (x, y) from the sprite named by the global "gParent". gParent
// holds the number of a live effect sprite (the creating one at first); a
// value that names none is logged and the call ignored.
//
// An effect the engine makes and the effects its scripts make, and theirs,
// are one tree, whatever gParent they were attached to: at most
// kMaxTreeDepth below the first and kMaxTreeEffects alive in all. A call past
// either bound makes nothing (logged once for the tree). The script states of
// the effects made count against the cap of the first effect's state, and so
// does each made sprite, charged to the state that made it; a call with no
// room left fails with the cap's error.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/memorycharge.h"
#include "core/base/tstring.h"
#include "core/sprites/sprite.h"
#include "core/particles/luaparticlesystem.h"
#include "game/shell/effects/emitternodes.h"

class TFxSpriteAnimTask;
struct TFxTree;
struct lua_State;

class TFxSprite : public TSprite {
 public:
  QZ_CLASS_IDENTITY(TFxSprite, TSprite, &TFxSprite::ClassId)

  // The game's own effects make no children; these leave room for effects
  // that build on others.
  static constexpr int kMaxTreeDepth = 16;
  static constexpr int kMaxTreeEffects = 256;

  explicit TFxSprite(int layer);
  ~TFxSprite() override;

  void Draw(const TDrawParams& parent, int depth) override;
  // Places the emitter where the draw with these parameters puts the sprite;
  // from then on the effect advances. A hidden sprite is not placed.
  void FrameMove(const TDrawParams& parent, int depth) override;

  // Reset clears the placed flag and empties the effect first. An empty name
  // answers true and loads nothing. On success the sprite registers with the
  // task (the shared one when null).
  bool LoadEffect(const TString& file, TFxSpriteAnimTask* task, bool reset);
  void SetRenderOffset(const TVec3& offset) { mRenderOffset = offset; }
  const TVec3& GetRenderOffset() const { return mRenderOffset; }
  // Steps the effect by ms once the sprite has been placed.
  void Advance(int32_t ms);
  TLuaParticleSystem& GetParticleSystem() { return mParticles; }

  // The sprite's number, which the effect script finds in "gParent".
  uint32_t GetFxId() const { return mFxId; }
  // The live effect sprite of that number; null for none.
  static TFxSprite* FindById(uint32_t id);

  const TString& GetEffectFile() const { return mEffectFile; }
  const TString& GetEffectFolder() const { return mEffectFolder; }
  void SetEffectFolder(const TString& folder) { mEffectFolder = folder; }
  bool WasPlaced() const { return mPlaced; }
  const TVec2& GetLocus() const { return mLocus->GetValue(); }
  const TVec2& GetUp() const { return mUp->GetValue(); }

  // Binds CreateFx and gParent in the effect's Lua state.
  void BindScriptFunctions();

  // How far below the first effect of its tree the sprite is (0 for that
  // one), and how many effects of the tree are alive.
  int GetTreeDepth() const { return mTreeDepth; }
  int GetTreeEffects() const;

 private:
  friend std::shared_ptr<TFxSprite> CreateFxSprite(int layer, const TString& file, TFxSpriteAnimTask* task);

  // What CreateFxSprite does once the sprite is made.
  void Start(const TString& file, TFxSpriteAnimTask* task);
  // The sprite becomes creator's child in its tree, its state counting
  // against the cap of creator's (L).
  void EnterTree(const TFxSprite& creator, lua_State* L);
  // Whether the tree has room for a child of this sprite's; logs the bound
  // reached, once for the tree.
  bool TreeHasRoom(const TString& name) const;
  int CreateFx(lua_State* L);

  TVec3 mRenderOffset;
  std::shared_ptr<TEmitterLocus> mLocus = std::make_shared<TEmitterLocus>();
  std::shared_ptr<TEmitterUp> mUp = std::make_shared<TEmitterUp>();
  TLuaParticleSystem mParticles;
  TString mEffectFile;
  TString mEffectFolder;
  uint32_t mFxId;
  bool mPlaced = false;
  std::shared_ptr<TFxTree> mTree;
  int mTreeDepth = 0;
  // The sprite made by a script, charged to the state that made it.
  TMemoryCharge mCharge;
};

// A new effect sprite of the layer with the effect of the file (a load that
// fails leaves an empty effect); registered with task, or the shared task
// when null.
std::shared_ptr<TFxSprite> CreateFxSprite(int layer, const TString& file, TFxSpriteAnimTask* task);
