#pragma once
// TQzTLS: one thread-local slot holding a pointer per thread.
#include "system/os/threadslot.h"

class TQzTLS {
 public:
  virtual ~TQzTLS() = default;
  void Set(void* value) { mSlot.Set(value); }
  void* Get() const { return mSlot.Get(); }

 private:
  sys::os::ThreadSlot mSlot;
};
