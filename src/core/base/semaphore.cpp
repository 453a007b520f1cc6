/*
 * Logs a failed wait, since Acquire gives its caller no result.
 */
#include "core/base/semaphore.h"

#include <cstring>

#include "core/base/log.h"

void TQzSemaphore::Acquire() {
  if (int error = mSemaphore.Acquire()) WriteLog("Acquire error # %d: %s", error, TString(std::strerror(error)));
}
