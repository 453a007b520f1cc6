// The one- and two-answer dialogs on the build's data folder, headless: their
// titles ("Skipped" after a puzzle's skip, "Delete player") stand out from
// the dialog's backdrop, and their body texts read on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "support/gamestack.h"
#include "support/screenshot.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Relative luminance of an sRGB colour.
double Luminance(uint32_t argb) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = ((argb >> (16 - 8 * k)) & 255) / 255.0;
    sum += weights[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// The contrast of the text in a box against the box's commonest colour, as
// the ratio (lighter + 0.05) / (darker + 0.05) with its most distant pixel.
double TextContrast(const Screenshot& shot, int left, int top, int right, int bottom) {
  std::map<uint32_t, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ++counts[shot.At(x, y) | 0xFF000000u];
  const uint32_t backdrop =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const double ground = Luminance(backdrop);
  double best = 1;
  for (const auto& [colour, count] : counts) {
    const double l = Luminance(colour);
    best = std::max(best, (std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05));
  }
  return best;
}

class DialogShot : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.drawEvery = 1;  // drawn as the game draws: its effects run from their first draw
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
  }
  void TearDown() override { stack.Stop(); }

  // The dialog just pushed, drawn once its pictures are in and it has faded in.
  Screenshot Settle() {
    stack.DrainLoader();
    for (int n = 0; n < 10; ++n) EXPECT_TRUE(stack.Frame(16, 0xFF000000));
    EXPECT_TRUE(stack.device->Present() == sys::kDeviceOk);
    return CaptureBackBuffer(*stack.device, kWidth, kHeight);
  }

  GameStack stack;
};

TEST_F(DialogShot, TheTitlesReadOnTheDialogsBackdrop) {
  const struct {
    const char* script;
    const char* title;
    const char* body;
    int answerLeft;  // where the first answer's label lies across
  } cases[] = {{"scripts/ok.lua", "mcg_skip_title", "mcg_skip_body", 330},
               {"scripts/yesno.lua", "deletetitle", "deleteconfirm", 230}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // As DisplayDialog opens it, without waiting for the answer.
    ASSERT_TRUE(stack.script->DoLuaString(std::string("gDialogTable = { '") + c.script + "', title = '" + c.title +
                                          "', body = '" + c.body + "' }; PushModal('" + c.script + "'); ReadFile('" +
                                          c.script + "')"))
        << stack.ReadLog();
    const Screenshot shot = Settle();
    // The dialog lies at (180, 180); its title over (20, 10, 400, 40), its
    // body below, its answers from y 150, 48 high.
    const double title = TextContrast(shot, 200, 190, 600, 230);
    const double body = TextContrast(shot, 200, 235, 600, 320);
    EXPECT_GE(title, 3.0) << "the title stands out";
    EXPECT_GE(body, 4.5) << "the body reads";
    EXPECT_GE(TextContrast(shot, c.answerLeft, 338, c.answerLeft + 140, 370), 3.0) << "the answer's label reads";
    stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  }
}

// The dialogs over a visit: their text and their answers' labels.
TEST_F(DialogShot, TheVisitsDialogsReadOnTheirBackdrop) {
  const struct {
    const char* script;
    const char* globals;
    int answerLeft;  // where the first answer's label lies across
  } cases[] = {{"scripts/ingamedialog.lua", "gIngameDialogStringID = 'tutorial_question'; gIngameDialogHead = '';", 330},
               {"scripts/hotspotdialog.lua", "gIngameDialogStringID = 'tutorial_question'; gIngameDialogHead = '';", 330},
               {"scripts/windialog.lua", "gWinDialogStringID = 'tutorial_question'; gWinDialogHead = '';", 330},
               {"scripts/tutorialverify.lua", "", 230}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(stack.script->DoLuaString(std::string(c.globals) + " PushModal('" + c.script + "'); ReadFile('" +
                                          c.script + "')"))
        << stack.ReadLog();
    const Screenshot shot = Settle();
    // The dialog lies at (180, 150): its text over (20, 20, 420, 150), its
    // answers from y 160, 48 high.
    EXPECT_GE(TextContrast(shot, 200, 170, 600, 300), 4.5) << "the text reads";
    EXPECT_GE(TextContrast(shot, c.answerLeft, 318, c.answerLeft + 140, 350), 3.0) << "the answer's label reads";
    stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  }
}

}  // namespace
