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
}  // namespace

void SetLoaderThreadHooks(TLoaderThreadHooks* hooks) { gHooks.store(hooks); }

TLoader* GetLoader() { return gLoader.load(); }

TLoader::TLoader() {
  gLoader.store(this);
  Start(kThreadPriorityBelowNormal);
}

TLoader::~TLoader() {
  TLoader* self = this;
  gLoader.compare_exchange_strong(self, nullptr);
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
  lock.unlock();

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
  }
  mWork.notify_all();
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
  {
    std::lock_guard lock(mLock);
    if (mHolds.load() > 0) mHolds.fetch_sub(1);
  }
  mWork.notify_all();
}

void TLoader::HoldQueue(bool held) {
  {
    std::lock_guard lock(mLock);
    mQueueHeld = held;
  }
  mWork.notify_all();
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
