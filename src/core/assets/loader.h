#pragma once
// TLoader: the engine's one background thread for loading assets. Assets are
// queued on it (an urgent request is the next job, others wait in order); the
// thread runs each asset's Load at below-normal priority, without holding the
// jobs lock, and hands the finished assets back to the main thread, which
// drops the loader's references (so an asset whose last holder was the loader
// is destroyed there).
//
// Two brakes keep it off the graphics device while the device changes:
// - the pause flag, raised before display-mode changes and device resets and
//   lowered by the next request: a job that finishes while it is up goes back
//   to the queue, not loaded, and is loaded again once the flag is down;
// - the hold, taken by the renderer from a device loss until the reset begins
//   and by the platform around making and destroying the device: no job starts
//   while it is held, and taking it waits for the job in hand to end.
// The queue can also wait on its own: while its hold is up only urgent
// requests are loaded, and the others keep their order until it goes.
// The thread waits on a condition ("work to do and not braked"), so jobs put
// back never lose their wake-up.
//
// Helper threads prepare the jobs next in line, as many at a time as there are
// helpers and a few more (while the queue's hold is up, a screen's pictures):
// they run what of a load needs no device (an asset's Prepare: reading and
// decoding its files) while the loader thread loads the job in hand (an idle
// one takes its next job at once itself), and the jobs the queue's hold keeps
// from an idle loader. A sleeping helper is woken only for a job it can
// prepare, one for each such job. They take the jobs in the order the loader
// will, the urgent ones first, those the queue's hold keeps back included (it
// keeps them from loading, not from being read); they start nothing while the
// pause flag is up or the loader is held. A job being prepared when its turn
// comes is waited for, then loaded; so is an asset a job loads itself (an
// atlas its sources, through LoadNestedAsset), which no helper starts on while
// it loads: an asset's Prepare and Load never run side by side.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/thread.h"

class TAsset;

// What the platform does on the loader thread around its work: the device
// needs a context of the loader's own current there while it makes textures.
class TLoaderThreadHooks {
 public:
  virtual ~TLoaderThreadHooks() = default;
  // Before a job, on the loader thread.
  virtual void BeforeJob() = 0;
  // When the thread runs out of work or is braked (and before it ends).
  virtual void OnIdle() = 0;
};

// Installed by the platform; null removes them.
void SetLoaderThreadHooks(TLoaderThreadHooks* hooks);

class TLoader : public TThread {
 public:
  // Registers itself as the loader and starts the thread.
  TLoader();
  // Stops the thread (a job in hand ends first), then frees the queues.
  ~TLoader() override;

  void Run(std::atomic<bool>& stop) override;
  void RequestStop() override;

  // Lowers the pause flag. Urgent: the asset becomes the next job (out of the
  // pending queue; an earlier urgent job still waiting goes to the front of
  // the queue); otherwise it is appended. Nothing is queued for the job in hand.
  void Enqueue(const std::shared_ptr<TAsset>& asset, bool urgent);
  // Keeps a reference until the main thread's next ReleaseFinishedJobs.
  void AddFinished(const std::shared_ptr<TAsset>& asset);
  // Drops the finished jobs' references; does nothing on the loader thread.
  void ReleaseFinishedJobs();
  // Waits up to ms for the asset's state to leave "not loaded"; a job that
  // ends wakes the waiters.
  void WaitForLoad(const TAsset& asset, uint32_t ms);
  // Loads an asset outside its own job (a job loads it as part of its own)
  // and writes its state: a preparation in hand is waited for and its work
  // taken, and no helper starts one until the state is written.
  void LoadNested(TAsset& asset);

  // The pause flag (see above).
  void RaisePause();
  // The hold (see above); counted, so holds nest. Hold returns once no job is
  // in hand (at once on the loader thread itself).
  void Hold();
  void Release();
  // The queue's hold (see above); not counted.
  void HoldQueue(bool held);
  bool IsQueueHeld() const;
  // The pause flag is up or the loader is held.
  bool IsPaused() const;
  bool IsHeld() const;

  bool IsLoaderThread() const;
  // Preparations ended so far (those dropped included), for tests.
  size_t GetPreparedCount() const { return mPreparedCount.load(); }
  // A load is waiting for a helper to end its asset's preparation, for tests.
  bool IsWaitingForPreparation() const;
  // The helper threads, those asleep waiting for a job, and the wake-ups
  // sent to them so far, for tests.
  size_t GetHelperCount() const { return mHelperCount; }
  size_t GetSleepingHelperCount() const;
  size_t GetHelperWakeCount() const { return mHelperWakeCount.load(); }
  // The loader thread's engine thread number; -1 until it runs.
  int GetThreadNumber() const { return mThreadNumber.load(); }
  // Jobs waiting (urgent and pending), and the finished ones not yet released.
  size_t GetQueuedCount() const;
  size_t GetFinishedCount() const;

 private:
  class THelper;
  // Under mLock.
  bool HasWork() const;
  // How many of the jobs next in line a helper may prepare now, at most
  // most; the first of them in first when given.
  size_t FindToPrepare(size_t most, std::shared_ptr<TAsset>* first) const;
  // The next job a helper may prepare, or null.
  std::shared_ptr<TAsset> NextToPrepare() const;
  // The sleeping helpers to wake for jobs no helper is woken for yet, one a
  // job; counted as woken. WakeHelpers wakes them, outside the lock.
  size_t WakesNeeded();
  void WakeHelpers(size_t wakes);
  bool IsPreparing(const TAsset* asset) const;
  // Returns once no helper prepares the asset, its preparation then taken
  // off the prepared list (the load about to run takes its work).
  void AwaitPreparation(std::unique_lock<std::mutex>& lock, const TAsset* asset);
  // A helper thread's body.
  void Help(std::atomic<bool>& stop);
  void StopHelpers();
  void SetIdle(std::unique_lock<std::mutex>& lock, bool idle);
  void ProcessJob(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mLock;  // the jobs lock
  std::condition_variable mWork;
  std::condition_variable mIdleChanged;
  std::condition_variable mJobEnded;
  std::atomic<int> mThreadNumber{-1};
  std::atomic<bool> mPaused{false};
  std::atomic<int> mHolds{0};
  bool mQueueHeld = false;
  bool mStopping = false;
  bool mIdle = true;  // no job in hand and the idle hook has run
  std::shared_ptr<TAsset> mCurrent;
  std::shared_ptr<TAsset> mUrgent;
  std::deque<std::shared_ptr<TAsset>> mPending;
  size_t mUrgentAhead = 0;  // the first jobs of mPending: urgent requests put behind a later one
  std::vector<std::shared_ptr<TAsset>> mFinished;

  // Fixed before any helper starts: the helpers read it, the list they live
  // in changes while they run.
  const size_t mHelperCount;
  std::vector<std::unique_ptr<THelper>> mHelpers;
  std::condition_variable mPrepareWork, mPrepareEnded;
  std::vector<const TAsset*> mPreparing;  // in a helper's hands
  std::vector<const TAsset*> mPreparedJobs;  // jobs whose preparation is done, not yet loaded (the newest last)
  std::vector<const TAsset*> mNested;     // loading outside their own jobs
  size_t mAwaiting = 0;                   // loads waiting for a preparation
  size_t mSleepingHelpers = 0;            // helpers waiting for a job
  size_t mHelperWakes = 0;                // of those, woken and not yet up
  std::atomic<size_t> mPreparedCount{0};
  std::atomic<size_t> mHelperWakeCount{0};
};

// The single loader; null before it is made and after it is gone.
TLoader* GetLoader();

// Loads an asset within the job in hand and writes its state, through the
// loader's LoadNested while there is a loader, else at once.
void LoadNestedAsset(TAsset& asset);
