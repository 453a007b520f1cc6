// Text and widgets on the offscreen device: the span calibration, glyphs
// lighting exactly their pixels, the statistics overlay's text, text drawn
// into a texture, and a whole screen compared with its expected picture.
#include "core/base/clock.h"
#include "core/image/imagecodecs.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/settings/settings.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/text/statsoverlay.h"
#include "core/text/textlayout.h"
#include "core/widgets/button.h"
#include "core/widgets/slider.h"
#include "core/widgets/text.h"
#include "core/widgets/textedit.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "support/devicekit.h"
#include "support/screenshot.h"
#include "support/steppedtime.h"
#include "../text/testfont.h"

namespace {

// The least a platform needs from its host here: a window manager, and the answer that the window
// and the device are ready. Quit does nothing, so the test process keeps running.
class ScreenHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return true; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  // Not owned. It starts as null because the platform is created before the window manager, and
  // the test sets it once the manager exists.
  TWindowManager* manager = nullptr;
};

class ScreenTest : public DeviceTest {
 protected:
  // The size is set in the constructor so that it is in place before DeviceTest::SetUp runs.
  ScreenTest() {
    screenWidth = 320;
    screenHeight = 240;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    // The font cache and the glyph drawer are shared by the whole process. Dropping them makes
    // each test start without glyphs or calibration from an earlier one.
    DestroyFontCache();
    DestroyMiniVecDraw();
  }
  void TearDown() override {
    // Released before the base class tears down, while the device they were used with is still
    // there.
    DestroyMiniVecDraw();
    DestroyFontCache();
    DeviceTest::TearDown();
  }
  std::vector<uint32_t> BackBuffer() {
    std::vector<uint32_t> pixels(size_t(screenWidth) * size_t(screenHeight));
    // The last argument is the row length in pixels, so pixel (x, y) is at y * screenWidth + x in
    // the result.
    EXPECT_EQ(device->ReadBackBuffer(0, 0, screenWidth, screenHeight, pixels.data(), screenWidth), sys::kDeviceOk);
    return pixels;
  }
  // A picture of one colour with a lighter border, saved for the texture loader.
  TString Picture(const std::string& name, int w, int h, uint32_t fill, uint32_t border) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        pixels[size_t(y * w + x)] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? border : fill;
    // Saved where the engine writes, then put in the game's data: a screen
    // shows pictures of the data only.
    const TString saved = TString(("user:" + name).c_str());
    EXPECT_TRUE(SavePng(saved, 1.0f, uint32_t(w), uint32_t(h), size_t(w) * 4,
                        reinterpret_cast<const uint8_t*>(pixels.data())));
    // The returned name is the asset's, which the styles use, not the "user:" name it was saved
    // under.
    return PutAsset(name, ReadAll(saved));
  }
};

TEST_F(ScreenTest, CalibrationMakesAGlyphLightExactlyItsPixels) {
  // The setting is on just around the calibration, which then logs its passes for the checks
  // below.
  SetConfig("debugtextcalibration", "1");
  CalibrateMiniVecDraw();
  SetConfig("debugtextcalibration", "0");
  TQzMiniVecDraw* drawer = FindMiniVecDraw();
  ASSERT_NE(drawer, nullptr);
  EXPECT_TRUE(LogHas("TEXT CALIBRATION pass 1"));
  EXPECT_TRUE(LogHas("TEXT CALIBRATION SUCCESS"));
  EXPECT_FALSE(LogHas("ERROR"));
  // A box of 3 x 2 pixels, aligned to pixels, in opaque white.
  auto box = Outline().Fill(1).Box(0, 0, 12, 8).End().bytes;
  Frame([&] {
    drawer->SetPenColor(1, TColor(1, 1, 1, 1), 1.0f);
    // Resets the drawer to default settings, so that nothing but the pen and the outline affects
    // the pixels.
    drawer->Settings() = TGlyphSettings();
    drawer->Begin(10, 10);
    // The outline's unit is a quarter of a pixel: 12 x 8 units give the box of 3 x 2 pixels, drawn
    // from the point (10, 10) given to Begin.
    drawer->DrawGlyph({box.data(), box.size()}, 0, 0);
    drawer->End();
  });
  std::vector<uint32_t> pixels = BackBuffer();
  // Looks two pixels beyond the box on every side, so a glyph that bleeds into a neighbour or sits
  // one pixel off fails. Alpha is masked out because only the colour matters here.
  for (int y = 8; y < 14; ++y)
    for (int x = 8; x < 15; ++x) {
      const bool inside = x >= 10 && x < 13 && y >= 10 && y < 12;
      EXPECT_EQ(pixels[size_t(y * screenWidth + x)] & 0xFFFFFF, inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

TEST_F(ScreenTest, TheStatisticsOverlayShowsItsText) {
  InstallStatsOverlayText();
  CalibrateMiniVecDraw();
  // Switched on for one frame and off again below, so the overlay is gone before the pixels are
  // examined.
  renderer->ToggleStats();
  // The grey background tells the overlay's black box apart from pixels it did not cover.
  Frame([] {}, 0xFF808080);
  renderer->ToggleStats();
  std::vector<uint32_t> pixels = BackBuffer();
  int red = 0, grey = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 320; ++x) {
      TColor32 c(pixels[size_t(y * screenWidth + x)]);
      // Counts clearly red pixels; faint glyph edges that are mostly black do not qualify.
      if (c.GetRed() > 128 && c.GetGreen() < 64) ++red;
      if (c.GetRed() == 0x80 && c.GetGreen() == 0x80) ++grey;
    }
  EXPECT_GT(red, 100);    // the text, in red
  EXPECT_EQ(grey, 0);     // on the black box
  EXPECT_EQ(TColor32(pixels[size_t(100 * screenWidth + 10)]).GetRed(), 0x80);  // outside the box
  EXPECT_NE(std::string(renderer->GetStatsText().View()).find("<tab pos='75'>"), std::string::npos);
}

TEST_F(ScreenTest, TextDrawsIntoATexture) {
  std::shared_ptr<TTexture> target = TTexture::Create(64, 32, true, 4);
  ASSERT_NE(target, nullptr);
  TTextLayout layout("#HI", 64, 32, 0, kDefaultFontName, 24, TColor(1, 0, 0, 1));
  // Passing a texture sends the drawing there instead of to the back buffer, which is why the
  // pixels are read from the texture below.
  layout.Draw(TVec2(2, 2), 32, 1.0f, 1.0f, target);
  uint32_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(target->Lock(&pixels, &pitch, kLockReadOnly));
  int lit = 0;
  // The pitch counts pixels here and may differ from the width, so rows are stepped by pitch. Each
  // comparison adds 0 or 1 to the count.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) lit += TColor32(pixels[size_t(y * pitch + x)]).GetRed() > 128;
  target->Unlock();
  // A low bound: it proves that glyphs arrived without depending on their exact shapes.
  EXPECT_GT(lit, 40);
}

// A screen with texts, a button, a text field and a slider, compared with
// the expected picture within a small tolerance.
TEST_F(ScreenTest, AScreenOfWidgetsLooksAsExpected) {
  // Replaces real time, so that the picture does not depend on how fast the test runs.
  SteppedTime time;
  ScreenHost host;
  TPlatform platform(&host);
  auto* manager = new TWindowManager;
  host.manager = manager;
  manager->SetRootWindow(new TScreen);
  // Calibrated before any text is drawn, so the glyphs land on the same pixels as in the expected
  // picture.
  CalibrateMiniVecDraw();

  auto* screen = new TModalWindow;
  manager->PushModal(screen);
  // Init comes after the window has its parent, and PostChildrenInit follows at once, so this
  // suits windows that get no children in between.
  auto make = [&](TWindow* parent, TWindow* w, const TMapWindowStyle& style) {
    parent->AddChild(w, true);
    w->Init(style);
    w->PostChildrenInit(style);
    return w;
  };
  const TStyleValue white = TStyleValue::List({1.0, 1.0, 1.0, 1.0});
  make(screen, new TText,
       {{"x", 10}, {"y", 6}, {"w", 300}, {"h", 30}, {"flags", 1},
        {"font", TStyleValue::List({"__DEFAULT", 18, white})},
        {"label", "<font color='ffd040'><b>Velmorrow</b></font> <i>text</i> test"}});
  make(screen, new TText,
       {{"x", 10}, {"y", 38}, {"w", 300}, {"h", 60}, {"font", TStyleValue::List({"__DEFAULT", 14, white})},
        {"label", "A paragraph in the default font that wraps at its blanks, with <u>underlined</u> and "
                  "<font color='ff6060'>coloured</font> words."}});
  const TString normal = Picture("normal.png", 120, 36, 0xFF2050A0, 0xFF80B0FF);
  const TString pressed = Picture("pressed.png", 120, 36, 0xFF103060, 0xFF80B0FF);
  const TString hover = Picture("hover.png", 120, 36, 0xFF3070C0, 0xFFFFFFFF);
  // The order is that of the button's layers: normal, pressed, hover.
  TStyleValue graphics = TStyleValue::List({normal, pressed, hover});
  auto* button = new TButton;
  // Not made with the helper, because the label has to be a child of the button before
  // PostChildrenInit runs.
  screen->AddChild(button, true);
  TMapWindowStyle buttonStyle{{"name", "ok"}, {"x", 20}, {"y", 110}, {"graphics", graphics}};
  button->Init(buttonStyle);
  // The label has the size of the button pictures, 120 x 36. The button's own style gives no size.
  make(button, new TText,
       {{"name", "label"}, {"w", 120}, {"h", 36}, {"flags", 1 | 4}, {"font", TStyleValue::List({"__DEFAULT", 20, white})},
        {"label", "OK"}});
  button->PostChildrenInit(buttonStyle);
  auto* field = static_cast<TTextEdit*>(make(
      screen, new TTextEdit,
      {{"name", "field"}, {"x", 160}, {"y", 112}, {"w", 140}, {"h", 30}, {"length", 12},
       {"font", TStyleValue::List({"__DEFAULT", 20, TStyleValue::List({0.6, 1.0, 0.6, 1.0})})}, {"label", "Hello"}}));
  make(screen, new TSlider,
       {{"name", "volume"}, {"x", 20}, {"y", 180}, {"w", 280}, {"h", 16}, {"value", 0.3},
        {"railtop", Picture("railtop.png", 12, 6, 0xFF606060, 0xFF909090)},
        {"railmid", Picture("railmid.png", 12, 1, 0xFF404040, 0xFF707070)},
        {"railbot", Picture("railbot.png", 12, 6, 0xFF606060, 0xFF909090)},
        {"sliderimage", Picture("thumb.png", 16, 16, 0xFFE0C040, 0xFFFFFFFF)}});
  manager->SetFocus(field);
  // Fixes the field's clock at 500 and refreshes it, so that whatever the focused field shows by
  // time is the same in each run.
  field->GetClock()->SetTime(500);
  field->Refresh();

  ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, 0xFF202030, 1.0f, 0), sys::kDeviceOk);
  // Drawn straight after the clear, so nothing from earlier frames shows. The limit of screenWidth
  // * screenHeight / 200 used below is 384 pixels, half a percent of the screen.
  manager->Draw();
  // A few pixels of glyph edges may differ between drivers.
  EXPECT_TRUE(MatchesExpected(CaptureBackBuffer(*device, screenWidth, screenHeight),
                              QZ_TEST_SOURCE_DIR "/expected/widgets.png",
                              {24, screenWidth * screenHeight / 200}));

  // The windows are torn down and the manager deleted by hand while the platform and the host,
  // which are locals, still exist.
  manager->Teardown();
  delete manager;
}

}  // namespace
