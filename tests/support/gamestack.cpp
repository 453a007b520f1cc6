/*
 * Brings up a window, device, renderer, asset manager, window manager and script step by step,
 * then plays them by hand: a frame steps the clock and updates the windows, and input events go
 * straight to the window manager. Start has to succeed before frames, drawing or input, which use
 * the manager and device without a null check. Stop takes down whatever a full or partial Start
 * has built.
 */
#include "support/gamestack.h"

#include <chrono>
#include <thread>

#include "core/anim/animatedtexture.h"
#include "core/assets/assetmanager.h"
#include "core/assets/loader.h"
#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/files/assetindex.h"
#include "core/files/pathalias.h"
#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/script/scriptcode.h"
#include "core/script/windowscript.h"
#include "core/settings/settings.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/text/fontcache.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "platform/dxtexturedata.h"
#include "platform/loaderbinding.h"
#include "platform/rendererimpl.h"
#include "support/pinlibraries.h"
#include "support/readfile.h"
#include "system/gfx/device.h"
#include "system/gfx/window.h"

GameStack::GameStack() = default;

GameStack::~GameStack() { Stop(); }

// Returns false so that Start can note the reason and leave in one statement.
bool GameStack::Fail(const std::string& why) {
  mError = why;
  return false;
}

bool GameStack::Start(const GameStackOptions& options) {
  mDrawEvery = options.drawEvery;
  if (mStarted) return Fail("the stack is already started");
  // Set before anything is built: Stop does nothing while this is false, so a start that fails
  // halfway can still be torn down.
  mStarted = true;
  const int width = options.width, height = options.height;
  platformtimer::SetStart(time.Now() - 1000);
  InitLog((mTemp.Path() / "log").c_str());
  // Left initialised: SDL counts the calls, and the process ends it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("SDL video: ") + SDL_GetError());
  sys::app::DeviceSettings settings;
  settings.width = width;
  settings.height = height;
  mHooks.PrepareWindow(settings);
  mWindow = SDL_CreateWindow("gamestack", 0, 0, width, height, sys::gfx::WindowFlags() | SDL_WINDOW_HIDDEN);
  if (!mWindow) return Fail(std::string("no window: ") + SDL_GetError());
  assets = std::make_unique<TAssetManager>();
  RegisterTextureAssetKinds();
  RegisterAnimationAssetKinds();
  RegisterSoundAssetKinds();
  RegisterScriptAssetKind();
  RegisterOggDataSource();
  // Installed before the device is made, so that the loader thread gets the device's loader
  // context.
  InstallLoaderContextBinding();
  assets->UpdateLoader();
  if (!mHooks.CreateDevice(mWindow, settings)) return Fail("no graphics device");
  if (options.pinDriver) PinLoadedLibraries();
  device = mHooks.GetDevice();
  InstallRendererFactories();
  // Drops a renderer left from earlier, so that the calls below do not hand back one made before
  // these factories were installed.
  DestroyRenderer();
  TRenderer* renderer = GetRenderer();
  TRendererImpl* impl = GetRendererImpl();
  if (!renderer || !impl) return Fail("no renderer");
  TDxTextureData::ChooseFormats(device);
  impl->SetScreenSize(width, height);
  impl->OnDeviceEvent(2);
  impl->OnDeviceEvent(1);
  impl->OnDeviceEvent(0);
  renderer->SetOption("initcache", "1");
  renderer->SetOption("width", TString::Format("%d", width));
  renderer->SetOption("height", TString::Format("%d", height));
  renderer->SetOption("fps", "0");
  renderer->SetViewport(TRect(0, 0, width, height));
  renderer->PushClipRect(TRect(0, 0, width, height));

  const std::string user = options.userFolder.empty() ? (mTemp.Path() / "user").string() : options.userFolder;
  // Taking the error code keeps a failure from throwing; the result is not looked at.
  std::error_code ignored;
  std::filesystem::create_directories(user, ignored);
  SetDataFolders(TString(user), TString(user), TString(user));
  SetConfig("encryptionkey", TString(options.encryptionKey));
  IndexAssetFolder(TString(options.dataFolder), ".");

  manager = new TWindowManager;
  // The platform is made over this host, so the host's answers are filled in first.
  mHost.manager = manager;
  mHost.assets = assets.get();
  mHost.strings = &strings;
  mHost.width = width;
  mHost.height = height;
  platform = std::make_unique<TPlatform>(&mHost);
  root = new TScreen;
  manager->SetRootWindow(root);
  script = new TWindowScript;
  manager->SetScript(script);
  if (!strings.Load("strings.xml")) return Fail("no strings.xml in " + options.dataFolder);
  manager->SetScriptFlag(true);
  mSound.emplace();
  CreateSoundManager();
  SetFontOptions(kGameFont, true, 0.8f);
  CreateUserSettings();
  CreateGameAssets();
  manager->RegisterWindowType("HOGameWindow", options.sceneFactory ? options.sceneFactory : C_HOLogic::Create);
  // The game's start script: waits for messages and runs commands.
  if (!script->DoLuaString("return function() while true do WaitForMessage() end end"))
    return Fail("the start script did not run");
  // Set at the very end, so after a failed start IsReady stays false although Stop still has work
  // to do.
  mReady = true;
  return true;
}

// The flags are cleared first, so a second call returns at once. Each pointer is checked because
// Start may have failed before making it.
void GameStack::Stop() {
  if (!mStarted) return;
  mStarted = mReady = false;
  if (manager) CloseScreens();
  DeletePlayerProgress();
  DeleteGameAssets();
  DeleteUserSettings();
  if (platform) platform->GetTaskList().Clear();
  if (manager) {
    manager->Teardown();
    delete manager;
    // The root window and the script were handed to the manager, so their pointers are cleared
    // with it and not deleted here.
    manager = nullptr;
    root = nullptr;
    script = nullptr;
  }
  mHost.manager = nullptr;
  platform.reset();
  DestroySoundManager();
  mSound.reset();
  // The assets go while the renderer and device still stand, and the window outlives the device
  // made on it.
  assets.reset();
  mHost.assets = nullptr;
  DestroyRenderer();
  mHooks.DestroyDevice();
  device = nullptr;
  if (mWindow) SDL_DestroyWindow(mWindow);
  mWindow = nullptr;
  ClearAliases();
  InitLog(nullptr);
}

// The clock moves before the sound and the windows, so both see the new time. The manager takes
// seconds: 16 ms becomes 0.016.
bool GameStack::Frame(uint32_t ms, uint32_t clearColour) {
  time.Advance(ms);
  if (mSound) mSound->Step();
  manager->Update(float(ms) / 1000.0f);
  ++mFrames;
  // With mDrawEvery 3, frames 1 and 2 give true undrawn and frame 3 calls Draw. Testing for zero
  // or less first avoids a division by zero.
  const bool drawn = mDrawEvery <= 0 || mFrames % static_cast<uint64_t>(mDrawEvery) != 0 || Draw(clearColour);
  if (afterFrame) afterFrame();
  return drawn;
}

bool GameStack::Draw(uint32_t clearColour) {
  const bool cleared = device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer | sys::gfx::kClearStencil,
                                     clearColour, 1.0f, 0) == sys::kDeviceOk;
  // The windows are drawn even after a failed clear; the answer tells of the clear alone.
  manager->Draw();
  return cleared;
}

void GameStack::Pointer(int kind, const TPoint& at) {
  TPlatformEvent event;
  event.kind = kind;
  event.x = at.x;
  event.y = at.y;
  manager->HandleEvent(event);
  // Handled at once, so the caller sees the event's effect without running a frame.
  manager->ProcessMessages();
}

void GameStack::MouseButton(int32_t code, const TPoint& at) {
  TPlatformEvent event;
  event.kind = kEventMouseButton;
  event.code = code;
  event.x = at.x;
  event.y = at.y;
  manager->HandleEvent(event);
  manager->ProcessMessages();
}

void GameStack::ClickAt(const TPoint& at) {
  // Each event's messages are handled before the next event, and the clock does not move between
  // them.
  for (int kind : {kEventMouseMove, kEventMouseDown, kEventMouseUp}) Pointer(kind, at);
}

// Gives up silently after 20000 rounds, at least 20 seconds of sleeping, so a stuck job cannot
// hang the caller for good.
void GameStack::DrainLoader() {
  TLoader* loader = assets->GetLoader();
  for (int n = 0; n < 20000 && loader; ++n) {
    // An empty queue may still have a job in hand, which a slow machine
    // finishes only frames later: the hold waits for it.
    if (loader->GetQueuedCount() == 0) {
      loader->Hold();
      // Counted again under the hold, as work may have been queued since the first look. The
      // release comes before the break, so the loader is never left held.
      const bool idle = loader->GetQueuedCount() == 0;
      loader->Release();
      if (idle) break;
    }
    assets->UpdateLoader();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Run once more for what was finished after the last round's update.
  assets->UpdateLoader();
}

void GameStack::CloseScreens() {
  while (manager->GetModalStack().size() > 1) manager->PopModal();
  manager->FlushDestroyed();
}

// The log folder holds the log file.
std::string GameStack::ReadLog() const { return ReadWholeFile((mTemp.Path() / "log" / "logfile.txt").string()); }
