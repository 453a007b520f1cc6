#include "system/os/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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

std::thread StartThread(std::function<void()> body, ThreadPriority priority) {
  return std::thread([body = std::move(body), priority] {
    SetCurrentThreadPriority(priority);
    body();
  });
}

}  // namespace sys::os
