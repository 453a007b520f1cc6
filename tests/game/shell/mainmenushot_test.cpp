// The main menu on the offscreen device, from its screen script with small
// stand-in pictures, compared with the expected picture within a tolerance.
// The comparison is made on a quarter-size copy (each pixel the mean of 4 x 4),
// which keeps the expected file small.
#include <filesystem>

#include "core/files/pathalias.h"
#include "core/image/imagefixtures.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/script/windowscript.h"
#include "core/settings/settings.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/widgets/image.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/shell/screens/mainmenu.h"
#include "game/shell/progress/usersettings.h"
#include "support/devicekit.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "support/steppedtime.h"

namespace {

class MenuHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return true; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  TWindowManager* manager = nullptr;
};

constexpr int kShrink = 4;

class MainMenuShot : public DeviceTest {
 protected:
  MainMenuShot() {
    screenWidth = 800;
    screenHeight = 600;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    DestroyFontCache();
    DestroyMiniVecDraw();
  }
  void TearDown() override {
    DestroyMiniVecDraw();
    DestroyFontCache();
    DeviceTest::TearDown();
  }
  // A data file of the game under its own name.
  void Data(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    SetAlias(TString(name), TString(Path(name)));
  }
  // A plain picture: a colour with a light border, or bands.
  void Picture(const std::string& name, uint32_t w, uint32_t h, uint32_t fill, bool bands = false) {
    Data(name + ".png", RgbaPng(w, h, [=](uint32_t x, uint32_t y) {
           if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return Argb(255, 240, 240, 240);
           return bands && (y / 8) % 2 ? fill ^ 0x00303030u : fill;
         }));
  }
};

TEST_F(MainMenuShot, TheMenuLooksAsExpected) {
  SteppedTime time;
  MenuHost host;
  TPlatform platform(&host);
  auto* manager = new TWindowManager;
  host.manager = manager;
  manager->SetRootWindow(new TScreen);
  auto* script = new TWindowScript;
  manager->SetScript(script);
  manager->SetScriptFlag(true);  // labels as the game shows them, with its string table
  CalibrateMiniVecDraw();
  SetConfig("encryptionkey", "testkeysTEST");

  for (const auto& entry : std::filesystem::directory_iterator(QZ_DATA_SCRIPTS))
    Data("scripts/" + entry.path().filename().string(), ReadWholeFile(entry.path().c_str()));
  Picture("graphics/menu_main/menu_background", 800, 600, Argb(255, 40, 70, 120), true);
  Picture("graphics/menu_main/sun", 160, 160, Argb(255, 250, 200, 60));
  Picture("graphics/menu_main/wave", 420, 60, Argb(255, 30, 110, 170), true);
  Picture("graphics/menu_main/fadebg", 800, 600, Argb(255, 0, 0, 0));
  for (const char* button : {"play", "options", "profile", "help", "quit"})
    Picture(std::string("graphics/menu_main/button_") + button, 200, 50, Argb(255, 120, 60, 30));

  C_UserSettings* settings = CreateUserSettings();
  settings->CreateNewUser("Ann");
  RegisterGameWindowTypes();
  ASSERT_TRUE(script->DoLuaString("return function() dofile('scripts/mainmenu.lua') while true do WaitForMessage() end end"));
  auto* menu = static_cast<TMainMenu*>(manager->GetRoot()->FindChild("mainmenuwindow", -1));
  ASSERT_NE(menu, nullptr);
  // The fade in, frame by frame, then 60 more frames of decoration.
  for (int frame = 0; frame < 110; ++frame) {
    time.Advance(16);
    manager->Update(0);
    ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF000000, 1.0f, 0), sys::kDeviceOk);
    manager->Draw();
  }
  ASSERT_EQ(menu->GetState(), TMainMenu::kStateIdle);
  // Glyph edges may differ a little between drivers.
  const Screenshot full = CaptureBackBuffer(*device, screenWidth, screenHeight);
  EXPECT_TRUE(TextsRead(full, *manager->GetRoot())) << "the buttons' labels";
  const Screenshot shot = Shrink(full, kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/mainmenu.png",
                              {16, shot.width * shot.height / 200}));

  platform.GetTaskList().Clear();
  manager->Teardown();
  delete manager;
  DeleteUserSettings();
  ClearAliases();
}

}  // namespace
