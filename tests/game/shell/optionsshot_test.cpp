// The options dialog on the offscreen device, from its screen script on the
// pictures the game ships (the build's generated stand-ins): compared with
// the expected picture, and read back where the sliders' rails and the check
// boxes are drawn.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/files/pathalias.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/script/windowscript.h"
#include "core/settings/settings.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/slider.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/shell/progress/usersettings.h"
#include "support/devicekit.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "support/steppedtime.h"

namespace {

// Brings up the options dialog by running its Lua script in a window manager, then judges it by
// the pixels it draws. The fixture copies the scripts into its data folder, aliases the pictures
// and the font, and gives the platform its window manager through this small host. The tests
// change the dialog by mouse events or widget calls, take a shot before and after, and let
// Difference tell which rectangle changed. A shot draws a new frame first, so a change made just
// before it is in the picture.
class OptionsHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return windows; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return true; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  TWindowManager* windows = nullptr;
};

// The expected picture is compared at this reduced size, so changing the factor needs a new
// expected picture too.
constexpr int kShrink = 2;

// The pixels where two shots differ by more than a glyph edge would.
struct Changed {
  int count = 0;
  // Starts inside out, so the first differing pixel sets all four edges. With a count of 0 the box
  // means nothing, which is why the tests assert the count before they read it.
  TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

// Walks the size of the first shot, so the second must be at least as large.
Changed Difference(const Screenshot& a, const Screenshot& b) {
  Changed changed;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.At(x, y), q = b.At(x, y);
      int most = 0;
      // Takes the largest difference of the three low bytes and leaves out the top one. The casts
      // to int keep 0x10 - 0x20 at -16, where unsigned numbers would wrap.
      for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
      if (most <= 24) continue;
      ++changed.count;
      // Right and bottom lie one past the pixel: a lone change at (5, 7) gives the box 5, 7, 6, 8,
      // so right minus left is the width.
      changed.box = TRect(std::min(changed.box.left, x), std::min(changed.box.top, y),
                          std::max(changed.box.right, x + 1), std::max(changed.box.bottom, y + 1));
    }
  return changed;
}

class OptionsShot : public DeviceTest {
 protected:
  OptionsShot() {
    screenWidth = 800;
    screenHeight = 600;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    DestroyFontCache();
    DestroyMiniVecDraw();
    platform = std::make_unique<TPlatform>(&host);
    // The host answers null for the window manager until this line, so it has to run before
    // anything asks the platform's host for one.
    host.windows = windows = new TWindowManager;
    windows->SetRootWindow(new TScreen);
    script = new TWindowScript;
    windows->SetScript(script);
    windows->SetScriptFlag(true);  // labels as the game shows them
    CalibrateMiniVecDraw();
    SetConfig("encryptionkey", "testkeysTEST");
    for (const auto& entry : std::filesystem::directory_iterator(QZ_DATA_SCRIPTS))
      Data("scripts/" + entry.path().filename().string(), ReadWholeFile(entry.path().c_str()));
    const std::filesystem::path content(QZ_CONTENT_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(content / "graphics/menu_options"))
      SetAlias(TString("graphics/menu_options/" + entry.path().filename().string()), TString(entry.path().c_str()));
    SetAlias("fonts/default.mvec", TString((content / "fonts/default.mvec").c_str()));
    settings = CreateUserSettings();
    settings->CreateNewUser("Ann");
    RegisterGameWindowTypes();
    // The loop after DoModal keeps the script waiting for messages once the dialog has closed,
    // instead of running off its end.
    ASSERT_TRUE(script->DoLuaString("return function() DoModal('scripts/options.lua') while true do WaitForMessage() end end"));
    Frames(3);
    ASSERT_NE(Find("options"), nullptr);
  }
  void TearDown() override {
    // Tasks go first and the window manager next, while the platform still exists; the platform
    // goes only after the settings, aliases and fonts.
    platform->GetTaskList().Clear();
    windows->Teardown();
    delete windows;
    DeleteUserSettings();
    ClearAliases();
    DestroyMiniVecDraw();
    DestroyFontCache();
    platform.reset();
    DeviceTest::TearDown();
  }
  void Data(const std::string& name, const std::string& bytes) {
    Write(name, bytes);
    SetAlias(TString(name), TString(Path(name)));
  }
  // Each frame moves the stepped clock on by 16 ms and updates before it draws. A failed assertion
  // here leaves this helper, not the test that called it.
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      time.Advance(16);
      windows->Update(0);
      ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF000000, 1.0f, 0), sys::kDeviceOk);
      windows->Draw();
    }
  }
  Screenshot Shot() {
    Frames(1);
    return CaptureBackBuffer(*device, screenWidth, screenHeight);
  }
  void Mouse(int kind, int x, int y) {
    TPlatformEvent event{};
    event.kind = kind;
    event.x = x;
    event.y = y;
    windows->HandleEvent(event);
    // Handles what the event queued at once, so a test can read a button's state without drawing a
    // frame.
    windows->ProcessMessages();
  }
  TWindow* Find(const char* name) { return windows->GetRoot()->FindChild(name, -1); }

  SteppedTime time;
  OptionsHost host;
  std::unique_ptr<TPlatform> platform;
  TWindowManager* windows = nullptr;
  TWindowScript* script = nullptr;
  C_UserSettings* settings = nullptr;
};

TEST_F(OptionsShot, TheDialogLooksAsExpected) {
  const Screenshot full = Shot();
  EXPECT_TRUE(TextsRead(full, *windows->GetRoot())) << "the title, the captions and the OK";
  // Glyph edges may differ a little between drivers.
  const Screenshot shot = Shrink(full, kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/options.png",
                              {16, shot.width * shot.height / 200}));
}

TEST_F(OptionsShot, EachRailIsDrawnAlongItsSlider) {
  for (const char* name : {"sfxlevelslider", "musiclevelslider"}) {
    SCOPED_TRACE(name);
    auto* slider = static_cast<TSlider*>(Find(name));
    const Screenshot with = Shot();
    // The second shot differs by the rail alone. The first slider stays without rails in the
    // second round, but it is missing from both shots there and so adds nothing to the difference.
    slider->SetRails(nullptr, nullptr, nullptr);
    const Screenshot without = Shot();
    // What the rail drew: a band as long as the slider, thin, in its row.
    const TRect row = slider->GetScreenRect();
    const Changed rail = Difference(with, without);
    ASSERT_GT(rail.count, 0);
    // A slider 200 pixels wide needs a rail of at least 180.
    EXPECT_GE(rail.box.right - rail.box.left, (row.right - row.left) * 9 / 10);
    EXPECT_LE(rail.box.bottom - rail.box.top, 10);
    EXPECT_GE(rail.box.left, row.left);
    EXPECT_LE(rail.box.right, row.right);
    EXPECT_GE(rail.box.top, row.top);
    EXPECT_LE(rail.box.bottom, row.bottom);
  }
}

TEST_F(OptionsShot, AClickedBoxChangesOnlyItsOwnPicture) {
  // Each box, clicked with the pointer left over it, switches its picture
  // and nothing beside it; a second click brings the first picture back.
  for (const char* name : {"mutebox", "customcursor"}) {
    SCOPED_TRACE(name);
    auto* box = static_cast<TButton*>(Find(name));
    const TRect face = box->FindChild("image0", 1)->GetScreenRect();
    const int x = (face.left + face.right) / 2, y = (face.top + face.bottom) / 2;
    const Screenshot before = Shot();
    const bool wasOn = box->GetToggleState();
    Mouse(kEventMouseMove, x, y);
    Mouse(kEventMouseDown, x, y);
    Mouse(kEventMouseUp, x, y);
    ASSERT_NE(box->GetToggleState(), wasOn);
    // The pointer still rests on the box here, so a hover effect drawn outside the picture would
    // fail the checks below as well.
    const Changed changed = Difference(before, Shot());
    ASSERT_GT(changed.count, 0);
    EXPECT_GE(changed.box.left, face.left);
    EXPECT_GE(changed.box.top, face.top);
    EXPECT_LE(changed.box.right, face.right);
    EXPECT_LE(changed.box.bottom, face.bottom);
    Mouse(kEventMouseDown, x, y);
    Mouse(kEventMouseUp, x, y);
    // The first shot was taken with the pointer off the box, so it has to leave again before the
    // two can match to the pixel threshold.
    Mouse(kEventMouseMove, 790, 590);
    EXPECT_EQ(Difference(before, Shot()).count, 0);
  }
}

}  // namespace
