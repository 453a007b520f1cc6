#pragma once
// TPlatformData: the platform object, the window-system and device side of the
// platform. It owns the window and frame loop (the app layer), the graphics
// device (through its hooks), the window manager, the queued events and the
// display-mode and cursor state, receives the frame, device and message
// callbacks, and answers the facade's forwarded calls (TPlatformHost).
#include <cstdint>
#include <deque>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/platform/platformevent.h"
#include "core/platform/platformhost.h"
#include "platform/gfxdevicehooks.h"
#include "platform/hostlink.h"
#include "system/app/framework.h"
#include "system/os/instancelock.h"

class TAssetManager;
class TStringTable;
class TTexture;
class TWindowManager;

// The game's callbacks (the init callback is only called, by EngineMain).
using TGameInitCallback = bool (*)(const char* commandLine);
using TGameEventCallback = bool (*)(TPlatformEvent* event);
using TGameRenderCallback = void (*)();
using TGameUpdateCallback = void (*)(float elapsedSeconds);
using TGameShutdownCallback = void (*)();

// Position meaning "the current cursor position" for PostEvent.
constexpr int kCurrentCursor = -10000;

// The special folders GetSpecialFolder answers, by their Windows numbers.
enum TSpecialFolder : int { kFolderDesktop = 0, kFolderAppData = 26, kFolderCommonAppData = 35 };

class TPlatformData : public TPlatformHost {
 public:
  TPlatformData(const TString& commandLine, int showCommand, bool allowMultiple);
  ~TPlatformData() override;
  TPlatformData(const TPlatformData&) = delete;
  TPlatformData& operator=(const TPlatformData&) = delete;

  // Another copy of the program holds the single-instance lock: the caller
  // exits at once with 0.
  bool IsSecondInstance() const { return mSecondInstance; }

  void SetCallbacks(TGameRenderCallback render, TGameUpdateCallback update, TGameEventCallback event,
                    TGameShutdownCallback shutdown);
  TGameShutdownCallback GetShutdownCallback() const { return mShutdown; }
  void SetHosted(bool hosted, bool hostTest);
  bool IsHosted() const { return mHosted; }
  // The portal host's link ("-wnd="); its commands are read every frame move.
  void SetHostLink(std::unique_ptr<THostLink> link) { mHostLink = std::move(link); }
  THostLink* GetHostLink() const { return mHostLink.get(); }

  // Folders: user data, common data and desktop from the game name; "-wd=".
  void SetupDataFolders(const TString& gameName);
  // The application-data and common application-data folders: the per-game
  // folder below them for the publisher setting and the subfolder, made when
  // missing. The desktop: the desktop folder. Empty when there is none.
  TString GetSpecialFolder(int folder, const TString& subfolder) const;
  const TString& GetAssetRoot() const { return mAssetRoot; }
  const TString& GetProgramFolder() const { return mProgramFolder; }
  const TString& GetExecutablePath() const { return mExecutablePath; }
  const TString& GetStartupFolder() const { return mStartupFolder; }
  TString GetUserDataFolder() const { return mUserDataFolder; }
  const TString& GetCommonDataFolder() const { return mCommonDataFolder; }
  const TString& GetDesktopFolder() const { return mDesktopFolder; }
  TString GetGameName() const { return mGameName; }
  TString GetVersion() const { return mVersion; }
  const TString& GetInternalName() const { return mInternalName; }
  const TString& GetCommandLine() const { return mCommandLine; }
  int GetScreenWidth() const { return mScreenWidth; }
  int GetScreenHeight() const { return mScreenHeight; }

  // The frame and device callbacks go to the framework, in the framework's order.
  void RegisterFrameworkCallbacks();
  // Runs the frame loop until the quit message; answers its exit code.
  int RunLoop();
  sys::app::Framework& GetFramework() { return mFramework; }
  TGfxDeviceHooks& GetDeviceHooks() { return mDeviceHooks; }

  // Events (platformevents.cpp).
  void PostEvent(int kind, int code, int modifiers, int x, int y, bool queue);
  void PostKeyEvent(int key, bool down, int modifiers, bool queue);
  void QueueEvent(const TPlatformEvent& event);
  void SetActive(bool active);
  bool CallEventCallback(TPlatformEvent* event);
  void DispatchQueuedEvents();
  size_t GetQueuedEventCount() const { return mQueuedEvents.size(); }
  bool MsgProc(const sys::app::Message& message);

  // Display modes (displaymode.cpp).
  TPoint GetScreenOffset() const override;
  bool GetViewScale(float& scale) const override;
  bool IsSuspended() const { return mSuspended; }

  // TPlatformHost.
  TWindowManager* GetWindowManager() override { return mWindowManager.get(); }
  TAssetManager* GetAssetManager() override { return mAssetManager.get(); }
  bool HasWindow() override { return mFramework.Window().Handle() != nullptr; }
  bool IsDeviceReady() override;
  int GetMouseMode() override { return mMouseMode; }
  void Quit(int exitCode) override { mFramework.Quit(exitCode); }
  void SetDisplayMode(int width, int height, bool fullScreen, bool letterbox, int multisample) override;
  void GetDisplayMode(int* width, int* height, bool* fullScreen, bool* letterbox, int* multisample) override;
  bool SetFullScreen(bool fullScreen) override;
  bool IsFullScreen() override;
  bool SetLetterbox(bool on) override;
  bool IsLetterbox() override { return mLetterbox; }
  void SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) override;
  void ShowCursor(bool shown) override;
  void GetCursorImage(std::shared_ptr<TTexture>& texture, int& hotX, int& hotY) override;
  void ShowSystemArrow() override;
  void ReleaseMouseCapture() override { mFramework.CaptureMouse(false); }
  void SetDialogBoxMode(bool on) override;
  bool IsWindowActive() override;
  TStringTable* GetStringTable() override { return mStringTable.get(); }

  // Relative mouse mode: movements are measured from the window centre.
  void SetMouseMode(int mode);
  // Deletes the window manager (at shutdown, before the facade goes).
  void DeleteWindowManager();

 private:
  // Frame loop callbacks.
  void FrameMove(float elapsedSeconds);
  void FrameRender();
  // Device callbacks.
  bool AcceptDevice(const sys::app::DeviceSettings& settings);
  bool ModifyDeviceSettings(sys::app::DeviceSettings& settings);
  bool OnDeviceCreated();
  bool OnDeviceReset();
  void OnDeviceLost();
  void OnDeviceDestroyed();

  void CreateWindowAndDevice(int width, int height, bool fullScreen, bool letterbox, int multisample);
  void ApplyMouseMode();
  void UpdateSoundPause();
  TPoint CursorPosition() const;
  int CurrentModifiers() const;

  TString mCommandLine;
  int mShowCommand;
  bool mHosted = false;
  bool mHostTest = false;
  bool mSecondInstance = false;
  float mViewScale = 1.0f;
  bool mCursorShown = true;
  std::shared_ptr<TTexture> mCursorPicture;
  std::shared_ptr<TTexture> mSystemCursor;  // loaded on first use, kept for the run
  int mCursorHotX = 1;
  int mCursorHotY = 1;
  bool mActive = true;
  bool mSoundPaused = false;
  bool mSuspended = false;

  TString mAssetRoot, mProgramFolder, mExecutablePath, mUserDataFolder, mCommonDataFolder, mDesktopFolder,
      mStartupFolder;
  bool mHoverRequested = false;
  bool mLeaveTracking = false;
  std::unique_ptr<TWindowManager> mWindowManager;
  std::unique_ptr<TAssetManager> mAssetManager;
  std::unique_ptr<TStringTable> mStringTable;
  int mMouseMode = 0;
  TPoint mCentre;      // window pixels
  TPoint mGameCentre;  // game pixels
  bool mLetterbox = false;
  int mRequestedWidth = 0, mRequestedHeight = 0;
  int mBackBufferWidth = 0, mBackBufferHeight = 0;
  TGameRenderCallback mRender = nullptr;
  TGameUpdateCallback mUpdate = nullptr;
  TGameEventCallback mEvent = nullptr;
  TGameShutdownCallback mShutdown = nullptr;
  std::deque<TPlatformEvent> mQueuedEvents;
  bool mDialogModeChanged = false;
  bool mDialogMode = false;
  TString mGameName, mVersion, mInternalName;
  sys::os::InstanceLock mInstanceLock;
  std::unique_ptr<THostLink> mHostLink;
  int mScreenWidth = 0, mScreenHeight = 0;
  uint32_t mLastPixelShaderVersion = 0;

  uint32_t mFramesMoved = 0;  // counted up to 2: the loader's queue is held before the second

  TGfxDeviceHooks mDeviceHooks;
  sys::app::Framework mFramework;
};

// The platform object while it exists (null before EngineMain makes it).
TPlatformData* GetPlatformData();
