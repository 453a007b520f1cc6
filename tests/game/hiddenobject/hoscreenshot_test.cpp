// The hidden-object screen on the cave's visits of a new game (stage 2, the
// word list; stage 88, the silhouettes), from the build's data folder and the
// game's visit script, headless on the offscreen device with the loader
// thread and a stepped clock, compared with the expected pictures after the
// fade-in. The game's generators are seeded so the find lists and the fires
// are the same each run, and the frame is taken at a fixed clock time. The
// comparison is made on a quarter-size copy, as the main menu's is. A close-up
// is shown over the cave's word visit with rows of the test's own added to
// its table, as the cave has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/particles/luaparticlesystem.h"
#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/tables.h"
#include "game/hiddenobject/eyewindow.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progresstesting.h"
#include "game/shell/progress/playerprogress.h"
#include "support/gamestack.h"
#include "support/joined.h"
#include "support/picturewords.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kShrink = 4;
constexpr uint32_t kFrameMs = 16;

class HOScreenShot : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.drawEvery = 1;  // drawn as the game draws: its effects run from their first draw
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    // The visit script asks the game whether the stage has its tables; the
    // cave's have.
  }
  void TearDown() override { stack.Stop(); }

  void Frame() { ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000)); }

  // A new game at the stage with seeded generators, its visit opened and
  // played until the fade-in has ended, then a fixed count of frames more;
  // the whole frame.
  void PlayVisitUntilShot(int stage, Screenshot& shot) {
    stack.platform->GetRandom().Seed(20261216);
    C_PlayerProgress* progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(stage);
    // The visit as played once its start dialog and the tutorial's question
    // are over, with the hint ready as the first visit has it.
    if (progress->IsFirstSceneFirstVisit()) progress->SetHintProcess(40);
    progress->SetStartDialogPending(false);
    ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/hogame.lua')"));
    C_HOLogic* scene = GetHOLogic();
    ASSERT_NE(scene, nullptr) << stack.ReadLog();
    // The fires' generator is seeded afresh when the first fire is made.
    TLuaParticleSystem::GetSharedRandom().Seed(7);
    stack.DrainLoader();
    int frames = 0;
    for (; frames < 400 && scene->GetState() != C_HOLogic::kStatePlaying; ++frames) Frame();
    ASSERT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    // The frame is taken at the same clock time each run, whatever frame
    // the fade-in ended on.
    ASSERT_LT(frames, 300);
    for (; frames < 300; ++frames) Frame();
    ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
    shot = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  }
  // The words on the shown objects' badges, where the scene draws them.
  std::vector<PictureWord> BadgeWords() {
    PictureWords pictures;
    std::string error;
    EXPECT_TRUE(pictures.Load(error)) << error;
    std::vector<PictureWord> words;
    for (const C_PictureEntity& item : GetHOLogic()->GetItemEntities()) {
      if (item.IsHidden() || item.GetAlpha() < 0.5f) continue;
      const TVec2& at = item.GetPosition();
      if (auto word = pictures.At(item.GetPicturePath().CStr(), static_cast<int>(at.x), static_cast<int>(at.y)))
        words.push_back(*word);
    }
    return words;
  }
  // words: the objects show their words (a word visit; a silhouette visit's show none).
  void ExpectVisitLooksAsExpected(int stage, const std::string& expected, bool words) {
    Screenshot frame;
    ASSERT_NO_FATAL_FAILURE(PlayVisitUntilShot(stage, frame));
    EXPECT_TRUE(TextsRead(frame, *stack.manager->GetRoot())) << "the find list and the strip's counts";
    if (words) {
      EXPECT_TRUE(PictureWordsRead(frame, BadgeWords())) << "the objects' words on their badges";
    }
    const Screenshot shot = Shrink(frame, kShrink);
    // Glyph edges may differ a little between drivers.
    EXPECT_TRUE(MatchesExpected(shot, Joined({QZ_TEST_SOURCE_DIR "/expected/", expected}),
                                {16, shot.width * shot.height / 200}));
  }

  GameStack stack;
};

TEST_F(HOScreenShot, TheCavesWordVisitLooksAsExpected) { ExpectVisitLooksAsExpected(2, "hocave_words.png", true); }

// A new game's first visit: the tutorial accepted, its start dialog over the
// scene, then the tutorial's first step once the dialog is read.
TEST_F(HOScreenShot, TheStartDialogAndTheTutorialsFirstStepOnTheCave) {
  stack.platform->GetRandom().Seed(20261216);
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(2);
  ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/hogame.lua')"));
  C_HOLogic* scene = GetHOLogic();
  ASSERT_NE(scene, nullptr) << stack.ReadLog();
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  stack.DrainLoader();
  const auto until = [&](auto done) {
    for (int n = 0; n < 400 && !done(); ++n) Frame();
    return done();
  };
  const auto closeTop = [&] {
    stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
    Frame();
  };
  ASSERT_TRUE(until([&] { return scene->GetState() == C_HOLogic::kStateTutorialQuestion; }));
  scene->SendGameMessage("showtutorial");
  closeTop();
  ASSERT_TRUE(until([&] { return scene->GetState() == C_HOLogic::kStateDialogOpen; }));
  stack.DrainLoader();
  for (int n = 0; n < 60; ++n) Frame();
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  Screenshot shot = Shrink(full, kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/hocave_startdialog.png",
                              {16, shot.width * shot.height / 200}));

  scene->SendGameMessage("endofingamedialog");
  closeTop();
  ASSERT_TRUE(until([&] { return scene->GetTutorial().stepShown != 0; }));
  stack.DrainLoader();
  for (int n = 0; n < 60; ++n) Frame();
  ASSERT_EQ(scene->GetTutorial().step, 0);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot frame = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  EXPECT_TRUE(TextsRead(frame, *stack.manager->GetRoot())) << "the tutorial's panel";
  shot = Shrink(frame, kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/hocave_tutorial0.png",
                              {16, shot.width * shot.height / 200}));

  // The panel at full size: the guide at its left end, the text in the
  // screens' own letters, centred in the rest of the panel.
  const TPoint at = gTutorialHints[0].pos;
  const Screenshot panel = Crop(frame, at.x, at.y, 600, 130);
  EXPECT_TRUE(MatchesExpected(panel, QZ_TEST_SOURCE_DIR "/expected/hocave_tutorialpanel.png",
                              {16, panel.width * panel.height / 200}));
  // Inside the rounded rim, where nothing of the scene shows.
  constexpr int kRim = 10;
  int textLeft = panel.width, textRight = -1, guideRight = -1;
  for (int y = kRim; y < panel.height - kRim; ++y)
    for (int x = kRim; x < panel.width - kRim; ++x) {
      const uint32_t p = panel.At(x, y);
      const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      if (r > 220 && g > 220 && b > 220) {
        textLeft = std::min(textLeft, x);
        textRight = std::max(textRight, x);
      } else if (std::abs(r - 128) < 12 && std::abs(g - 140) < 12 && std::abs(b - 184) < 12) {
        guideRight = std::max(guideRight, x);
      }
    }
  ASSERT_GT(textRight, textLeft) << "the text is drawn";
  EXPECT_GT(guideRight, 40) << "the guide is drawn at the left end";
  EXPECT_LT(guideRight, textLeft) << "beside the text";
  const int before = textLeft - guideRight, after = panel.width - 1 - textRight;
  EXPECT_LE(std::abs(before - after), 12) << "the text is centred between the guide and the panel's end: " << before
                                          << " and " << after << " pixels free";
}

TEST_F(HOScreenShot, TheCavesSilhouetteVisitLooksAsExpected) {
  ExpectVisitLooksAsExpected(88, "hocave_shapes.png", false);
}

// The strip's right-hand corner at full size: the bag and the hint, each on
// its own picture, and below them the map and menu buttons on pictures of
// their own under their words. The fire left of it is left out.
TEST_F(HOScreenShot, TheStripsCornerShowsTheBagHintMapAndMenuApart) {
  Screenshot frame;
  ASSERT_NO_FATAL_FAILURE(PlayVisitUntilShot(2, frame));
  const Screenshot shot = Crop(frame, 632, 500, 168, 100);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/hocave_stripcorner.png",
                              {16, shot.width * shot.height / 200}));
}

// A close-up that reveals an item (the 17001 kind): its hotspot, its window
// picture and its item, over the cave's rows. The player clicks the hotspot;
// the window and the item in it are drawn over the scene.
TEST_F(HOScreenShot, ACloseUpOverTheCave) {
  stack.manager->RegisterWindowType("EyeWindowW", C_EyeWindow::Create);
  const StageRecord& cave = gStageTable[2];
  std::vector<SceneElement> rows(cave.elements, cave.elements + cave.elementCount);
  const int32_t first = static_cast<int32_t>(rows.size());
  SceneElement hotspot = Row(first, kElemHotspotState, "hs_closeup", 9000);
  hotspot.group = 17001;
  hotspot.picture = "ho_maiacave/ho_maiacave_bell";
  hotspot.pos = TPoint(40, 40);
  SceneElement window = Row(first + 1, kElemPicture, "closeup_window");
  window.group = 17001;
  window.picture = "menu_dialog/dialog_bg";
  window.pos = TPoint(180, 150);
  SceneElement item = Row(first + 2, kElemItem, "closeup_orb", -1, false);
  item.group = 17001;
  item.picture = "ho_hephaistos_b/ho_hephaistos_b_inv_orb1_big";
  item.pos = TPoint(328, 204);
  rows.insert(rows.end(), {hotspot, window, item});
  TestStages stages;
  stages.SetElements(2, rows);

  stack.platform->GetRandom().Seed(20261216);
  C_PlayerProgress* progress = CreatePlayerProgress(stages.data());
  progress->SetCurrentStageIndex(2);
  progress->SetHintProcess(40);
  progress->SetStartDialogPending(false);
  ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/hogame.lua')"));
  C_HOLogic* scene = GetHOLogic();
  ASSERT_NE(scene, nullptr) << stack.ReadLog();
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  stack.DrainLoader();
  int frames = 0;
  for (; frames < 400 && scene->GetState() != C_HOLogic::kStatePlaying; ++frames) Frame();
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  ASSERT_LT(frames, 300);
  for (; frames < 300; ++frames) Frame();

  // The bell's body, below the letter on its top edge and clear of the rows
  // beside it.
  stack.ClickAt(TPoint(70, 72));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateCloseUpOpen) << stack.ReadLog();
  ASSERT_EQ(progress->GetCloseUpCode(), 17001);
  ASSERT_NE(stack.root->FindChild("eyewindowitem", -1), nullptr);
  stack.DrainLoader();
  for (int n = 0; n < 60; ++n) Frame();
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  // The window with the scene around it; the fires at the edges are left
  // out, as their particles may differ between runs of the whole suite.
  const Screenshot shot = Shrink(Crop(CaptureBackBuffer(*stack.device, kWidth, kHeight), 120, 100, 560, 340), kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/hocave_closeup.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
