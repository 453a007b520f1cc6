#pragma once
// TAsset: the base of every resource the engine loads (textures, sounds,
// scripts, models...). Assets are held by shared pointers and keep a weak
// reference to themselves; the load state is written by the loader thread and
// read anywhere without a lock.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/base/classidentity.h"
#include "core/base/tstring.h"

class TMutex;

enum TAssetLoadState : int32_t { kAssetNotLoaded = 0, kAssetLoaded = 1, kAssetFailed = 2 };

class TAsset : public std::enable_shared_from_this<TAsset> {
 public:
  static TClassId ClassId();

  TAsset() = default;
  virtual ~TAsset() = default;
  TAsset(const TAsset&) = delete;
  TAsset& operator=(const TAsset&) = delete;

  virtual TString GetClassName() const { return "TAsset"; }
  virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
  virtual bool CheckKindOf(TClassId id) const { return IsKindOf(id); }
  // Drops what depends on the graphics device / rebuilds it after a reset.
  virtual void ReleaseDeviceObjects() {}
  virtual void RestoreDeviceObjects() {}
  // Reads the asset's data; on the loader thread, or at once where a kind
  // loads on the calling thread.
  virtual bool Load() { return false; }
  // The part of Load that needs neither the device nor anything beyond the
  // asset's own files (reading and decoding them), for the loader's helper
  // threads to do while the asset waits in its queue; Load then takes what
  // it made. Prepare runs on any thread, never beside Load or itself.
  virtual bool CanPrepare() const { return false; }
  virtual void Prepare() {}
  // Frees what Prepare made when no Load is to take it (the asset was loaded
  // while it was being prepared); on the preparing thread, after Prepare.
  virtual void DropPreparation() {}

  int32_t GetLoadState() const { return mLoadState.load(std::memory_order_acquire); }
  void SetLoadState(int32_t state) { mLoadState.store(state, std::memory_order_release); }

  // A shared pointer to this asset; empty when no shared pointer owns it.
  std::shared_ptr<TAsset> GetShared() { return weak_from_this().lock(); }

  // Blocks until the asset has been tried (loaded or failed), or until there
  // is no device to load for (none, or lost: the asset then stays queued,
  // not loaded). Releases every level of the renderer's frame
  // mutex the caller holds while it waits. Returns at once on the loader
  // thread. The caller reads the load state afterwards.
  void EnsureLoaded();
  // The same for an asset that needs no graphics device to load (a 3D
  // file's container): it waits whether there is a device or not; only a
  // lost one, which holds the loader, still ends the wait.
  void WaitUntilLoaded();
  // Back to "not loaded" and onto the loader: next when urgent, else last.
  void QueueLoad(bool urgent);

 private:
  void AwaitLoad(bool needsDevice);

  std::atomic<int32_t> mLoadState{kAssetNotLoaded};
};

// What EnsureLoaded needs of the renderer: the frame mutex to release while
// it waits, and whether there is no device to load for (the renderer's
// "gfxnull"). The renderer installs them when it is made and clears them when
// it goes.
void SetAssetRendererHooks(TMutex* frameMutex, std::function<bool()> noDevice);
// The renderer's frame mutex while a renderer exists; null otherwise.
TMutex* GetAssetFrameMutex();
