// The cut-scene timeline on the shipped tables, stepped like the screen's
// 16 ms animation task, with a view that records what it is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/tables.h"
#include "game/shell/screens/cutsceneplayer.h"

namespace {

class RecordingView : public C_CutSceneView {
 public:
  void SetText(const TString& text) override {
    this->text = std::string(text.View());
    calls.push_back("text " + this->text);
  }
  void RaiseTextBox() override {}
  void ShowPortrait(const TString& name) override {
    portraits.push_back(std::string(name.View()));
    calls.push_back("portrait " + portraits.back());
  }
  void HidePortraits() override {
    portraits.clear();
    calls.push_back("hide portraits");
  }
  void EndComic() override { ++ended; }
  std::string text;
  std::vector<std::string> portraits;
  std::vector<std::string> calls;
  int ended = 0;
};

// A player on one comic, stepped and drawn every 16 ms from time 1000.
struct Comic {
  explicit Comic(const char* stage) : player(view) {
    player.SelectComic(stage);
    player.Start(now);
  }
  // Steps until the shot's clock reads ms, the shot changed or the comic ended.
  void RunTo(uint32_t ms) {
    const int32_t shot = player.GetShotOrdinal();
    while (!view.ended && shot == player.GetShotOrdinal() && now - player.GetShotStart() < ms) Step();
  }
  void Step() {
    now += 16;
    player.RunEvents(now);
    player.Step(now);
  }
  const CutScenePanel* Panel(int row) const {
    for (const CutScenePanel& panel : player.GetPanels())
      if (panel.eventIndex == row) return &panel;
    return nullptr;
  }
  RecordingView view;
  C_CutScenePlayer player;
  uint32_t now = 1000;
};

TEST(CutScenePlayer, MoveSpeedsPerSixteenMillisecondFrame) {
  const struct {
    uint32_t moveMs;
    TPoint from, to;
    float speedX, speedY;
  } cases[] = {
      {0, {5, 5}, {100, 200}, 0, 0},
      {8700, {-107, 0}, {0, 0}, 107.0f / 543, 0},
      {1000, {0, 0}, {-5, 62}, -5.0f / 62, 1},
      {16, {0, 0}, {10, -10}, 10, -10},
      // Shorter than one frame: one frame, never a division by zero.
      {1, {0, 0}, {8, 4}, 8, 4},
      {15, {3, 0}, {-3, 0}, -6, 0},
  };
  for (const auto& c : cases) {
    PanelMove move{c.from, c.to, c.moveMs};
    C_CutScenePlayer::InitPanelMove(move);
    EXPECT_FLOAT_EQ(move.speedX, c.speedX) << c.moveMs;
    EXPECT_FLOAT_EQ(move.speedY, c.speedY) << c.moveMs;
  }
}

TEST(CutScenePlayer, MovePanelStopsOnTheTargetPerAxis) {
  const struct {
    TVec2 position;
    float speedX, speedY;
    TVec2 target, stopped;
    float speedXAfter, speedYAfter;
  } cases[] = {
      {{95, 10}, 5, 0, {100, 0}, {100, 10}, 0, 0},      // the next step reaches it
      {{94, 10}, 5, 0, {100, 0}, {94, 10}, 5, 0},       // not yet
      {{10, 3}, -5, -4, {6, 0}, {6, 0}, 0, 0},          // both axes, moving up and left
      {{10, 10}, 0, 0, {0, 0}, {10, 10}, 0, 0},         // still: nothing
  };
  for (const auto& c : cases) {
    C_PictureEntity e;
    e.SetPosition(c.position).SetSpeedX(c.speedX).SetSpeedY(c.speedY);
    C_CutScenePlayer::MovePanel(e, c.target.x, c.target.y);
    EXPECT_EQ(e.GetPosition(), c.stopped);
    EXPECT_EQ(e.GetSpeedX(), c.speedXAfter);
    EXPECT_EQ(e.GetSpeedY(), c.speedYAfter);
  }
}

TEST(CutScenePlayer, ComicChosenByStageName) {
  RecordingView view;
  C_CutScenePlayer player(view);
  player.SelectComic("cs_003");
  EXPECT_EQ(player.GetComicIndex(), 2);
  player.SelectComic("cs_010");
  EXPECT_EQ(player.GetComicIndex(), 2);
  player.SelectComic("CS_001");
  EXPECT_EQ(player.GetComicIndex(), 2);
  player.SelectComic("cs_009");
  EXPECT_EQ(player.GetComicIndex(), 8);
}

TEST(CutScenePlayer, TheFirstComicPlaysItsThreeShotsToItsStop) {
  Comic comic("cs_001");
  EXPECT_EQ(comic.player.GetPanels().size(), 14u);  // 13 events and the table's closing slot
  comic.RunTo(200);
  EXPECT_EQ(comic.view.text, "cs_01_a_1_narrator");
  EXPECT_TRUE(comic.view.portraits.empty());
  EXPECT_TRUE(comic.Panel(6)->picture.IsHidden());  // starts at 3000
  comic.RunTo(3000);
  EXPECT_FALSE(comic.Panel(6)->picture.IsHidden());
  comic.RunTo(8800);
  EXPECT_EQ(comic.view.text, "");
  comic.RunTo(9000);
  EXPECT_EQ(comic.view.text, "cs_01_b_1_thetis");
  EXPECT_EQ(comic.view.portraits, (std::vector<std::string>{"gui_head_thetis_sad"}));
  // The background slid 107 pixels over 8700 ms and stopped on its end point.
  EXPECT_EQ(comic.Panel(0)->picture.GetPosition(), TVec2(0, 0));
  EXPECT_EQ(comic.Panel(0)->picture.GetSpeedX(), 0);
  // The end of the shot at 17600 comes before the line's end: the next shot
  // starts with its own clock, no text and no portrait.
  comic.RunTo(17584);  // one step before it
  EXPECT_EQ(comic.player.GetShotOrdinal(), 0);
  comic.Step();
  EXPECT_EQ(comic.player.GetShotOrdinal(), 1);
  EXPECT_EQ(comic.view.text, "");
  EXPECT_TRUE(comic.view.portraits.empty());
  EXPECT_EQ(comic.player.GetPanels().front().eventIndex, 13);
  comic.RunTo(26000);
  EXPECT_EQ(comic.player.GetShotOrdinal(), 2);
  EXPECT_LE(comic.now - comic.player.GetShotStart(), 16u);
  comic.RunTo(5000);
  EXPECT_EQ(comic.view.text, "cs_01_c_1_hermes");
  comic.RunTo(5984);
  EXPECT_EQ(comic.view.ended, 0);
  EXPECT_EQ(comic.view.text, "");
  comic.RunTo(6000);
  EXPECT_EQ(comic.view.ended, 1);
}

TEST(CutScenePlayer, FlaggedPicturesSlideAtThePreviousPicturesSpeed) {
  Comic comic("cs_006");
  const CutScenePanel* base = comic.Panel(143);
  const CutScenePanel* part = comic.Panel(144);
  const CutScenePanel* base2 = comic.Panel(145);
  const CutScenePanel* part2 = comic.Panel(146);
  ASSERT_TRUE(base && part && base2 && part2);
  EXPECT_FLOAT_EQ(part->picture.GetSpeedX(), 590.0f / 1250);
  EXPECT_FLOAT_EQ(part2->picture.GetSpeedX(), 1235.0f / 1250);
  // The flagged parts stop on their own end points, the second before its
  // base reaches x = 0.
  bool secondStoppedFirst = false;
  while (comic.now - comic.player.GetShotStart() < 21000 && !comic.view.ended) {
    comic.Step();
    if (part2->picture.GetSpeedX() == 0 && base2->picture.GetSpeedX() != 0) secondStoppedFirst = true;
  }
  EXPECT_TRUE(secondStoppedFirst);
  EXPECT_EQ(part->picture.GetPosition().x, 366);
  EXPECT_EQ(part2->picture.GetPosition().x, 800);
  EXPECT_EQ(base->picture.GetPosition().x, 0);
  EXPECT_EQ(base2->picture.GetPosition().x, 0);
}

TEST(CutScenePlayer, ALineThatEndsBeforeItStartsIsClearedAtTheNextStep) {
  Comic comic("cs_004");
  comic.RunTo(24200);
  EXPECT_EQ(comic.view.text, "cs_04_a_3_maia");
  comic.Step();
  EXPECT_EQ(comic.view.text, "");
  EXPECT_EQ(comic.view.portraits, (std::vector<std::string>{"gui_head_maia_sad"}));
}

TEST(CutScenePlayer, ClicksPastTheLastShotEndTheComic) {
  Comic comic("cs_002");  // one shot
  comic.player.NextShot(comic.now);
  EXPECT_TRUE(comic.player.GetPanels().empty());
  EXPECT_EQ(comic.view.ended, 1);
  // Shot 3's pictures after its stop never show.
  Comic again("cs_002");
  again.RunTo(41100);
  EXPECT_EQ(again.view.ended, 1);
  EXPECT_TRUE(again.Panel(41)->picture.IsHidden());
  EXPECT_FALSE(again.Panel(40)->picture.IsHidden());
}

}  // namespace
