#pragma once
// A thread-local slot holding one pointer per thread.
#include <pthread.h>

namespace sys::os {

class ThreadSlot {
 public:
  ThreadSlot();
  ~ThreadSlot();
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;
  bool IsValid() const { return mValid; }
  void Set(void* value);
  void* Get() const;

 private:
  pthread_key_t mKey{};
  bool mValid = false;
};

}  // namespace sys::os
