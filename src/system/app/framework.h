#pragma once
// The program's window, device life cycle and frame loop over SDL2: what the
// Direct3D sample framework and the Windows message loop did for the engine.
//
// The program registers its callbacks, creates the window and the device from
// inside its start-up, then calls Run, which until Quit: drains the SDL events
// into the message callback (as window messages), runs the hover timer, calls
// frame move, then frame render and presents, paced to about 60 frames a
// second. All of it runs on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "system/app/devicehooks.h"
#include "system/app/eventtranslator.h"
#include "system/app/message.h"
#include "system/app/window.h"

namespace sys::app {

class Framework {
 public:
  // Device acceptance: false refuses the settings (the callback logs why).
  using AcceptanceCallback = std::function<bool(const DeviceSettings&)>;
  // May change the size and full-screen state; false refuses.
  using ModifySettingsCallback = std::function<bool(DeviceSettings&)>;
  // Device created and device reset: false fails the device.
  using DeviceCallback = std::function<bool()>;
  // Device lost and device destroyed.
  using DeviceNotice = std::function<void()>;
  using FrameCallback = std::function<void(double totalSeconds, float elapsedSeconds)>;
  // True: the message was handled, the layer does nothing more with it.
  using MessageCallback = std::function<bool(const Message&)>;
  // Ends a frame in place of the wait for the rest of its period (in
  // microseconds). Tests that step the clock by hand set one, so that a run
  // costs its processor time only; null restores the wait.
  using FramePacer = void (*)(uint32_t periodMicroseconds);
  // Whether a frame the loop could show is drawn and presented. The game's
  // state moves in frame move alone, so tests that read no pixels set one
  // that draws few frames or none; null draws every frame.
  using RenderFilter = bool (*)();

  static constexpr int kFramesPerSecond = 60;
  static constexpr uint32_t kMinimizedSleepMs = 50;

  // `hooks` (not owned) make the graphics device; without them no device is made.
  explicit Framework(DeviceHooks* hooks = nullptr);
  ~Framework();
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  // Starts SDL video (needed for display sizes and the clipboard) and text input.
  bool Init();
  // Loses and destroys the device, closes the window, stops SDL video.
  void Shutdown();

  void SetDeviceAcceptanceCallback(AcceptanceCallback callback) { mAcceptance = std::move(callback); }
  void SetDeviceCreatedCallback(DeviceCallback callback) { mCreated = std::move(callback); }
  void SetDeviceResetCallback(DeviceCallback callback) { mReset = std::move(callback); }
  void SetFrameRenderCallback(FrameCallback callback) { mFrameRender = std::move(callback); }
  void SetDeviceLostCallback(DeviceNotice callback) { mLost = std::move(callback); }
  void SetDeviceDestroyedCallback(DeviceNotice callback) { mDestroyed = std::move(callback); }
  void SetMessageCallback(MessageCallback callback) { mMessage = std::move(callback); }
  void SetFrameMoveCallback(FrameCallback callback) { mFrameMove = std::move(callback); }
  void SetModifySettingsCallback(ModifySettingsCallback callback) { mModifySettings = std::move(callback); }
  // For every framework in the process.
  static void SetFramePacer(FramePacer pacer);
  static void SetRenderFilter(RenderFilter filter);
  // Confine the pointer to the window while in full screen.
  void SetClipCursorInFullScreen(bool clip) { mClipInFullScreen = clip; }

  // The window, shown at once with the client size given, or covering the
  // display when it starts in full screen. False when it cannot be made
  // (logged).
  bool CreateWindow(const std::string& title, int width, int height, bool fullScreen = false);
  AppWindow& Window() { return mWindow; }
  const AppWindow& Window() const { return mWindow; }

  // Makes the device, or changes the one there is, for the settings.
  //   New device (the first, or another multisample level, on a window made
  //   again for it): device hooks CreateDevice, acceptance, modify settings,
  //   mode applied, created, reset.
  //   Same level, device kept: acceptance, modify settings, lost, mode
  //   applied, device hooks ResetDevice, reset.
  // False when refused or failed; a refused or failed new window leaves the
  // old window and device as they were. The samples obtained are in
  // GetDeviceSettings().multisample.
  bool CreateDevice(const DeviceSettings& settings);
  bool HasDevice() const { return mState == DeviceState::kReady; }
  const DeviceSettings& GetDeviceSettings() const { return mSettings; }
  bool IsFullScreen() const { return mState != DeviceState::kNone && mSettings.fullScreen; }
  // The next frame finds the device lost: lost, device hooks ResetDevice, reset.
  void SimulateDeviceLoss() { mLossPending = true; }

  // The frame loop; answers the exit code given to Quit. Without a window it
  // answers -1 at once (unless a quit is already posted).
  int Run();
  // Delivers every waiting event as messages, then runs the hover timer.
  void PumpMessages();
  // The loop ends after the current frame (or at once, between frames).
  void Quit(int exitCode);
  bool IsQuitPosted() const { return mQuitPosted; }
  // The exit code of the posted quit (0 while none is posted).
  int QuitCode() const { return mQuitPosted ? mQuitCode : 0; }
  // The Pause key stops frame time: frame move then gets 0 elapsed seconds.
  bool IsTimePaused() const { return mTimePaused; }

  // Active: the window exists, has focus (it starts with it) and is not minimised.
  bool IsActive() const { return mTranslator.IsActive(); }
  bool IsMinimized() const { return mTranslator.IsMinimized(); }

  // Where the back buffer is shown in the window: fitted into it, centred,
  // with bars on the spare sides, or in full screen stretched over it when
  // the settings ask.
  PictureRect GetPicture() const;
  // The pointer in back-buffer pixels (outside the back buffer on the bars).
  Point GetMousePosition() const { return mTranslator.MousePosition(); }
  // Moves the pointer (a mouse-move message follows).
  void SetMousePosition(Point position);
  // Asks for one hover message after the pointer rests, and/or one leave
  // message when it leaves the window.
  void TrackMouse(bool hover, bool leave);
  void CaptureMouse(bool capture);
  // Shift (1) and control (2) held now.
  int GetModifiers() const { return mTranslator.Modifiers(); }

 private:
  enum class DeviceState { kNone, kCreated, kReady, kLost };

  void Deliver(const Message& message);
  void RunFrame();
  bool Accept(DeviceSettings& settings);
  bool MakeDevice(DeviceSettings settings);
  bool ChangeDevice(DeviceSettings settings);
  bool CreateOnWindow(DeviceSettings settings);
  bool ResetAfterLoss();
  bool CallReset();
  void LoseDevice();
  void DropDevice();
  void ApplyMode();
  void AttachWindow();
  bool IsStretched() const { return mSettings.fullScreen && mSettings.stretched; }

  DeviceHooks* mHooks;
  bool mInitialised = false;
  AppWindow mWindow;
  int mWindowMultisample = 0;  // the level the window was made for
  EventTranslator mTranslator;
  bool mClipInFullScreen = false;

  DeviceSettings mSettings;
  DeviceState mState = DeviceState::kNone;
  bool mDeviceMade = false;  // the hooks hold a device
  bool mLossPending = false;

  bool mQuitPosted = false;
  int mQuitCode = 0;
  bool mTimePaused = false;
  bool mClockStarted = false;
  uint32_t mLastTime = 0;
  double mTotalTime = 0.0;

  AcceptanceCallback mAcceptance;
  DeviceCallback mCreated;
  DeviceCallback mReset;
  FrameCallback mFrameRender;
  DeviceNotice mLost;
  DeviceNotice mDestroyed;
  MessageCallback mMessage;
  FrameCallback mFrameMove;
  ModifySettingsCallback mModifySettings;
};

}  // namespace sys::app
