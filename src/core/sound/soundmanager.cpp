#include "core/sound/soundmanager.h"

#include "system/os/timer.h"

namespace {
TSoundManager* gSoundManager = nullptr;
}  // namespace

void TSoundThread::Run(std::atomic<bool>& stop) {
  while (!stop.load()) {
    sys::os::SleepMs(30);
    mManager->UpdateInstances();
  }
}

TSoundManager::TSoundManager() : mThread(this) { mThread.Start(kThreadPriorityNormal); }

TSoundManager::~TSoundManager() { mThread.Stop(); }

void TSoundManager::Update() {}

// Playing instances arrive with sound playback; until then a step only
// marks that the thread ran.
void TSoundManager::UpdateInstances() {
  TMutexLock lock(mMutex);
  mUpdateCount.fetch_add(1);
}

void TSoundManager::PauseAll(bool paused) { mGlobalPause = paused; }

void TSoundManager::SetMasterVolume(float volume) {
  TMutexLock lock(mMutex);
  mMasterVolume = volume;
}

float TSoundManager::GetVolume(int group) {
  if (group == -1) {
    TMutexLock lock(mMutex);
    return mMasterVolume;
  }
  return GetGroupVolume(group);
}

float TSoundManager::GetGroupVolume(int group) {
  TMutexLock lock(mMutex);
  auto found = mGroupVolumes.find(group);
  return found == mGroupVolumes.end() ? mMasterVolume : mMasterVolume * found->second;
}

void TSoundManager::SetGroupVolume(int group, float volume) {
  TMutexLock lock(mMutex);
  mGroupVolumes[group] = volume;
}

TSoundManager* GetSoundManager() { return gSoundManager; }

TSoundManager* CreateSoundManager() {
  if (!gSoundManager) gSoundManager = new TSoundManager();
  return gSoundManager;
}

void DestroySoundManager() {
  delete gSoundManager;
  gSoundManager = nullptr;
}
