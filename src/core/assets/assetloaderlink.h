#pragma once
// The asset loader as assets and the device code see it: queueing loads,
// handing finished jobs over on the main thread, telling the loader thread
// apart, and holding it while the graphics device is lost or reset.
//
// The loader thread installs its own link. Until then the built-in link loads
// a queued asset at once on the thread that queued it.
#include <cstdint>
#include <memory>

class TAsset;

class TAssetLoaderLink {
 public:
  virtual ~TAssetLoaderLink() = default;

  // Queues the asset's Load: as the next job when urgent, else at the end.
  virtual void QueueLoad(const std::shared_ptr<TAsset>& asset, bool urgent) = 0;
  // Releases the loader's finished jobs on the calling (main) thread.
  virtual void UpdateLoader() = 0;
  // Waits up to the time given for the asset's load to end (its state no
  // longer "not loaded"); returns sooner when it does. Without a loader
  // thread this sleeps the time.
  virtual void WaitForLoad(const TAsset& asset, uint32_t ms);
  // Whether the calling thread is the loader thread.
  virtual bool IsLoaderThread() const = 0;
  // Whether the loader is paused or held for a device change; device work
  // asked for by the loader thread is refused meanwhile.
  virtual bool IsPaused() const = 0;
  // Holds the loader at its next job (device lost; waits for the job in
  // hand) / lets it go on (a reset begins).
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Raises the pause flag before a display-mode change or a device reset: a
  // job that ends meanwhile goes back to the queue. The next QueueLoad
  // lowers it.
  virtual void RaisePause() {}
  // While held, the loader takes only urgent requests (those waited for);
  // the others keep their order until it is let go.
  virtual void HoldQueue(bool /*held*/) {}

  // The calling thread is the loader thread while it is held.
  bool IsPausedLoaderThread() const { return IsPaused() && IsLoaderThread(); }
};

// Installs the loader's link; null goes back to the built-in one.
void SetAssetLoaderLink(TAssetLoaderLink* link);
TAssetLoaderLink& GetAssetLoaderLink();
