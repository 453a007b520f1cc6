/*
 * Runs a program's window, graphics device and frame loop by calling back into it. CreateWindow
 * comes first, since CreateDevice refuses without a window, and then Run alternates PumpMessages
 * and RunFrame until a quit is posted. Device work goes through the hooks while mState tracks what
 * the program has been told, so its created, reset, lost and destroyed callbacks stay paired. SDL
 * events pass through the translator to Deliver, which offers each message to the program before
 * acting on it. mSettings, the window and the translator must agree, which AttachWindow and
 * ApplyMode see to.
 */
#include "system/app/framework.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "system/app/applog.h"
#include "system/app/keymap.h"
#include "system/os/timer.h"

namespace sys::app {
namespace {

// The release stores and acquire loads let the loop's thread see whatever the setter wrote before
// installing the function.
std::atomic<Framework::FramePacer> gPacer{nullptr};
std::atomic<Framework::RenderFilter> gRenderFilter{nullptr};

}  // namespace

void Framework::SetFramePacer(FramePacer pacer) { gPacer.store(pacer, std::memory_order_release); }
void Framework::SetRenderFilter(RenderFilter filter) { gRenderFilter.store(filter, std::memory_order_release); }

Framework::Framework(DeviceHooks* hooks) : mHooks(hooks) {}

Framework::~Framework() { Shutdown(); }

// The flag lets CreateWindow call this again freely and matches one SDL start with one stop in
// Shutdown.
bool Framework::Init() {
  if (mInitialised) return true;
  // Closing the window is a request the program answers; SDL must not turn it
  // into a quit of its own (a hidden loader window also counts as a window).
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogLine("SDL video could not start: %s", SDL_GetError());
    return false;
  }
  SDL_StartTextInput();
  mInitialised = true;
  return true;
}

// The device goes before the window it was made on. The destructor comes here too, so the lost and
// destroyed callbacks can still run then, and what they use must outlive the framework.
void Framework::Shutdown() {
  DropDevice();
  mWindow.Destroy();
  mTranslator.DetachWindow();
  if (mInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  mInitialised = false;
}

bool Framework::CreateWindow(const std::string& title, int width, int height, bool fullScreen) {
  if (mWindow.Handle()) return true;
  if (!Init()) return false;
  DeviceSettings settings;
  settings.width = width;
  settings.height = height;
  settings.fullScreen = fullScreen;
  // The hooks prepare before the window exists because its attributes cannot change afterwards.
  // mSettings is stored only once the window is made.
  if (mHooks) mHooks->PrepareWindow(settings);
  if (!mWindow.Create(title, width, height, fullScreen)) return false;
  mWindowMultisample = 0;
  mSettings = settings;
  AttachWindow();
  return true;
}

// IsStretched reads mSettings, so this uses whatever settings are stored. After MakeDevice swaps
// windows those are still the old ones, until ApplyMode corrects the translator.
void Framework::AttachWindow() {
  Size size = mWindow.ClientSize();
  mTranslator.AttachWindow(mWindow.Id(), size.width, size.height);
  mTranslator.SetBackBuffer(mSettings.width, mSettings.height, IsStretched());
}

void Framework::ApplyMode() {
  mWindow.ApplyMode(mSettings, mClipInFullScreen);
  Size size = mWindow.ClientSize();
  mTranslator.SetWindowSize(size.width, size.height);
  mTranslator.SetBackBuffer(mSettings.width, mSettings.height, IsStretched());
}

PictureRect Framework::GetPicture() const {
  int width = 0, height = 0;
  if (mWindow.Handle()) SDL_GL_GetDrawableSize(mWindow.Handle(), &width, &height);
  return PlacePicture(mSettings.width, mSettings.height, width, height, IsStretched());
}

// ---- device life cycle ----

bool Framework::CreateDevice(const DeviceSettings& settings) {
  if (!mWindow.Handle()) {
    LogLine("No window to make the device on.");
    return false;
  }
  if (!mHooks) {
    LogLine("No graphics device to make.");
    return false;
  }
  if (settings.width <= 0 || settings.height <= 0) {
    LogLine("Device refused: bad size %dx%d", settings.width, settings.height);
    return false;
  }
  // Compares with the level the window was made for, not mSettings.multisample, which holds the
  // samples obtained. A window made for 0 and a request for 4 goes to MakeDevice.
  if (mDeviceMade && settings.multisample == mWindowMultisample) return ChangeDevice(settings);
  return MakeDevice(settings);
}

bool Framework::Accept(DeviceSettings& settings) {
  if (mAcceptance && !mAcceptance(settings)) return false;
  if (mModifySettings && !mModifySettings(settings)) return false;
  return true;
}

bool Framework::MakeDevice(DeviceSettings settings) {
  // The window's attributes (its multisample level) are fixed when it is made,
  // so another level needs another window. Make it first: if that fails,
  // nothing has changed.
  SDL_Window* fresh = nullptr;
  if (settings.multisample != mWindowMultisample) {
    mHooks->PrepareWindow(settings);
    fresh = mWindow.MakeAnother(settings.width, settings.height);
    if (!fresh) return false;
  }
  DropDevice();
  if (fresh) {
    mWindow.Replace(fresh);
    mWindowMultisample = settings.multisample;
    AttachWindow();
  }
  return CreateOnWindow(settings);
}

// mState stays kNone until the created callback succeeds. A failure before that therefore destroys
// the hooks' device without sending the program lost or destroyed notices.
bool Framework::CreateOnWindow(DeviceSettings settings) {
  if (!mHooks->CreateDevice(mWindow.Handle(), settings)) {
    LogLine("The graphics device could not be made.");
    return false;
  }
  mDeviceMade = true;
  if (!Accept(settings)) {
    DropDevice();
    return false;
  }
  mSettings = settings;
  ApplyMode();
  if (mCreated && !mCreated()) {
    LogLine("The device-created callback failed.");
    DropDevice();
    return false;
  }
  mState = DeviceState::kCreated;
  return CallReset();
}

bool Framework::ChangeDevice(DeviceSettings settings) {
  // Asked before anything is lost, so a refusal leaves the running device untouched.
  if (!Accept(settings)) return false;
  settings.multisample = mSettings.multisample;  // the window and its samples stay
  LoseDevice();
  mSettings = settings;
  ApplyMode();
  return ResetAfterLoss();
}

bool Framework::ResetAfterLoss() {
  if (mHooks->ResetDevice(mSettings)) return CallReset();
  LogLine("The graphics device could not be reset; making it again.");
  DeviceSettings settings = mSettings;
  // Asks again for the level the window was made for, since mSettings may hold a different
  // obtained level.
  settings.multisample = mWindowMultisample;
  DropDevice();
  return CreateOnWindow(settings);
}

// The one way into kReady. On failure the state is kCreated or kLost, so DropDevice sends
// destroyed but no lost notice.
bool Framework::CallReset() {
  if (mReset && !mReset()) {
    LogLine("The device-reset callback failed.");
    DropDevice();
    return false;
  }
  mState = DeviceState::kReady;
  return true;
}

void Framework::LoseDevice() {
  if (mState != DeviceState::kReady) return;
  // Set before the callback, so a nested call returns at once and each reset is answered by at
  // most one lost notice.
  mState = DeviceState::kLost;
  if (mLost) mLost();
}

// The program hears lost, then destroyed, while the hooks still hold the device, so it can release
// its resources first. A repeated call does nothing.
void Framework::DropDevice() {
  LoseDevice();
  if (mState != DeviceState::kNone) {
    mState = DeviceState::kNone;
    if (mDestroyed) mDestroyed();
  }
  if (mDeviceMade) {
    mDeviceMade = false;
    mHooks->DestroyDevice();
  }
}

// ---- loop ----

void Framework::Quit(int exitCode) {
  mQuitPosted = true;
  mQuitCode = exitCode;
}

int Framework::Run() {
  if (!mQuitPosted && !mWindow.Handle()) {
    LogLine("The frame loop has no window.");
    return -1;
  }
  // Gives the first frame 0 elapsed, so time spent before Run is not counted.
  mClockStarted = false;
  for (;;) {
    PumpMessages();
    if (mQuitPosted) break;
    if (!mWindow.Handle()) {
      LogLine("The window is gone; ending the frame loop.");
      Quit(-1);
      break;
    }
    RunFrame();
  }
  mQuitPosted = false;
  return mQuitCode;
}

void Framework::PumpMessages() {
  std::vector<Message> messages;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == mWindow.Id() && mDeviceMade &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
         event.window.event == SDL_WINDOWEVENT_RESTORED))
      mHooks->PictureLost();
    messages.clear();
    mTranslator.Translate(event, os::Milliseconds(), messages);
    // Delivered before the next event is translated, so changes a handler makes already apply to
    // that event.
    for (const Message& message : messages) Deliver(message);
  }
  messages.clear();
  mTranslator.Tick(os::Milliseconds(), messages);
  for (const Message& message : messages) Deliver(message);
}

void Framework::Deliver(const Message& message) {
  if (mMessage && mMessage(message)) return;
  // What Windows' default window procedure and the framework's hot keys did
  // with a message the program left alone.
  switch (message.kind) {
    case MessageKind::kClose:
      Quit(0);
      break;
    case MessageKind::kKeyDown:
      // A held Pause key would otherwise flip the pause on every repeat.
      if (message.repeat) break;
      if (message.system && message.key == key::kF4) {
        Message close;
        close.kind = MessageKind::kClose;
        close.x = message.x;
        close.y = message.y;
        close.modifiers = mTranslator.Modifiers();
        // Sent round again so the program can answer the close itself; left alone, it becomes
        // Quit(0).
        Deliver(close);
      } else if (message.key == key::kPause) {
        mTimePaused = !mTimePaused;
      }
      break;
    default:
      break;
  }
}

void Framework::RunFrame() {
  using Clock = std::chrono::steady_clock;
  Clock::time_point frameStart = Clock::now();

  uint32_t now = os::Milliseconds();
  // Unsigned subtraction survives the counter wrapping: from 4294967291 to 5 gives 10 ms.
  // mLastTime also advances while paused, so resuming causes no jump.
  int32_t elapsedMs = mClockStarted ? static_cast<int32_t>(now - mLastTime) : 0;
  mClockStarted = true;
  mLastTime = now;
  if (elapsedMs < 0 || mTimePaused) elapsedMs = 0;
  mTotalTime += elapsedMs / 1000.0;
  float elapsed = static_cast<float>(elapsedMs / 1000.0);

  // A simulated loss requested while the device is not ready stays pending until it is.
  if (mState == DeviceState::kReady && (mLossPending || mHooks->IsDeviceLost())) {
    mLossPending = false;
    LoseDevice();
    if (!ResetAfterLoss()) {
      LogLine("The graphics device is gone; ending the frame loop.");
      Quit(-1);
    }
  }

  if (mFrameMove) mFrameMove(mTotalTime, elapsed);

  // Worked out after frame move, which may have changed the device.
  bool draw = mState == DeviceState::kReady && !mTranslator.IsMinimized();
  RenderFilter filter = gRenderFilter.load(std::memory_order_acquire);
  if (draw && (!filter || filter())) {
    if (mFrameRender) mFrameRender(mTotalTime, elapsed);
    mHooks->Present(mWindow.Handle(), GetPicture());
  }

  // Where the swap does not wait for the display, hold the pace here.
  const uint32_t period = draw ? 1000000 / kFramesPerSecond : kMinimizedSleepMs * 1000;
  // The period is 16666 microseconds when drawing and 50000 when minimised or without a ready
  // device. The wait counts from the frame's start, so a frame that overran does not sleep.
  if (FramePacer pacer = gPacer.load(std::memory_order_acquire))
    pacer(period);
  else
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(period));
}

// ---- mouse ----

void Framework::SetMousePosition(Point position) {
  // Updated first so GetMousePosition is right at once, before SDL reports the motion.
  mTranslator.SetMousePosition(position);
  if (!mWindow.Handle()) return;
  Point window = mTranslator.ToWindow(position);
  SDL_WarpMouseInWindow(mWindow.Handle(), window.x, window.y);
}

void Framework::TrackMouse(bool hover, bool leave) { mTranslator.TrackMouse(hover, leave, os::Milliseconds()); }

void Framework::CaptureMouse(bool capture) {
  // Not every video driver can capture; SDL captures by itself while a button is held.
  SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

}  // namespace sys::app
