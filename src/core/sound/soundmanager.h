#pragma once
// TSoundManager: the single sound manager. It keeps the master and group
// volumes and the global pause, and runs the sound thread that services
// playing sounds every 30 ms. Playback itself (sounds, instances, streams)
// is not built yet: the manager plays nothing.
#include <map>

#include "core/base/mutex.h"
#include "core/base/thread.h"

class TSoundManager;

class TSoundThread : public TThread {
 public:
  explicit TSoundThread(TSoundManager* manager) : mManager(manager) {}
  ~TSoundThread() override { Stop(); }
  void Run(std::atomic<bool>& stop) override;

 private:
  TSoundManager* mManager;
};

class TSoundManager {
 public:
  TSoundManager();
  ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  // Nothing to start beyond what the constructor did; answers success.
  bool Start() { return true; }
  // The frame update on the main thread.
  void Update();
  // One step of the sound thread.
  void UpdateInstances();

  void PauseAll(bool paused);
  bool IsGloballyPaused() const { return mGlobalPause; }
  void SetMasterVolume(float volume);
  // -1: the master volume; otherwise master x group volume (master alone when
  // the group has no volume of its own).
  float GetVolume(int group);
  float GetGroupVolume(int group);
  void SetGroupVolume(int group, float volume);
  int GetUpdateCount() const { return mUpdateCount.load(); }

 private:
  TMutex mMutex;
  bool mGlobalPause = false;
  float mMasterVolume = 1.0f;
  std::map<int, float> mGroupVolumes;
  std::atomic<int> mUpdateCount{0};
  TSoundThread mThread;
};

// The process-wide manager; null before CreateSoundManager and after DestroySoundManager.
TSoundManager* GetSoundManager();
TSoundManager* CreateSoundManager();
void DestroySoundManager();
