/*
 * Wraps a pthread key; if its creation failed, Set does nothing and Get returns null. Stored
 * pointers are never freed here.
 */
#include "system/os/threadslot.h"

namespace sys::os {

ThreadSlot::ThreadSlot() : mValid(pthread_key_create(&mKey, nullptr) == 0) {}

ThreadSlot::~ThreadSlot() {
  if (mValid) pthread_key_delete(mKey);
}

void ThreadSlot::Set(void* value) {
  if (mValid) pthread_setspecific(mKey, value);
}

void* ThreadSlot::Get() const { return mValid ? pthread_getspecific(mKey) : nullptr; }

}  // namespace sys::os
