#include "core/assets/loader.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/assets/asset.h"
#include "core/base/mutex.h"
#include "core/base/threadnumber.h"

namespace {
std::atomic<TLoader*> gLoader{nullptr};
std::atomic<TLoaderThreadHooks*> gHooks{nullptr};

// How many jobs helpers may have read ahead while the queue's hold is up:
// the first screen's pictures, and then some.
constexpr size_t kMostAheadWhileQueueHeld = 32;

// Half the machine's cores, one to three: the decoding of a screen's
// pictures spreads over them, the rest stays the program's and the driver's.
size_t HelperCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<size_t>(cores / 2, 1, 3);
}

bool Holds(const std::vector<const TAsset*>& list, const TAsset* asset) {
  return std::find(list.begin(), list.end(), asset) != list.end();
}

void Drop(std::vector<const TAsset*>& list, const TAsset* asset) {
  if (auto at = std::find(list.begin(), list.end(), asset); at != list.end()) list.erase(at);
}

}  // namespace

class TLoader::THelper : public TThread {
 public:
  explicit THelper(TLoader* loader) : mLoader(loader) { Start(kThreadPriorityBelowNormal); }
  ~THelper() override { Stop(); }
  void Run(std::atomic<bool>& stop) override { mLoader->Help(stop); }
  void RequestStop() override {
    TThread::RequestStop();
    { std::lock_guard lock(mLoader->mLock); }
    mLoader->mPrepareWork.notify_all();
  }

 private:
  TLoader* mLoader;
};

void SetLoaderThreadHooks(TLoaderThreadHooks* hooks) { gHooks.store(hooks); }

TLoader* GetLoader() { return gLoader.load(); }

void LoadNestedAsset(TAsset& asset) {
  if (TLoader* loader = GetLoader())
    loader->LoadNested(asset);
  else
    asset.SetLoadState(asset.Load() ? kAssetLoaded : kAssetFailed);
}

TLoader::TLoader() : mHelperCount(HelperCount()) {
  gLoader.store(this);
  Start(kThreadPriorityBelowNormal);
  for (size_t i = 0; i < mHelperCount; ++i) mHelpers.push_back(std::make_unique<THelper>(this));
}

TLoader::~TLoader() {
  TLoader* self = this;
  gLoader.compare_exchange_strong(self, nullptr);
  // A preparation in hand ends first; the loader may be waiting for it.
  StopHelpers();
  Stop();
  // The jobs' last references may go here, on the thread that ends the loader,
  // outside the lock (their destructors may reach the loader).
  std::shared_ptr<TAsset> current, urgent;
  std::deque<std::shared_ptr<TAsset>> pending;
  std::vector<std::shared_ptr<TAsset>> finished;
  std::lock_guard lock(mLock);
  current.swap(mCurrent);
  urgent.swap(mUrgent);
  pending.swap(mPending);
  finished.swap(mFinished);
}

void TLoader::RequestStop() {
  {
    std::lock_guard lock(mLock);
    mStopping = true;
  }
  TThread::RequestStop();
  mWork.notify_all();
  mPrepareWork.notify_all();
}

void TLoader::StopHelpers() {
  {
    std::lock_guard lock(mLock);
    mStopping = true;
  }
  mPrepareWork.notify_all();
  mHelpers.clear();
}

bool TLoader::IsPreparing(const TAsset* asset) const { return Holds(mPreparing, asset); }

void TLoader::AwaitPreparation(std::unique_lock<std::mutex>& lock, const TAsset* asset) {
  ++mAwaiting;
  mPrepareEnded.wait(lock, [this, asset] { return !IsPreparing(asset); });
  --mAwaiting;
  Drop(mPreparedJobs, asset);
}

size_t TLoader::GetSleepingHelperCount() const {
  std::lock_guard lock(mLock);
  return mSleepingHelpers;
}

bool TLoader::IsWaitingForPreparation() const {
  std::lock_guard lock(mLock);
  return mAwaiting > 0;
}

size_t TLoader::FindToPrepare(size_t most, std::shared_ptr<TAsset>* first) const {
  // Decoded pictures wait in memory until their load: only a few ahead, but
  // while the queue's hold is up (the start) the first screen's, all read
  // while the window and the device are made. An idle loader takes the next
  // job itself at once: a helper only gains while the loader is busy with
  // another, or on the jobs the queue's hold keeps from it.
  const size_t mostAhead = mQueueHeld ? kMostAheadWhileQueueHeld : mHelperCount + 2;
  const size_t inHand = mPreparing.size() + mPreparedJobs.size();
  if (mStopping || mPaused.load() || mHolds.load() > 0 || inHand >= mostAhead) return 0;
  if (!mCurrent && !(mQueueHeld && mPending.size() > mUrgentAhead)) return 0;
  most = std::min(most, mostAhead - inHand);
  auto wanted = [this](const std::shared_ptr<TAsset>& job) {
    return job && job != mCurrent && job->GetLoadState() == kAssetNotLoaded && job->CanPrepare() &&
           !Holds(mPreparing, job.get()) && !Holds(mPreparedJobs, job.get()) && !Holds(mNested, job.get());
  };
  size_t found = 0;
  auto take = [&](const std::shared_ptr<TAsset>& job) {
    if (!wanted(job)) return false;
    if (found++ == 0 && first) *first = job;
    return found >= most;
  };
  if (mCurrent && take(mUrgent)) return found;
  size_t looked = 0;
  for (size_t at = mCurrent ? 0 : mUrgentAhead; at < mPending.size(); ++at) {
    if (++looked > 2 * mostAhead) break;
    if (take(mPending[at])) break;
  }
  return found;
}

std::shared_ptr<TAsset> TLoader::NextToPrepare() const {
  std::shared_ptr<TAsset> job;
  FindToPrepare(1, &job);
  return job;
}

size_t TLoader::WakesNeeded() {
  // Helpers already woken take the first jobs; a sleeping one is woken for
  // each job left, while there is one asleep.
  const size_t jobs = FindToPrepare(mSleepingHelpers, nullptr);
  const size_t asleep = mSleepingHelpers - std::min(mSleepingHelpers, mHelperWakes);
  const size_t wakes = jobs > mHelperWakes ? std::min(jobs - mHelperWakes, asleep) : 0;
  mHelperWakes += wakes;
  mHelperWakeCount.fetch_add(wakes);
  return wakes;
}

void TLoader::WakeHelpers(size_t wakes) {
  for (size_t i = 0; i < wakes; ++i) mPrepareWork.notify_one();
}

void TLoader::Help(std::atomic<bool>& stop) {
  std::unique_lock lock(mLock);
  while (!stop.load() && !mStopping) {
    std::shared_ptr<TAsset> job = NextToPrepare();
    if (!job) {
      ++mSleepingHelpers;
      mPrepareWork.wait(lock, [&] { return mHelperWakes > 0 || mStopping || stop.load(); });
      --mSleepingHelpers;
      if (mHelperWakes > 0) --mHelperWakes;
      continue;
    }
    mPreparing.push_back(job.get());
    lock.unlock();
    job->Prepare();
    // Every load the loader sees waits for a preparation in hand; one that
    // went round it may have come first, and no load would take the work.
    const bool stale = job->GetLoadState() != kAssetNotLoaded;
    if (stale) job->DropPreparation();
    lock.lock();
    Drop(mPreparing, job.get());
    if (!stale) mPreparedJobs.push_back(job.get());
    mPreparedCount.fetch_add(1);
    if (mAwaiting > 0) mPrepareEnded.notify_all();
    // The queue holds the job on: this is never its last reference.
    job.reset();
  }
}

bool TLoader::HasWork() const {
  if (mStopping) return true;
  if (mPaused.load() || mHolds.load() > 0) return false;
  return mUrgent || (!mPending.empty() && (!mQueueHeld || mUrgentAhead > 0));
}

void TLoader::SetIdle(std::unique_lock<std::mutex>& lock, bool idle) {
  if (idle) {
    lock.unlock();
    if (TLoaderThreadHooks* hooks = gHooks.load()) hooks->OnIdle();
    lock.lock();
  }
  mIdle = idle;
  mIdleChanged.notify_all();
}

void TLoader::Run(std::atomic<bool>& stop) {
  mThreadNumber.store(::GetThreadNumber());
  std::unique_lock lock(mLock);
  while (!mStopping && !stop.load()) {
    if (HasWork()) {
      ProcessJob(lock);
    } else if (!mIdle) {
      SetIdle(lock, true);  // then look again: work may have come meanwhile
    } else {
      mWork.wait(lock);
    }
  }
  if (!mIdle) SetIdle(lock, true);
}

void TLoader::ProcessJob(std::unique_lock<std::mutex>& lock) {
  std::shared_ptr<TAsset> job;
  if (mUrgent) {
    job = std::move(mUrgent);
    mUrgent.reset();
  } else {
    job = std::move(mPending.front());
    mPending.pop_front();
    if (mUrgentAhead > 0) --mUrgentAhead;
  }
  mCurrent = job;
  if (mIdle) SetIdle(lock, false);
  // A job a helper is reading is waited for, not read again.
  AwaitPreparation(lock, job.get());
  // The next jobs in line, now that the loader is busy.
  const size_t wakes = WakesNeeded();
  lock.unlock();
  WakeHelpers(wakes);

  if (TLoaderThreadHooks* hooks = gHooks.load()) hooks->BeforeJob();
  int32_t state = job->GetLoadState();
  if (state == kAssetNotLoaded)
    state = job->Load() ? kAssetLoaded : kAssetFailed;
  else if (state != kAssetLoaded)
    state = kAssetFailed;

  lock.lock();
  // The state is written once, here: a job put back is never seen loaded.
  if (mPaused.load() || mHolds.load() > 0 || mStopping) {
    job->SetLoadState(kAssetNotLoaded);
    mPending.push_back(job);
  } else {
    job->SetLoadState(state);
    mFinished.push_back(job);
  }
  mCurrent.reset();
  mJobEnded.notify_all();
}

void TLoader::Enqueue(const std::shared_ptr<TAsset>& asset, bool urgent) {
  if (!asset) return;
  size_t wakes = 0;
  {
    std::lock_guard lock(mLock);
    mPaused.store(false);
    if (!urgent) {
      mPending.push_back(asset);
    } else if (asset != mCurrent) {
      if (auto queued = std::find(mPending.begin(), mPending.end(), asset); queued != mPending.end()) {
        if (queued - mPending.begin() < std::ptrdiff_t(mUrgentAhead)) --mUrgentAhead;
        mPending.erase(queued);
      }
      // An earlier urgent request still waiting keeps its turn ahead of the
      // queue, and is no less urgent for it.
      if (mUrgent && mUrgent != asset) {
        mPending.push_front(std::move(mUrgent));
        ++mUrgentAhead;
      }
      mUrgent = asset;
    }
    wakes = WakesNeeded();
  }
  mWork.notify_one();
  WakeHelpers(wakes);
}

void TLoader::LoadNested(TAsset& asset) {
  std::unique_lock lock(mLock);
  mNested.push_back(&asset);
  AwaitPreparation(lock, &asset);
  // Its preparation, taken, leaves room for another.
  const size_t wakes = WakesNeeded();
  lock.unlock();
  WakeHelpers(wakes);
  const bool loaded = asset.Load();
  lock.lock();
  // Written before the helpers may look at it again: a loaded asset is not prepared.
  asset.SetLoadState(loaded ? kAssetLoaded : kAssetFailed);
  Drop(mNested, &asset);
}

void TLoader::WaitForLoad(const TAsset& asset, uint32_t ms) {
  std::unique_lock lock(mLock);
  mJobEnded.wait_for(lock, std::chrono::milliseconds(ms),
                     [&asset] { return asset.GetLoadState() != kAssetNotLoaded; });
}

void TLoader::AddFinished(const std::shared_ptr<TAsset>& asset) {
  std::lock_guard lock(mLock);
  mFinished.push_back(asset);
}

void TLoader::ReleaseFinishedJobs() {
  if (IsLoaderThread()) return;
  std::vector<std::shared_ptr<TAsset>> released;
  {
    std::lock_guard lock(mLock);
    released.swap(mFinished);
  }
  // Destructors run here, outside the lock.
}

void TLoader::RaisePause() {
  std::lock_guard lock(mLock);
  mPaused.store(true);
}

void TLoader::Hold() {
  {
    std::lock_guard lock(mLock);
    mHolds.fetch_add(1);
  }
  if (IsLoaderThread()) return;
  // The job in hand may need the renderer's lock to end.
  std::optional<TMutexReleaser> released;
  if (TMutex* frame = GetAssetFrameMutex()) released.emplace(*frame);
  std::unique_lock lock(mLock);
  mIdleChanged.wait(lock, [this] { return mIdle; });
}

void TLoader::Release() {
  size_t wakes = 0;
  {
    std::lock_guard lock(mLock);
    if (mHolds.load() > 0) mHolds.fetch_sub(1);
    wakes = WakesNeeded();
  }
  mWork.notify_one();
  WakeHelpers(wakes);
}

void TLoader::HoldQueue(bool held) {
  size_t wakes = 0;
  {
    std::lock_guard lock(mLock);
    mQueueHeld = held;
    wakes = WakesNeeded();
  }
  mWork.notify_all();
  WakeHelpers(wakes);
}

bool TLoader::IsQueueHeld() const {
  std::lock_guard lock(mLock);
  return mQueueHeld;
}

bool TLoader::IsPaused() const { return mPaused.load() || mHolds.load() > 0; }

bool TLoader::IsHeld() const { return mHolds.load() > 0; }

bool TLoader::IsLoaderThread() const { return mThreadNumber.load() >= 0 && ::GetThreadNumber() == mThreadNumber.load(); }

size_t TLoader::GetQueuedCount() const {
  std::lock_guard lock(mLock);
  return mPending.size() + (mUrgent ? 1 : 0);
}

size_t TLoader::GetFinishedCount() const {
  std::lock_guard lock(mLock);
  return mFinished.size();
}
