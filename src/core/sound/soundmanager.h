#pragma once
// TSoundManager: the single sound manager. It keeps every playing instance
// until it is done, the master volume and one volume per group, the global
// pause, a queue of sound events for the main thread, the sound device, and
// the sound thread that every 30 ms drops finished instances, re-applies
// volumes (which advances fades) and refills the streams.
//
// The manager's mutex guards the set, the group volumes and the event
// queue; the sound thread holds it for a whole step. It is always taken
// before a stream's own mutex.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "core/base/mutex.h"
#include "core/base/thread.h"

class TSound;
class TSoundEventListener;
class TSoundInstance;
class TSoundManager;
class TSoundManagerData;

class TSoundThread : public TThread {
 public:
  explicit TSoundThread(TSoundManager* manager) : mManager(manager) {}
  ~TSoundThread() override { Stop(); }
  void Run(std::atomic<bool>& stop) override;

 private:
  TSoundManager* mManager;
};

// A change of a stream, delivered to its listener by the frame update.
struct PendingSoundEvent {
  std::shared_ptr<TSoundInstance> instance;
  std::shared_ptr<TSoundEventListener> listener;
  uint32_t due = 0;  // on the instance's clock; 0: at once
};

class TSoundManager {
 public:
  // Opens the sound device and starts the sound thread.
  TSoundManager();
  // Stops the thread, kills every instance, closes the device.
  ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  // Nothing to start beyond what the constructor did; answers success.
  bool Start() { return true; }
  // The frame update on the main thread: delivers due sound events.
  void Update();
  // One step of the sound thread.
  void UpdateInstances();

  void PauseAll(bool paused);
  bool IsGloballyPaused() const { return mGlobalPause; }
  void SetMasterVolume(float volume);
  // -1: the master volume; otherwise as GetGroupVolume.
  float GetVolume(int32_t group);
  // master x the group's volume, or the master alone when the group has none.
  float GetGroupVolume(int32_t group);
  void SetGroupVolume(int32_t group, float volume);

  void AddInstance(const std::shared_ptr<TSoundInstance>& instance);
  void PauseSound(bool pause, const std::shared_ptr<TSound>& sound);
  void StopSound(const std::shared_ptr<TSound>& sound);
  // -1: every group.
  void StopGroup(int32_t group);
  void QueueEvent(const PendingSoundEvent& event);

  // The instances still kept, for diagnostics and tests.
  size_t GetInstanceCount();
  // Those of one sound that are not stopped.
  size_t GetInstanceCount(const std::shared_ptr<TSound>& sound);
  // Steps the sound thread has run.
  int GetUpdateCount() const { return mUpdateCount.load(); }

 private:
  void UpdateVolumes();

  TMutex mMutex;
  std::deque<std::unique_ptr<PendingSoundEvent>> mPendingEvents;
  std::unique_ptr<TSoundManagerData> mDevice;
  // Written on the main thread only.
  bool mGlobalPause = false;
  float mMasterVolume = 1.0f;
  std::map<int32_t, float> mGroupVolumes;
  std::set<std::shared_ptr<TSoundInstance>> mInstances;
  std::atomic<int> mUpdateCount{0};
  TSoundThread mThread;
};

// The process-wide manager; null before CreateSoundManager and after DestroySoundManager.
TSoundManager* GetSoundManager();
TSoundManager* CreateSoundManager();
void DestroySoundManager();
