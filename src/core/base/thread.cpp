#include "core/base/thread.h"

#include "core/base/log.h"
#include "core/base/stringformatter.h"
#include "core/base/threadnumber.h"
#include "system/os/thread.h"

TThread::TThread() : mRecord(std::make_unique<Record>()) {}

TThread::~TThread() {
  if (!mRecord) return;
  // Only the base part is left here, so this is the base RequestStop.
  mRecord->state->stop.store(true);
  if (mRecord->thread.joinable()) {
    if (mRecord->thread.get_id() == std::this_thread::get_id())
      mRecord->thread.detach();
    else
      mRecord->thread.join();
  }
}

void TThread::RequestStop() {
  if (mRecord) mRecord->state->stop.store(true);
}

bool TThread::IsStopRequested() const { return !mRecord || mRecord->state->stop.load(); }

void TThread::Start(TThreadPriority priority) {
  if (!mRecord) return;
  if (mRecord->thread.joinable()) {
    // A body still running keeps its thread: a second one would share the
    // object's state with it, and detaching it could leave it on freed state.
    if (mRecord->state->running.load() || mRecord->thread.get_id() == std::this_thread::get_id()) {
      WriteLog("ERROR: TThread::Start: the thread %s still runs; not started again", GetPointerId(this));
      return;
    }
    mRecord->thread.join();  // its body has returned: this ends at once
  }
  sys::os::ThreadPriority native = sys::os::ThreadPriority::Normal;
  switch (priority) {
    case kThreadPriorityAboveNormal: native = sys::os::ThreadPriority::AboveNormal; break;
    case kThreadPriorityBelowNormal: native = sys::os::ThreadPriority::BelowNormal; break;
    case kThreadPriorityLowest: native = sys::os::ThreadPriority::Idle; break;
    default: break;
  }
  std::shared_ptr<State> state = mRecord->state;
  state->running.store(true);
  mRecord->thread = sys::os::StartThread(
      [this, state] {
        RegisterThreadNumber();
        Run(state->stop);
        state->running.store(false);
      },
      native);
}

void TThread::Stop() {
  if (!mRecord) return;
  RequestStop();
  if (mRecord->thread.joinable()) {
    if (mRecord->thread.get_id() == std::this_thread::get_id()) return;  // a thread cannot wait for itself
    mRecord->thread.join();
  }
  mRecord->state->stop.store(false);
}
