#include "core/platform/platform.h"

#include <string>

#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/platform/platformhost.h"
#include "system/os/openurl.h"

namespace {
TPlatform* gInstance = nullptr;
}  // namespace

TPlatform::TPlatform(TPlatformHost* host) : mHost(host) { gInstance = this; }

TPlatform::~TPlatform() {
  mTasks.Clear();
  if (gInstance == this) gInstance = nullptr;
}

TPlatform* TPlatform::GetInstance() { return gInstance; }

TWindowManager* TPlatform::GetWindowManager() { return mHost ? mHost->GetWindowManager() : nullptr; }

uint32_t TPlatform::GetTimer() { return platformtimer::Now(); }

void TPlatform::Quit(int exitCode) {
  if (mHost) mHost->Quit(exitCode);
}

bool TPlatform::IsDeviceReady() { return mHost && mHost->IsDeviceReady(); }

bool TPlatform::HasWindow() { return mHost && mHost->HasWindow(); }

int TPlatform::GetMouseMode() { return mHost ? mHost->GetMouseMode() : 0; }

bool TPlatform::OpenUrl(const TString& address) {
  std::string error;
  if (sys::os::OpenUrl(std::string(address.View()), &error)) return true;
  WriteLog("ERROR: OpenUrl could not open '%s': %s", address, error.c_str());
  return false;
}
