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
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/sprites/sprite.h"
#include "core/particles/luaparticlesystem.h"
#include "game/shell/emitternodes.h"

class TFxSpriteAnimTask;
struct lua_State;

class TFxSprite : public TSprite {
 public:
  QZ_CLASS_IDENTITY(TFxSprite, TSprite, &TFxSprite::ClassId)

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

 private:
  int CreateFx(lua_State* L);

  TVec3 mRenderOffset;
  std::shared_ptr<TEmitterLocus> mLocus = std::make_shared<TEmitterLocus>();
  std::shared_ptr<TEmitterUp> mUp = std::make_shared<TEmitterUp>();
  TLuaParticleSystem mParticles;
  TString mEffectFile;
  TString mEffectFolder;
  uint32_t mFxId;
  bool mPlaced = false;
};

// A new effect sprite of the layer with the effect of the file (a load that
// fails leaves an empty effect); registered with task, or the shared task
// when null.
std::shared_ptr<TFxSprite> CreateFxSprite(int layer, const TString& file, TFxSpriteAnimTask* task);
