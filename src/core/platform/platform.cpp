/*
 * Answers the engine's platform calls from two sources. Window, display, mouse and cursor requests
 * go to the host, and without one they do nothing or give a neutral answer such as null, false or
 * 0. Timing, sleeping, the clipboard and the browser use the system layer directly and need no
 * host. The constructor publishes the object for GetInstance and the destructor withdraws it.
 */
#include "core/platform/platform.h"

#include <string>

#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/files/pathalias.h"
#include "core/platform/platformhost.h"
#include "core/sound/soundmanager.h"
#include "system/os/clipboard.h"
#include "system/os/openurl.h"
#include "system/os/timer.h"

namespace {
TPlatform* gInstance = nullptr;
}  // namespace

// The host is not owned and must outlive its use here. The latest object constructed becomes the
// instance.
TPlatform::TPlatform(TPlatformHost* host) : mHost(host) { gInstance = this; }

TPlatform::~TPlatform() {
  // Tasks go first, while GetInstance still answers, so a task's destructor can reach the
  // platform.
  mTasks.Clear();
  if (gInstance == this) gInstance = nullptr;
}

TPlatform* TPlatform::GetInstance() { return gInstance; }

TWindowManager* TPlatform::GetWindowManager() { return mHost ? mHost->GetWindowManager() : nullptr; }

TAssetManager* TPlatform::GetAssetManager() { return mHost ? mHost->GetAssetManager() : nullptr; }

TStringTable* TPlatform::GetStringTable() { return mHost ? mHost->GetStringTable() : nullptr; }

TPoint TPlatform::GetScreenOffset() const { return mHost ? mHost->GetScreenOffset() : TPoint(); }

bool TPlatform::GetViewScale(float& scale) const {
  // Set before the host is asked, so a caller without a host gets 1 along with false.
  scale = 1.0f;
  return mHost && mHost->GetViewScale(scale);
}

uint32_t TPlatform::GetTimer() { return platformtimer::Now(); }

void TPlatform::Quit(int exitCode) {
  if (mHost) mHost->Quit(exitCode);
}

bool TPlatform::IsDeviceReady() { return mHost && mHost->IsDeviceReady(); }

bool TPlatform::HasWindow() { return mHost && mHost->HasWindow(); }

int TPlatform::GetMouseMode() { return mHost ? mHost->GetMouseMode() : 0; }

bool TPlatform::OpenUrl(const TString& address) {
  std::string error;
  const std::string text(address.View());
  if (sys::os::IsWebAddress(text)) {
    // A browser started, or tried, counts: a missing xdg-open is no
    // reason to try again at once.
    const uint32_t now = GetTimer();
    // Opened at 5000, an address at 5999 is dropped and one at 6000 goes through. The unsigned
    // subtraction stays right when the timer wraps past zero. A dropped call leaves mUrlOpenedAt
    // alone, so a steady loop still gets an address through once the interval ends.
    if (mOpenedUrl && static_cast<int32_t>(now - mUrlOpenedAt) < int32_t{kUrlIntervalMs}) {
      WriteLog("OpenUrl: dropped '%s': an address was opened less than a second ago", address);
      return false;
    }
    mOpenedUrl = true;
    mUrlOpenedAt = now;
  }
  if (sys::os::OpenUrl(text, &error)) return true;
  WriteLog("ERROR: OpenUrl could not open '%s': %s", address, error.c_str());
  return false;
}

void TPlatform::Sleep(uint32_t milliseconds) { sys::os::SleepMs(milliseconds); }

bool TPlatform::IsWindowActive() { return mHost && mHost->IsWindowActive(); }

bool TPlatform::StringToClipboard(const TString& text) { return sys::os::SetClipboardText(std::string(text.View())); }

TString TPlatform::GetClipboardText() { return TString(sys::os::GetClipboardText()); }

// Having no sound manager counts as success.
bool TPlatform::StartSound() {
  if (TSoundManager* sound = GetSoundManager()) return sound->Start();
  return true;
}

void TPlatform::SetDisplayMode(int width, int height, bool fullScreen, bool letterbox, int multisample) {
  if (mHost) mHost->SetDisplayMode(width, height, fullScreen, letterbox, multisample);
}

// Without a host the outputs are left untouched, so callers should initialise them first.
void TPlatform::GetDisplayMode(int* width, int* height, bool* fullScreen, bool* letterbox, int* multisample) {
  if (mHost) mHost->GetDisplayMode(width, height, fullScreen, letterbox, multisample);
}

bool TPlatform::SetFullScreen(bool fullScreen) { return mHost && mHost->SetFullScreen(fullScreen); }

bool TPlatform::IsFullScreen() { return mHost && mHost->IsFullScreen(); }

bool TPlatform::SetLetterbox(bool on) { return mHost && mHost->SetLetterbox(on); }

bool TPlatform::IsLetterbox() { return mHost && mHost->IsLetterbox(); }

void TPlatform::SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
  if (mHost) mHost->SetCursorImage(texture, hotX, hotY);
}

void TPlatform::ShowCursor(bool shown) {
  if (mHost) mHost->ShowCursor(shown);
}

void TPlatform::GetCursorImage(std::shared_ptr<TTexture>& texture, int& hotX, int& hotY) {
  // Cleared first, so without a host the caller gets no texture and a hot spot of 0, 0 instead of
  // stale values.
  texture.reset();
  hotX = hotY = 0;
  if (mHost) mHost->GetCursorImage(texture, hotX, hotY);
}

void TPlatform::ShowSystemArrow() {
  if (mHost) mHost->ShowSystemArrow();
}

void TPlatform::ReleaseMouseCapture() {
  if (mHost) mHost->ReleaseMouseCapture();
}

void TPlatform::SetDialogBoxMode(bool on) {
  if (mHost) mHost->SetDialogBoxMode(on);
}

// A null path answers false before a TString is built from it.
bool FileExistsA(const char* path) { return path && FileExists(TString(path)); }
