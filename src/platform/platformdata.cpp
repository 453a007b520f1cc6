/*
 * Builds the platform's parts in order, runs the frame loop through them and takes them down
 * again. The constructor starts the window system, makes the managers and reads the program's
 * folders and names from the settings. SetupDataFolders then settles the data folders, and the
 * registered lambdas lead the framework's callbacks back into this object. In each frame move the
 * queued events reach the game before its update; drawing clears the device and calls the game's
 * render callback.
 */
#include "platform/platformdata.h"

#include <cstdio>
#include <optional>

#include "collada/daefile.h"
#include "core/anim/animatedtexture.h"
#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/files/appfolders.h"
#include "core/models/containerfile.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/script/scriptcode.h"
#include "core/settings/commandline.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/strings/stringtable.h"
#include "core/windows/windowmanager.h"
#include "platform/loaderbinding.h"
#include "system/app/applog.h"
#include "system/os/programpaths.h"
#include "system/os/timer.h"

#ifndef QZ_VERSION_TEXT
#define QZ_VERSION_TEXT ""
#endif

namespace {
// Not an owner: the constructor sets it and the destructor clears it.
TPlatformData* gPlatformData = nullptr;

// An empty folder stays empty, since adding the slash would turn it into the root folder.
TString FolderWithSlash(const TString& folder) {
  if (folder.IsEmpty() || folder.CharAt(-1) == '/') return folder;
  return folder + "/";
}
}  // namespace

TPlatformData* GetPlatformData() { return gPlatformData; }

// mFramework is given the address of mDeviceHooks, so the hooks must stay declared before it in
// the class: they are then constructed first and destroyed last.
TPlatformData::TPlatformData(const TString& commandLine, int showCommand, bool allowMultiple)
    : mCommandLine(commandLine), mShowCommand(showCommand), mFramework(&mDeviceHooks) {
  gPlatformData = this;
  // Set before the window system starts, so that what the app layer logs during Init reaches the
  // game's log too.
  sys::app::SetLogSink([](const std::string& line) { WriteLog(TString(line)); });
  // The window system answers display sizes and keeps the clipboard from here on.
  if (!mFramework.Init()) WriteLog("ERROR: the window system could not be started");
  sys::app::Size screen = mFramework.Window().DesktopSize();
  mScreenWidth = screen.width;
  mScreenHeight = screen.height;

  mWindowManager = std::make_unique<TWindowManager>();
  mAssetManager = std::make_unique<TAssetManager>();
  // Until the first frame has been shown the loader takes only what is waited
  // for, so the first screen's pictures come first and what it does not show
  // loads after it.
  mAssetManager->HoldQueue(true);
  mStringTable = std::make_unique<TStringTable>();
  RegisterTextureAssetKinds();
  RegisterAnimationAssetKinds();
  RegisterSoundAssetKinds();
  RegisterScriptAssetKind();
  RegisterContainerAssetKinds();
  RegisterColladaContainers();
  InstallLoaderContextBinding();

  mProgramFolder = FolderWithSlash(GetConfig("programdir"));
  mExecutablePath = GetConfig("exepath");
  mStartupFolder = GetConfig("startupdir");

  // Construction goes on to its end even when another copy is running; the caller learns of it
  // from IsSecondInstance. A lock that fails for another reason only costs a warning, and the
  // program runs on.
  if (!allowMultiple) {
    using Result = sys::os::InstanceLock::Result;
    std::string program = mExecutablePath.IsEmpty() ? sys::os::ExecutablePath() : std::string(mExecutablePath.View());
    Result result = mInstanceLock.Acquire(program);
    if (result == Result::kAlreadyRunning) mSecondInstance = true;
    if (result == Result::kFailed) WriteLog("Warning: the single-instance lock could not be taken");
  }

  mAssetRoot = mProgramFolder + "assets/";
  platformtimer::SetStart(sys::os::Milliseconds());
  // The program folder is the fallback for all three until SetupDataFolders finds better ones.
  mUserDataFolder = mCommonDataFolder = mDesktopFolder = mProgramFolder;

  mVersion = QZ_VERSION_TEXT;
  mInternalName = GetConfig("internalname", "SkarnetGame");
  mGameName = GetConfig("gamename", "Skarnet Application");

  // The action holds this object's address, so the destructor has to unregister it.
  RegisterConfigAction("viewportscale", [this](const TString& value) { mViewScale = value.ToFloat(); });
}

// The order matters: the windows, waiting events and cursor pictures are let go before the
// framework shuts down, and the string table and asset manager after it. The log sink stays until
// the end so that messages from the shutdown are still written.
TPlatformData::~TPlatformData() {
  UnregisterConfigAction("viewportscale");
  mWindowManager.reset();
  mQueuedEvents.clear();
  mCursorPicture.reset();
  mSystemCursor.reset();
  mFramework.Shutdown();
  mStringTable.reset();
  mAssetManager.reset();
  sys::app::SetLogSink(nullptr);
  if (gPlatformData == this) gPlatformData = nullptr;
}

// From here on CallEventCallback answers false without calling the game, so an event posted
// unqueued makes PostEvent quit the framework.
void TPlatformData::DeleteWindowManager() { mWindowManager.reset(); }

void TPlatformData::SetCallbacks(TGameRenderCallback render, TGameUpdateCallback update, TGameEventCallback event,
                                 TGameShutdownCallback shutdown) {
  mRender = render;
  mUpdate = update;
  mEvent = event;
  mShutdown = shutdown;
}

// Either flag can only be switched on; a later call with false leaves it as it was.
void TPlatformData::SetHosted(bool hosted, bool hostTest) {
  mHosted = mHosted || hosted;
  mHostTest = mHostTest || hostTest;
}

void TPlatformData::SetupDataFolders(const TString& gameName) {
  // Hosted without "-pq=": all three stay the program folder.
  if (!mHosted || HasSwitch(mCommandLine, "-pq=")) {
    // A missing user folder leaves the program folder in place. The common and desktop folders
    // fall back to the user folder, so it has to be settled first.
    if (TString folder = GetSpecialFolder(kFolderAppData, gameName); folder.IsNotEmpty()) mUserDataFolder = folder;
    TString common = GetSpecialFolder(kFolderCommonAppData, gameName);
    mCommonDataFolder = common.IsNotEmpty() ? common : mUserDataFolder;
    TString desktop = GetSpecialFolder(kFolderDesktop, gameName);
    mDesktopFolder = desktop.IsNotEmpty() ? desktop : mUserDataFolder;
  }
  if (HasSwitch(mCommandLine, "-wd=")) {
    TString workingFolder = GetWorkingFolderSwitch(mCommandLine);
    WriteLog("Switching current directory to: %s", workingFolder);
    if (!sys::os::SetCurrentFolder(std::string(workingFolder.View())))
      WriteLog("ERROR: cannot switch to the folder %s", workingFolder);
  }
  // Published last, once the folders above have their final values.
  SetConfig("userdata", mUserDataFolder);
  SetConfig("commondata", mCommonDataFolder);
  SetConfig("workingdir", mAssetRoot);
}

TString TPlatformData::GetSpecialFolder(int folder, const TString& subfolder) const {
  TString path;
  if (folder == kFolderAppData || folder == kFolderCommonAppData) {
    std::optional<TString> publisher;
    // An unset publisher is passed on as no value, which keeps it apart from one that is set but
    // empty.
    if (HasConfig("publisher")) publisher = GetConfig("publisher");
    if (GetAppDataFolder(folder == kFolderCommonAppData, subfolder, publisher, path) != 0) return TString();
  } else if (folder == kFolderDesktop) {
    if (::GetDesktopFolder(path) != 0) return TString();
  }
  return path;
}

void TPlatformData::RegisterFrameworkCallbacks() {
  mFramework.SetDeviceAcceptanceCallback([this](const sys::app::DeviceSettings& s) { return AcceptDevice(s); });
  mFramework.SetDeviceCreatedCallback([this] { return OnDeviceCreated(); });
  mFramework.SetDeviceResetCallback([this] { return OnDeviceReset(); });
  mFramework.SetFrameRenderCallback([this](double, float) { FrameRender(); });
  mFramework.SetDeviceLostCallback([this] { OnDeviceLost(); });
  mFramework.SetDeviceDestroyedCallback([this] { OnDeviceDestroyed(); });
  mFramework.SetMessageCallback([this](const sys::app::Message& m) { return MsgProc(m); });
  mFramework.SetFrameMoveCallback([this](double, float elapsed) { FrameMove(elapsed); });
  mFramework.SetModifySettingsCallback([this](sys::app::DeviceSettings& s) { return ModifyDeviceSettings(s); });
}

int TPlatformData::RunLoop() { return mFramework.Run(); }

// mFramesMoved stops at 2, so the queue is released by one call only: the first move makes it 1,
// the second makes it 2 and releases it, and later moves skip the test's second half.
void TPlatformData::FrameMove(float elapsedSeconds) {
  // The second frame to move: the first has been shown, or was not drawn at
  // all, and the loader takes the rest of its queue.
  if (mFramesMoved < 2 && ++mFramesMoved == 2 && mAssetManager) mAssetManager->HoldQueue(false);
  // Host commands and queued events come before the update, so the game's update runs with both
  // already handled.
  if (mHostLink) mHostLink->Poll();
  DispatchQueuedEvents();
  if (mUpdate) mUpdate(elapsedSeconds);
  if (TSoundManager* sound = GetSoundManager()) sound->Update();
}

void TPlatformData::FrameRender() {
  if (sys::gfx::Device* device = mDeviceHooks.GetDevice()) {
    sys::DeviceError error =
        device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer | sys::gfx::kClearStencil, 0, 1.0f, 0);
    // A failed clear is reported but does not stop the frame: the game's render callback is called
    // all the same, as it is when there is no device.
    if (error != sys::kDeviceOk) {
      if (error == sys::kGfxOutOfVideoMemory)
        if (TPlatform* platform = TPlatform::GetInstance()) platform->OutOfVideoMemory();
      LogDxError(error, "platformdata", 1022);
    }
  }
  if (mRender) mRender();
}

bool TPlatformData::IsWindowActive() { return mFramework.IsActive(); }
