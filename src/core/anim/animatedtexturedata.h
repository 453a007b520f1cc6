#pragma once
// What an animation description puts into an animated texture: the frames
// cut out of the source image (rectangle, registration point, transform,
// alpha, anchors), the timelines by name, and the names of the source image
// and its mask. The readers fill it on the loader thread while the texture
// loads; the atlas build then adds the frame textures and drops the source
// image, which is why those two sit behind a lock.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/anim/animation.h"
#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class TTexture;
class TTextureAtlas;

struct TAnimAnchor {
  TString name;
  int32_t x = 0, y = 0;
};

struct TAnimFrame {
  // In the first transform value: the frame has no transform.
  static constexpr float kNoTransform = -10000000.0f;

  TString name;
  int32_t x = 0, y = 0, w = 0, h = 0;  // in the source image
  int32_t regx = 0, regy = 0;          // the frame's pixel placed at the draw position
  std::vector<TAnimAnchor> anchors;
  float transform[6] = {kNoTransform, 0, 0, 0, 0, 0};  // a, b, c, d, tx, ty (row vectors)
  float alpha = 1.0f;                                  // multiplies the draw alpha

  bool HasTransform() const { return transform[0] != kNoTransform; }
  // Rows (a, b, 0), (c, d, 0), (tx, ty, 1).
  TMat3 GetMatrix() const;
  TRect GetRect() const;
};

class TAnimatedTextureData {
 public:
  explicit TAnimatedTextureData(const TString& assetName) : assetName(assetName) {}

  // Appends, for every frame i, the texture registered under the asset name
  // (options removed) followed by "[i]" (null where there is none).
  void CollectFrameTextures();
  // The frame's texture; null before the atlas built it, or out of range.
  std::shared_ptr<TTexture> GetFrameTexture(int index) const;
  std::shared_ptr<TTexture> GetSourceImage() const;
  void SetSourceImage(const std::shared_ptr<TTexture>& image);
  int GetFrameCount() const { return static_cast<int>(frames.size()); }
  // The pixels of the frames' rectangles, each rectangle counted once: the
  // atlas copies a rectangle once for all the frames that show it (a pulse
  // or a ping-pong shows one with other alphas or transforms).
  int64_t DistinctFramesArea() const;

  TString name;    // the root's "name" (kept)
  TString source;  // the root's "source" (kept)
  TString assetName;
  TString imageName;  // relative to the folder; the asset name's options appended
  TString maskName;
  TString folder;  // the asset name's folder, ending in its separator
  TString script;  // kept, never run
  int32_t largestWidth = 0, largestHeight = 0;
  int32_t imageRegX = 0, imageRegY = 0, imageWidth = 0, imageHeight = 0;  // kept
  std::vector<TAnimFrame> frames;
  bool hasAlpha = false;
  bool keepSurface = false;
  std::shared_ptr<TTextureAtlas> atlas;  // the texture's own atlas, when it made one
  std::map<TString, std::shared_ptr<TKeyFramedAnimation>> animations;

 private:
  mutable std::mutex mLock;
  std::vector<std::shared_ptr<TTexture>> mFrameTextures;
  std::shared_ptr<TTexture> mSourceImage;
};
