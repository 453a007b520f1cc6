/*
 * Runs the playing instances from one background thread and hands their events to whichever thread
 * calls Update. Each period that thread takes the manager's mutex for a whole step, in which
 * finished instances leave the set and the others get their current volume and a poll. Stream
 * reads add events through QueueEvent, and Update later takes them out one at a time. Methods here
 * call one another with the mutex held, UpdateInstances calling GetGroupVolume for one, so the
 * mutex has to be re-entrant.
 */
#include "core/sound/soundmanager.h"

#include <atomic>
#include <vector>

#include "core/base/clock.h"
#include "core/sound/sound.h"
#include "core/sound/soundinstance.h"
#include "core/sound/soundmanagerdata.h"
#include "core/sound/soundspooler.h"
#include "system/os/timer.h"

namespace {
std::atomic<TSoundManager*> gSoundManager{nullptr};
constexpr uint32_t kSoundThreadPeriodMs = 30;
}  // namespace

// The flag is looked at once per round, so a stop request is noticed only after the current sleep
// and step.
void TSoundThread::Run(std::atomic<bool>& stop) {
  while (!stop.load()) {
    sys::os::SleepMs(kSoundThreadPeriodMs);
    mManager->UpdateInstances();
  }
}

TSoundManager::TSoundManager() : mDevice(std::make_unique<TSoundManagerData>()), mThread(this) {
  // Stored before the thread starts, because a stream read on that thread finds the manager
  // through GetSoundManager to queue its events.
  gSoundManager.store(this);
  mThread.Start(kThreadPriorityNormal);
}

TSoundManager::~TSoundManager() {
  // The thread is stopped before anything its step uses is taken down.
  mThread.Stop();
  StopGroup(-1);
  {
    TMutexLock lock(mMutex);
    // Queued events hold references to instances and listeners, so they are dropped here too,
    // while the device is still open.
    mPendingEvents.clear();
    mInstances.clear();
  }
  mDevice.reset();
  TSoundManager* self = this;
  // Clears the pointer only while it still names this manager.
  gSoundManager.compare_exchange_strong(self, nullptr);
}

void TSoundManager::Update() {
  size_t n;
  {
    TMutexLock lock(mMutex);
    // The count is fixed up front. An event that is not due goes to the back and is looked at once
    // per call, instead of being spun on until its time; events queued by listeners wait for the
    // next call.
    n = mPendingEvents.size();
  }
  while (n-- > 0) {
    std::unique_ptr<PendingSoundEvent> event;
    {
      TMutexLock lock(mMutex);
      // A listener may itself call Update and drain the queue, which leaves the count too high.
      if (mPendingEvents.empty()) return;
      event = std::move(mPendingEvents.front());
      mPendingEvents.pop_front();
    }
    // Listeners run without the mutex, so they may call any sound operation.
    if (!event->instance || !event->instance->GetSound() || !event->listener) continue;
    // A due of 0 means a change of sound; any other value is the end of the stream, held back
    // until the instance's clock gets there. With due 5000 and the clock at 4200 the event is
    // queued again.
    if (event->due == 0) {
      event->listener->OnSoundChanged(event->instance);
    } else if (event->instance->GetClock()->GetTime() < event->due) {
      TMutexLock lock(mMutex);
      mPendingEvents.push_back(std::move(event));
    } else {
      event->listener->OnSoundFinished(event->instance);
    }
  }
}

void TSoundManager::UpdateInstances() {
  TMutexLock lock(mMutex);
  for (auto it = mInstances.begin(); it != mInstances.end();) {
    // This reference points into the set and dies with the erase below, so nothing may use it
    // after that.
    const std::shared_ptr<TSoundInstance>& instance = *it;
    if (!instance) {
      ++it;
      continue;
    }
    if (instance->IsDonePlaying()) {
      it = mInstances.erase(it);
      continue;
    }
    instance->SetVolume(GetGroupVolume(instance->GetGroup()));
    // The answer is dropped: the call is made for its effect on the stream.
    instance->IsPlaying();
    ++it;
  }
  mUpdateCount.fetch_add(1);
}

void TSoundManager::PauseAll(bool paused) {
  if (mGlobalPause == paused) return;
  mGlobalPause = paused;
  TMutexLock lock(mMutex);
  for (const auto& instance : mInstances)
    if (instance) instance->SetGlobalPause(paused);
}

void TSoundManager::SetMasterVolume(float volume) {
  {
    TMutexLock lock(mMutex);
    mMasterVolume = volume;
  }
  // Applies the new level now instead of at the sound thread's next step.
  UpdateVolumes();
}

float TSoundManager::GetVolume(int32_t group) {
  if (group == -1) {
    TMutexLock lock(mMutex);
    return mMasterVolume;
  }
  return GetGroupVolume(group);
}

float TSoundManager::GetGroupVolume(int32_t group) {
  TMutexLock lock(mMutex);
  // Looked up with find, so that asking about a group does not create an entry for it. With master
  // 0.5 and group 0.4 the result is 0.2; a group without an entry gets 0.5.
  auto found = mGroupVolumes.find(group);
  return found == mGroupVolumes.end() ? mMasterVolume : mMasterVolume * found->second;
}

void TSoundManager::SetGroupVolume(int32_t group, float volume) {
  {
    TMutexLock lock(mMutex);
    mGroupVolumes[group] = volume;
  }
  UpdateVolumes();
}

void TSoundManager::UpdateVolumes() {
  TMutexLock lock(mMutex);
  for (const auto& instance : mInstances)
    if (instance) instance->SetVolume(GetGroupVolume(instance->GetGroup()));
}

void TSoundManager::AddInstance(const std::shared_ptr<TSoundInstance>& instance) {
  TMutexLock lock(mMutex);
  // The set holds an instance once, however often it is added.
  mInstances.insert(instance);
}

void TSoundManager::PauseSound(bool pause, const std::shared_ptr<TSound>& sound) {
  TMutexLock lock(mMutex);
  for (const auto& instance : mInstances)
    if (instance && instance->GetSound() == sound) instance->SetPaused(pause, 0.0f);
}

void TSoundManager::StopSound(const std::shared_ptr<TSound>& sound) {
  TMutexLock lock(mMutex);
  for (auto it = mInstances.begin(); it != mInstances.end();) {
    if (*it && (*it)->GetSound() == sound) {
      (*it)->Kill(0.0f);
      // The erase gives the next position, so the loop advances by itself only when it keeps an
      // entry.
      it = mInstances.erase(it);
    } else {
      ++it;
    }
  }
}

void TSoundManager::StopGroup(int32_t group) {
  TMutexLock lock(mMutex);
  for (auto it = mInstances.begin(); it != mInstances.end();) {
    if (*it && (group == -1 || (*it)->GetGroup() == group)) {
      (*it)->Kill(0.0f);
      it = mInstances.erase(it);
    } else {
      ++it;
    }
  }
}

void TSoundManager::QueueEvent(const PendingSoundEvent& event) {
  TMutexLock lock(mMutex);
  // The copy shares ownership of the instance and the listener until the event is delivered or
  // dropped. During the sound thread's step this is a nested lock, since that thread already holds
  // the mutex.
  mPendingEvents.push_back(std::make_unique<PendingSoundEvent>(event));
}

size_t TSoundManager::GetInstanceCount() {
  TMutexLock lock(mMutex);
  return mInstances.size();
}

size_t TSoundManager::GetInstanceCount(const std::shared_ptr<TSound>& sound) {
  TMutexLock lock(mMutex);
  size_t count = 0;
  for (const auto& instance : mInstances)
    if (instance && !instance->IsDead() && instance->GetSound() == sound) ++count;
  return count;
}

TSoundManager* GetSoundManager() { return gSoundManager.load(); }

TSoundManager* CreateSoundManager() {
  // The constructor stores the new object in gSoundManager, so the result of new is not kept here.
  // A later call finds it and returns the same manager.
  if (!gSoundManager.load()) new TSoundManager();
  return gSoundManager.load();
}

// The destructor resets the pointer, so a second call deletes null, which does nothing.
void DestroySoundManager() { delete gSoundManager.load(); }
