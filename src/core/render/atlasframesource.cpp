/*
 * Recognises textures that can supply atlas frames and holds the installed maker of animated
 * textures.
 */
#include "core/render/atlasframesource.h"

#include <atomic>

#include "core/render/texture.h"

namespace {
std::atomic<TAnimatedTextureMaker> gMaker{nullptr};
}  // namespace

TAtlasFrameSource* AsAtlasFrameSource(TTexture* texture) {
  if (!texture || !texture->IsKindOf(AnimatedTextureClassId())) return nullptr;
  return dynamic_cast<TAtlasFrameSource*>(texture);
}

void SetAnimatedTextureMaker(TAnimatedTextureMaker maker) { gMaker.store(maker); }

std::shared_ptr<TTexture> MakeAnimatedTexture(const TString& name) {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it.
  TAnimatedTextureMaker maker = gMaker.load();
  return maker ? maker(name) : nullptr;
}
