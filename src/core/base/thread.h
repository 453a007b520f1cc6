#pragma once
// TThread: a thread object with a cooperative stop flag. Derived classes
// implement Run and must call Stop in their own destructor, since Run may use
// their members.
#include <atomic>
#include <memory>
#include <thread>

enum TThreadPriority {
  kThreadPriorityNormal,
  kThreadPriorityAboveNormal,
  kThreadPriorityBelowNormal,
  kThreadPriorityLowest,
};

class TThread {
 public:
  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // The thread's body; stop turns true when a stop is requested.
  virtual void Run(std::atomic<bool>& stop) = 0;
  // Sets the stop flag; a derived thread may also wake itself here.
  virtual void RequestStop();

  // Starts the body on a new thread. While an earlier body still runs, nothing
  // is started and the log says so.
  void Start(TThreadPriority priority = kThreadPriorityNormal);
  bool IsStopRequested() const;
  // Requests a stop, waits for the body to return, then clears the flag.
  void Stop();
  bool IsRunning() const { return mRecord && mRecord->state->running.load(); }

 private:
  // Shared with the running thread, so it outlives this object if need be.
  struct State {
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
  };
  struct Record {
    std::thread thread;
    std::shared_ptr<State> state = std::make_shared<State>();
  };
  std::unique_ptr<Record> mRecord;
};
