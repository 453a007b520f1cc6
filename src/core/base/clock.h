#pragma once
// TClock: a pausable millisecond clock on the platform timer, shared by the
// timed tasks that use it as their time source. Always held by shared_ptr.
#include <cstdint>
#include <memory>

class TClock : public std::enable_shared_from_this<TClock> {
 public:
  static std::shared_ptr<TClock> Create();
  static const void* ClassId();

  virtual ~TClock() = default;
  virtual const char* GetClassName() const { return "TClock"; }
  virtual bool IsKindOf(const void* id) const { return id == ClassId(); }
  virtual bool IsKindOf2(const void* id) const { return id == ClassId(); }
  virtual void Start();
  // true when the clock was paused already.
  virtual bool Pause();
  virtual void Stop();
  virtual uint32_t GetTime() const;
  virtual void SetTime(uint32_t time);

  bool IsPaused() const { return mPaused; }

 protected:
  TClock() = default;

 private:
  bool mPaused = true;
  bool mStarted = false;
  uint32_t mBaseTimer = 0;
  uint32_t mBaseTime = 0;
  uint32_t mFrozenTime = 0;
  uint32_t mPausedTotal = 0;
};
