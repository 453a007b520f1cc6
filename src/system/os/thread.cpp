#include "system/os/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <mutex>

namespace sys::os {

void SetCurrentThreadPriority(ThreadPriority priority) {
  switch (priority) {
    case ThreadPriority::BelowNormal:
      // Linux applies the nice value per thread when given the thread id.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
      break;
    case ThreadPriority::Idle: {
      sched_param param{};
      param.sched_priority = 0;
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
      break;
    }
    case ThreadPriority::AboveNormal:
    case ThreadPriority::Normal:
      break;
  }
}

namespace {

// std::thread takes glibc's default stack, which follows the stack limit of
// whatever shell started us. Every engine thread gets at least the stated
// size instead: the loader's parsers bound their depth against it.
void StateThreadStack() {
  static std::once_flag once;
  std::call_once(once, [] {
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) return;
    size_t size = 0;
    if (pthread_attr_getstacksize(&attributes, &size) == 0 && size < kThreadStackBytes &&
        pthread_attr_setstacksize(&attributes, kThreadStackBytes) == 0)
      pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
  });
}

}  // namespace

size_t ThreadStackBytes() {
  StateThreadStack();
  pthread_attr_t attributes;
  size_t size = 0;
  if (pthread_getattr_default_np(&attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
}

std::thread StartThread(std::function<void()> body, ThreadPriority priority) {
  StateThreadStack();
  return std::thread([body = std::move(body), priority] {
    SetCurrentThreadPriority(priority);
    body();
  });
}

}  // namespace sys::os
