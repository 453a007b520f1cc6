// The hidden-object screen on the cave's visits of a new game (stage 2, the
// word list; stage 88, the silhouettes), from the build's data folder and the
// game's visit script, headless on the offscreen device with the loader
// thread and a stepped clock, compared with the expected pictures after the
// fade-in. The game's generators are seeded so the find lists and the fires
// are the same each run, and the frame is taken at a fixed clock time. The
// comparison is made on a quarter-size copy, as the main menu's is.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/anim/animatedtexture.h"
#include "core/assets/assetmanager.h"
#include "core/assets/loader.h"
#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/files/assetindex.h"
#include "core/files/pathalias.h"
#include "core/particles/luaparticlesystem.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/script/scriptcode.h"
#include "core/script/windowscript.h"
#include "core/settings/settings.h"
#include "core/sound/oggdatasource.h"
#include "core/sound/sound.h"
#include "core/sound/soundmanager.h"
#include "core/strings/stringtable.h"
#include "core/text/fontcache.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/gameassets.h"
#include "game/shell/playerprogress.h"
#include "game/shell/usersettings.h"
#include "platform/dxtexturedata.h"
#include "platform/gfxdevicehooks.h"
#include "platform/loaderbinding.h"
#include "platform/rendererimpl.h"
#include "support/pinlibraries.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/steppedtime.h"
#include "support/tempdir.h"
#include "system/gfx/device.h"
#include "system/gfx/window.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kShrink = 4;
constexpr uint32_t kFrameMs = 16;

class ShotHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager; }
  TAssetManager* GetAssetManager() override { return assets; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return true; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  TStringTable* GetStringTable() override { return strings; }
  void GetDisplayMode(int* width, int* height, bool*, bool*, int*) override {
    if (width) *width = kWidth;
    if (height) *height = kHeight;
  }

  TWindowManager* manager = nullptr;
  TAssetManager* assets = nullptr;
  TStringTable* strings = nullptr;
};

// The game's stack around the screen: device, renderer, loader, the build's
// data folder, the window manager with the window script, sound, settings
// and the game's assets.
class HOScreenShot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }

  void SetUp() override {
    platformtimer::SetStart(time.Now() - 1000);
    InitLog((temp.Path() / "log").c_str());
    sys::app::DeviceSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    hooks.PrepareWindow(settings);
    window = SDL_CreateWindow("hoshot", 0, 0, kWidth, kHeight, sys::gfx::WindowFlags() | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    assets = std::make_unique<TAssetManager>();
    RegisterTextureAssetKinds();
    RegisterAnimationAssetKinds();
    RegisterSoundAssetKinds();
    RegisterScriptAssetKind();
    RegisterOggDataSource();
    InstallLoaderContextBinding();
    assets->UpdateLoader();
    ASSERT_TRUE(hooks.CreateDevice(window, settings));
    PinLoadedLibraries();  // the driver stays loaded, so its memory is not reported as leaked
    device = hooks.GetDevice();
    InstallRendererFactories();
    DestroyRenderer();
    TRenderer* renderer = GetRenderer();
    TRendererImpl* impl = GetRendererImpl();
    ASSERT_NE(impl, nullptr);
    TDxTextureData::ChooseFormats(device);
    impl->SetScreenSize(kWidth, kHeight);
    impl->OnDeviceEvent(2);
    impl->OnDeviceEvent(1);
    impl->OnDeviceEvent(0);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", TString::Format("%d", kWidth));
    renderer->SetOption("height", TString::Format("%d", kHeight));
    renderer->SetOption("fps", "0");
    renderer->SetViewport(TRect(0, 0, kWidth, kHeight));
    renderer->PushClipRect(TRect(0, 0, kWidth, kHeight));

    const std::string user = (temp.Path() / "user").string();
    std::filesystem::create_directories(user);
    SetDataFolders(TString(user), TString(user), TString(user));
    SetConfig("encryptionkey", "testkeysTEST");
    IndexAssetFolder(QZ_BUILD_DATA, ".");

    manager = new TWindowManager;
    host.manager = manager;
    host.assets = assets.get();
    host.strings = &strings;
    platform = std::make_unique<TPlatform>(&host);
    manager->SetRootWindow(new TScreen);
    script = new TWindowScript;
    manager->SetScript(script);
    ASSERT_TRUE(strings.Load("strings.xml"));
    manager->SetScriptFlag(true);
    CreateSoundManager();
    SetFontOptions(kGameFont, true, 0.8f);
    CreateUserSettings();
    CreateGameAssets();
    manager->RegisterWindowType("HOGameWindow", C_HOLogic::Create);
    // The visit script asks the game whether the stage has its tables; the
    // cave's have.
    ASSERT_TRUE(script->DoLuaString(
        "StageHasSceneTable = function() return true end "
        "return function() while true do WaitForMessage() end end"));
    ready = true;
  }

  void TearDown() override {
    if (manager) {
      while (manager->GetModalStack().size() > 1) manager->PopModal();
      manager->FlushDestroyed();
    }
    DeletePlayerProgress();
    DeleteGameAssets();
    DeleteUserSettings();
    if (platform) platform->GetTaskList().Clear();
    if (manager) {
      manager->Teardown();
      delete manager;
    }
    host.manager = nullptr;
    platform.reset();
    DestroySoundManager();
    assets.reset();
    DestroyRenderer();
    hooks.DestroyDevice();
    if (window) SDL_DestroyWindow(window);
    ClearAliases();
    InitLog(nullptr);
  }

  void Frame() {
    time.Advance(kFrameMs);
    manager->Update(float(kFrameMs) / 1000.0f);
    ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer | sys::gfx::kClearStencil, 0xFF000000,
                            1.0f, 0),
              sys::kDeviceOk);
    manager->Draw();
  }
  // Lets the loader finish what it was given, so what is drawn does not
  // hang on the loader thread's pace.
  void DrainLoader() {
    TLoader* loader = assets->GetLoader();
    for (int n = 0; n < 20000 && loader && loader->GetQueuedCount() > 0; ++n) {
      assets->UpdateLoader();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    assets->UpdateLoader();
  }

  // A new game at the stage with seeded generators, its visit opened and
  // played until the fade-in has ended, then a fixed count of frames more.
  void ExpectVisitLooksAsExpected(int stage, const std::string& expected) {
    ASSERT_TRUE(ready);
    platform->GetRandom().Seed(20261216);
    C_PlayerProgress* progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(stage);
    // The visit as played once its start dialog and the tutorial's question
    // are over, with the hint ready as the first visit has it.
    if (progress->IsFirstSceneFirstVisit()) progress->SetHintProcess(40);
    progress->SetStartDialogPending(false);
    ASSERT_TRUE(script->DoLuaString("dofile('scripts/hogame.lua')"));
    C_HOLogic* scene = GetHOLogic();
    ASSERT_NE(scene, nullptr) << ReadWholeFile((temp.Path() / "log").c_str());
    // The fires' generator is seeded afresh when the first fire is made.
    TLuaParticleSystem::GetSharedRandom().Seed(7);
    DrainLoader();
    int frames = 0;
    for (; frames < 400 && scene->GetState() != C_HOLogic::kStatePlaying; ++frames) Frame();
    ASSERT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    // The frame is taken at the same clock time each run, whatever frame
    // the fade-in ended on.
    ASSERT_LT(frames, 300);
    for (; frames < 300; ++frames) Frame();
    ASSERT_TRUE(device->Present() == sys::kDeviceOk);
    const Screenshot shot = Shrink(CaptureBackBuffer(*device, kWidth, kHeight), kShrink);
    // Glyph edges may differ a little between drivers.
    EXPECT_TRUE(MatchesExpected(shot, std::string(QZ_TEST_SOURCE_DIR) + "/expected/" + expected,
                                {16, shot.width * shot.height / 200}));
  }

  SteppedTime time;
  TempDir temp;
  ShotHost host;
  std::unique_ptr<TPlatform> platform;
  std::unique_ptr<TAssetManager> assets;
  TStringTable strings;
  TWindowManager* manager = nullptr;
  TWindowScript* script = nullptr;
  sys::gfx::Device* device = nullptr;
  TGfxDeviceHooks hooks;
  SDL_Window* window = nullptr;
  bool ready = false;
};

TEST_F(HOScreenShot, TheCavesWordVisitLooksAsExpected) { ExpectVisitLooksAsExpected(2, "hocave_words.png"); }

// A new game's first visit: the tutorial accepted, its start dialog over the
// scene, then the tutorial's first step once the dialog is read.
TEST_F(HOScreenShot, TheStartDialogAndTheTutorialsFirstStepOnTheCave) {
  ASSERT_TRUE(ready);
  platform->GetRandom().Seed(20261216);
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(2);
  ASSERT_TRUE(script->DoLuaString("dofile('scripts/hogame.lua')"));
  C_HOLogic* scene = GetHOLogic();
  ASSERT_NE(scene, nullptr);
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  DrainLoader();
  const auto until = [&](auto done) {
    for (int n = 0; n < 400 && !done(); ++n) Frame();
    return done();
  };
  const auto closeTop = [&] {
    manager->DoPopModal(manager->GetTopModal()->GetSerialString());
    Frame();
  };
  ASSERT_TRUE(until([&] { return scene->GetState() == C_HOLogic::kStateTutorialQuestion; }));
  scene->SendGameMessage("showtutorial");
  closeTop();
  ASSERT_TRUE(until([&] { return scene->GetState() == C_HOLogic::kStateDialogOpen; }));
  DrainLoader();
  for (int n = 0; n < 60; ++n) Frame();
  ASSERT_TRUE(device->Present() == sys::kDeviceOk);
  Screenshot shot = Shrink(CaptureBackBuffer(*device, kWidth, kHeight), kShrink);
  EXPECT_TRUE(MatchesExpected(shot, std::string(QZ_TEST_SOURCE_DIR) + "/expected/hocave_startdialog.png",
                              {16, shot.width * shot.height / 200}));

  scene->SendGameMessage("endofingamedialog");
  closeTop();
  ASSERT_TRUE(until([&] { return scene->GetTutorial().stepShown != 0; }));
  DrainLoader();
  for (int n = 0; n < 60; ++n) Frame();
  ASSERT_EQ(scene->GetTutorial().step, 0);
  ASSERT_TRUE(device->Present() == sys::kDeviceOk);
  shot = Shrink(CaptureBackBuffer(*device, kWidth, kHeight), kShrink);
  EXPECT_TRUE(MatchesExpected(shot, std::string(QZ_TEST_SOURCE_DIR) + "/expected/hocave_tutorial0.png",
                              {16, shot.width * shot.height / 200}));
}

TEST_F(HOScreenShot, TheCavesSilhouetteVisitLooksAsExpected) {
  ExpectVisitLooksAsExpected(88, "hocave_shapes.png");
}

}  // namespace
