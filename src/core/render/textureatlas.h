#pragma once
// TTextureAtlas: gathers many source images into a few page textures and
// replaces each source by a proxy texture registered under the source's
// name, so that a screen's pictures draw from a handful of device textures.
// Sources load as slow (CPU-side) textures; the build is the atlas's Load on
// the loader thread: records are made of the sources, packed into pages of
// growing size (128 x 64 up to the largest texture side), copied, and the
// proxies made. Each page keeps a CPU copy so that a device reset needs no
// rebuild.
//
// Sources that failed to load, and images larger than a page can be, stay
// out of the atlas (logged); they keep their own textures. Animated textures
// bring one image per frame rectangle, cut from their source image; frames
// showing the same rectangle get proxies of one place (atlasframesource.h).
#include <atomic>
#include <list>
#include <memory>
#include <vector>

#include "core/assets/asset.h"
#include "core/base/mutex.h"
#include "core/image/rectpacker.h"
#include "core/render/texture.h"

class TTextureAtlas;

// One image to place: its source texture and the name its proxy carries.
struct TTextureImageInfo : TImageInfo {
  std::shared_ptr<TTexture> source;
  TRect sourceRect;  // inside the source; the whole image when its right is 0
  TString name;
  // The names of further proxies of the same place: the frames of an
  // animated texture that show the same rectangle again.
  std::vector<TString> sharers;
};

class TTextureAtlasData {
 public:
  ~TTextureAtlasData();

  // On the loader thread, under the build mutex: records, then pages until
  // all are placed. false when the loader was asked to stop or paused; the
  // records left wait for the next run.
  bool Process();

  std::list<std::shared_ptr<TTexture>> sources;
  // Animated textures whose frames this atlas lays out, until their frames
  // are collected. The atlas keeps every one alive but the one that owns it
  // (which holds the atlas: a strong reference each way would keep both for
  // ever when the build never runs).
  std::list<std::weak_ptr<TTexture>> animated;
  std::list<std::shared_ptr<TTexture>> keptAnimated;
  const TTextureAtlas* owner = nullptr;
  size_t framed = 0;  // animated textures (from the front) with frame records
  std::vector<std::shared_ptr<TTexture>> proxies;
  std::vector<std::unique_ptr<TImageInfo>> records;
  std::vector<std::shared_ptr<TTexture>> pages;
  std::vector<std::vector<uint32_t>> pageCopies;  // one per page, same order
  TMutex buildMutex;
  // Guards pages and their copies only; a device reset restores them while
  // a build may hold the build mutex.
  TMutex pagesMutex;
  std::atomic<int32_t> queued{0}, placed{0};
  bool buildStarted = false;

 private:
  bool BuildTextures();
  // One record per frame rectangle of the animated textures; false on a stop.
  bool BuildFrameRecords();
  // Hands each animated texture its frame proxies; false on a stop.
  bool CollectFrames();
  bool BuildPage();
  // Size of the page the records need, and how many of them it holds.
  unsigned PackPage(int& width, int& height);
  std::shared_ptr<TTexture> MakePage(int width, int height);
  // false when the image's pixels could not be copied into the page.
  bool CopyRecord(const TTextureImageInfo& record, const std::shared_ptr<TTexture>& page);
  static std::vector<uint32_t> CopyOfPage(const std::shared_ptr<TTexture>& page, int width, int height);
  void Advance(int margin);
};

class TTextureAtlas : public TAsset {
 public:
  static TClassId ClassId();

  // Registered under the name, or "atlas:<address>" when it is empty.
  static std::shared_ptr<TTextureAtlas> Create(const TString& name);

  TTextureAtlas() { mData.owner = this; }
  ~TTextureAtlas() override;

  TString GetClassName() const override { return "TTextureAtlas"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  void ReleaseDeviceObjects() override;
  // Pages come back blank and are filled from their copies.
  void RestoreDeviceObjects() override;
  bool Load() override { return mData.Process(); }
  // placed / queued while the build runs, else 0.
  virtual float GetProgress();

  // An animated texture joins with its frames.
  void AddTexture(const std::shared_ptr<TTexture>& texture);
  // The animated texture of the name ("slow,alpha,proxyload,keepsurface"
  // added) when it has an animation description, else the image of the name
  // loaded as a slow source ("slow,proxyload" added).
  void AddImage(const TString& name);
  // Only the first call acts. loadSourcesNow loads every source at once and
  // queues the build as the next job.
  void Build(bool loadSourcesNow);

  // After the build.
  const std::vector<std::shared_ptr<TTexture>>& GetPages() const { return mData.pages; }
  const std::vector<std::shared_ptr<TTexture>>& GetProxies() const { return mData.proxies; }

 private:
  TString GeneratedName() const;

  TTextureAtlasData mData;
};
