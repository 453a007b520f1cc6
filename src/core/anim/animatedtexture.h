#pragma once
// TAnimatedTexture: a texture whose picture is one of several frames cut out
// of one source image, with named timelines that say which frame to show
// when. It is made by name (TAnimatedTexture::Get, or the asset manager for
// ".xml" and ".anm" names) from the animation description beside the image:
// an XML document, or the older binary ".anm" form while the setting
// "animreadoldscript" is enabled (animdescription.cpp, animoldscript.cpp).
// The frames are packed into an atlas, of the texture's own or a shared one
// ("proxyload"), which registers frame i under the name (options removed)
// followed by "[i]". Drawing the texture draws its current frame, with the
// frame's registration point on the position.
//
// The current frame is shared by everyone who draws the texture; animated
// sprites set it right before they draw. Descriptions come from the game's
// data and packages only, never from the user's folders.
#include <atomic>
#include <memory>

#include "core/anim/animatedtexturedata.h"
#include "core/render/atlasframesource.h"
#include "core/render/texture.h"

class TiXmlElement;

class TAnimatedTexture : public TTexture, public TAtlasFrameSource {
 public:
  static TClassId ClassId() { return AnimatedTextureClassId(); }

  // A description whose frames are more than this, or whose frame
  // rectangles (each counted once) are larger together than the image they
  // are cut from, is refused when its image loads: each rectangle becomes a
  // picture of its own in the atlas, and each frame a proxy of it.
  static constexpr size_t kMaxFrames = 4096;

  // The animated texture of a name with options: the one registered under
  // the name, else a new one; null when the name has no ".xml" description
  // or its "mask=" option names no image. loadNow loads it (and its frames)
  // before returning.
  static std::shared_ptr<TAnimatedTexture> Get(const TString& name, bool loadNow);
  // The description the name stands for ("<name lower-cased>.xml", options
  // kept), or empty when there is no such file.
  static TString FindDescriptionFile(const TString& name);
  // Whether the name may hold a description: not one in the user's, the
  // common or the desktop folder (logged when it is).
  static bool IsGameDataName(const TString& name);
  // The animated texture registered under exactly the name, or null.
  static std::shared_ptr<TAnimatedTexture> Find(const TString& name);
  // Registers a new texture (with short names), reads the options
  // "keepsurface", "proxyload" and "image=", and, unless "proxyload", builds
  // an atlas of its own for its frames.
  static std::shared_ptr<TAnimatedTexture> Create(const TString& name, bool loadNow);

  explicit TAnimatedTexture(const TString& name);
  ~TAnimatedTexture() override;

  TString GetClassName() const override { return "TAnimatedTexture"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }

  // Reads the description, then the source image.
  bool Load() override;
  // The current frame; nothing when there is none or it has no texture yet.
  void Draw(const TDrawParams& params) override;
  // The registration point on (x, y), rotated by radians; inside a 2D block
  // or not.
  void DrawAt(float x, float y, float alpha, float scale, float rotation, int32_t flags) override;
  // The current frame's texture does these (the source image where it still
  // exists for the pixel operations).
  bool CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) override;
  bool Lock(uint32_t** pixels, int* pitch, int mode) override;
  void Unlock() override;
  // The current frame's size; 0 without one.
  int GetWidth() override;
  int GetHeight() override;
  // The asset name, options included.
  TString GetFileName() override { return mData->assetName; }
  bool IsSlow() override;
  bool IsRenderTarget() override;
  bool HasAlpha() override;
  void Clear() override;
  bool Save(const TString& fileName, float quality) override;
  bool GetTexCoordTransform(float[4], bool*) override { return false; }
  std::shared_ptr<TTexture> GetCurrentFrameTexture() override;

  // What the atlas uses.
  int GetFrameCount() override;
  TRect GetFrameRect(int index) override;
  std::shared_ptr<TTexture> GetSourceImage() override { return mData->GetSourceImage(); }
  void ReleaseSourceImage() override;
  const TTextureAtlas* GetOwnAtlas() const override { return mData->atlas.get(); }
  void CollectFrameTextures() override { mData->CollectFrameTextures(); }

  // -1 shows nothing; below -1 or past the last frame is ignored.
  void SetFrame(int index);
  int GetCurrentFrame() const { return mCurrentFrame; }
  // The frame's registration point; (0, 0) out of range.
  TPoint GetFrameRegistration(int index);
  // The frame, or null out of range.
  const TAnimFrame* GetFrameInfo(int index);
  // The timeline of that name (exact case), or null.
  std::shared_ptr<TKeyFramedAnimation> GetAnimation(const TString& name);
  // Loads the texture when it is not loaded (a failed load is not tried
  // again), then its own atlas when it is not built.
  void EnsureLoaded();

  // The description readers, run by Load on the loader thread. Overrides
  // replace the image and mask names read when they are not empty.
  bool ReadDescription(const TString& imageOverride, const TString& maskOverride);
  bool ReadXml(const TString& path);
  bool ReadOldScript(const TString& path);
  std::shared_ptr<TKeyFramedAnimation> ReadTimeline(const TiXmlElement& timeline, const TString& documentName);
  // "main": one key frame of 50 ms per frame.
  void AddDefaultAnimation();
  // The source image beside the description (or alone); false when it does
  // not load.
  bool LoadImages();

  TAnimatedTextureData& GetData() { return *mData; }

 private:
  // TAsset::EnsureLoaded while the texture is not loaded.
  void LoadIfNeeded();
  const TAnimFrame* CurrentFrame() const;

  std::unique_ptr<TAnimatedTextureData> mData;
  std::atomic<int32_t> mCurrentFrame{0};
  std::shared_ptr<TTexture> mLocked;
};

// The asset as an animated texture; null for another kind.
std::shared_ptr<TAnimatedTexture> CastToAnimatedTexture(const std::shared_ptr<TAsset>& asset);

// Enters ".xml" and ".anm" as animated textures with the asset manager, and
// lets atlases find the animated texture of an image name.
void RegisterAnimationAssetKinds();
