#pragma once
// TSoundSpooler: the part of a stream that reads PCM from a queue of sounds,
// the front one playing, by byte position. A looping stream reads its sound
// again from the start with no gap; otherwise each sound that runs out
// leaves the queue. A listener, when set, hears of each change through the
// manager's event queue on the main thread.
#include <cstdint>
#include <deque>
#include <memory>

class TSound;
class TSoundDataSource;
class TSoundInstance;

class TSoundEventListener {
 public:
  virtual ~TSoundEventListener() = default;
  // The stream moved on to its next queued sound.
  virtual void OnSoundChanged(const std::shared_ptr<TSoundInstance>& instance) = 0;
  // The stream's last sound has played to its end.
  virtual void OnSoundFinished(const std::shared_ptr<TSoundInstance>& instance) = 0;
};

class TSoundSpooler {
 public:
  TSoundSpooler(std::shared_ptr<TSound> sound, std::shared_ptr<TSoundDataSource> source);
  virtual ~TSoundSpooler();
  TSoundSpooler(const TSoundSpooler&) = delete;
  TSoundSpooler& operator=(const TSoundSpooler&) = delete;

  // Fills count bytes of destination (zeros past the data) and answers in
  // bytesRead how many came from the sounds; true while more data remains.
  bool Read(uint32_t count, uint8_t* destination, uint32_t& bytesRead, bool loop);
  // Seconds: the sum of every queued sound's duration.
  float GetTotalDuration() const;
  // The front sound's values; 0 with nothing queued.
  int32_t GetSampleRate() const;
  int32_t GetChannels() const;

  void SetInstance(std::weak_ptr<TSoundInstance> instance) { mInstance = std::move(instance); }
  void SetListener(std::shared_ptr<TSoundEventListener> listener) { mListener = std::move(listener); }
  const std::shared_ptr<TSoundEventListener>& GetListener() const { return mListener; }

 protected:
  struct Entry {
    std::shared_ptr<TSound> sound;
    std::shared_ptr<TSoundDataSource> source;
  };
  std::deque<Entry> mEntries;
  uint32_t mPosition = 0;  // in the front sound's bytes
  std::shared_ptr<TSoundEventListener> mListener;
  std::weak_ptr<TSoundInstance> mInstance;
};
