#pragma once
// What an atlas needs of a texture whose frames are cut out of one source
// image (an animated texture): the atlas copies every frame rectangle onto a
// page once, registers each frame's proxy under the texture's name (options
// removed) followed by "[i]", and then lets the texture collect its frame
// proxies.
// The animation library implements it and installs the maker that the atlas
// asks first for every image name.
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class TTexture;
class TTextureAtlas;

class TAtlasFrameSource {
 public:
  virtual int GetFrameCount() = 0;
  // The frame's rectangle inside the source image; all zero out of range.
  virtual TRect GetFrameRect(int index) = 0;
  // The image the frames are cut from; null when it did not load or was
  // released.
  virtual std::shared_ptr<TTexture> GetSourceImage() = 0;
  // Unless the texture keeps its surface: hands the source image to the
  // asset manager's deferred release and forgets it.
  virtual void ReleaseSourceImage() = 0;
  // The atlas the texture made for its own frames; null when a shared atlas
  // lays them out.
  virtual const TTextureAtlas* GetOwnAtlas() const = 0;
  // Looks up the frame textures the atlas registered.
  virtual void CollectFrameTextures() = 0;

 protected:
  ~TAtlasFrameSource() = default;
};

// The texture as a frame source; null for other kinds.
TAtlasFrameSource* AsAtlasFrameSource(TTexture* texture);

// The animated texture of an image name with options, or null when the name
// has no animation description (or nobody installed the maker).
using TAnimatedTextureMaker = std::shared_ptr<TTexture> (*)(const TString& name);
void SetAnimatedTextureMaker(TAnimatedTextureMaker maker);
std::shared_ptr<TTexture> MakeAnimatedTexture(const TString& name);
