// The spot-the-difference screen on its four boards: which items become
// differences, what a click finds, the hint, the tester's display, the bot's
// walk to the outcome and a seeded board's picture.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "core/sprites/sprite.h"
#include "core/widgets/text.h"
#include "differencebot.h"
#include "game/content/tables.h"
#include "game/minigames/differencelogic.h"
#include "game/shell/effects/fxsprite.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int32_t kRoomStage = 22;
constexpr int32_t kBoardStages[] = {kRoomStage, 35, 55, 84};
// Ids the room must use as its first seven differences, in this order; the order of the remaining
// eight is not checked.
constexpr int32_t kRoomForcedIds[] = {2, 5, 6, 7, 13, 15, 18};

// Adds half the size to the position and cuts the fractions off, giving a whole pixel that a click
// can use.
TPoint ItemMiddle(const C_Entity& entity) {
  const TVec2 middle = entity.GetPosition() + entity.GetHalfSize();
  return TPoint(static_cast<int32_t>(middle.x), static_cast<int32_t>(middle.y));
}

// Each comparison adds 0 or 1, so only item rows count; backgrounds and other kinds are left out.
int ItemRows(int32_t stage) {
  int items = 0;
  for (int32_t i = 0; i < gStageTable[stage].elementCount; ++i) items += gStageTable[stage].elements[i].kind == kElemItem;
  return items;
}

// Opens a difference stage and drives it through the pointer. The game pointer is looked up anew
// by each Open, so a test that closes the screens must open a stage again before using it.
class DifferenceTest : public MiniGameTest {
 protected:
  C_MG_DifferenceLogic* Open(int32_t stage) {
    OpenStage(stage, "scripts/mg_difference.lua");
    game = FindGame<C_MG_DifferenceLogic>("mg_differencewindow");
    return game;
  }
  C_MG_DifferenceLogic* OpenInPlay(int32_t stage) {
    // A failed Open returns here before ReachPlay can dereference a null game.
    if (!Open(stage) || !ReachPlay(*game)) return nullptr;
    return game;
  }
  PuzzlePointer Pointer() {
    // The three actions are given by position: press, move, release. They capture the fixture, so
    // the pointer must not outlive the test.
    return {[this](const TPoint& at) { stack.Pointer(kEventMouseDown, at); },
            [this](const TPoint& at) { stack.Pointer(kEventMouseMove, at); },
            [this](const TPoint& at) { stack.Pointer(kEventMouseUp, at); }};
  }
  void Click(const TPoint& at) {
    stack.ClickAt(at);
    Frame();
  }
  std::string Label(const char* name) {
    TText* text = dynamic_cast<TText*>(Find(name));
    // A missing text window gives "(none)" and not an empty string, so a check for an empty label
    // cannot pass when the label is absent.
    return text ? text->GetLabel().CStr() : "(none)";
  }

  C_MG_DifferenceLogic* game = nullptr;
};

TEST_F(DifferenceTest, FifteenDifferencesForcedRowsFirstNoIdTwiceOneCopyHiddenTheRestCommon) {
  for (const int32_t stage : kBoardStages) {
    SCOPED_TRACE(stage);
    stack.CloseScreens();
    ASSERT_NE(Open(stage), nullptr);
    const auto& left = game->GetLeftDifferences();
    const auto& right = game->GetRightDifferences();
    ASSERT_EQ(left.size(), 15u);
    ASSERT_EQ(right.size(), 15u);
    EXPECT_EQ(game->GetDifferencesLeft(), 15);
    EXPECT_EQ(Label("stepcounter"), "15");
    if (stage == kRoomStage) {
      for (size_t i = 0; i < std::size(kRoomForcedIds); ++i) EXPECT_EQ(left[i].GetId(), kRoomForcedIds[i]) << i;
    }
    std::set<int32_t> ids;
    for (size_t i = 0; i < left.size(); ++i) {
      // In the stage tables an item's id is also its row index, which is what lets the id look up
      // its row here.
      const SceneElement& row = gStageTable[stage].elements[left[i].GetId()];
      EXPECT_EQ(row.kind, kElemItem) << "never the background";
      EXPECT_TRUE(ids.insert(left[i].GetId()).second) << "id " << left[i].GetId() << " twice";
      EXPECT_EQ(right[i].GetId(), left[i].GetId());
      EXPECT_NE(left[i].IsHidden(), right[i].IsHidden()) << "exactly one copy hidden";
      EXPECT_FALSE(game->IsFound(static_cast<int32_t>(i)));
      // The right copy stands at the table's x and the left copy 388 pixels before it: a row at x
      // 500 gives 500 and 112.
      EXPECT_EQ(right[i].GetPosition().x, static_cast<float>(row.pos.x));
      EXPECT_EQ(left[i].GetPosition().x, static_cast<float>(row.pos.x - 388));
      EXPECT_EQ(left[i].GetPosition().y, right[i].GetPosition().y);
    }
    // Every item row that did not become a difference must appear as common, so the two groups add
    // up to the table's item count.
    EXPECT_EQ(static_cast<int>(game->GetLeftCommon().size()), ItemRows(stage) - 15);
    for (size_t i = 0; i < game->GetLeftCommon().size(); ++i) {
      EXPECT_FALSE(game->GetLeftCommon()[i].IsHidden());
      EXPECT_FALSE(game->GetRightCommon()[i].IsHidden());
      EXPECT_EQ(ids.count(game->GetLeftCommon()[i].GetId()), 0u);
    }
  }
}

TEST_F(DifferenceTest, AClickOnEitherCopyFindsItAgainOrElsewhereCostsNothing) {
  ASSERT_NE(OpenInPlay(35), nullptr);
  const auto& left = game->GetLeftDifferences();
  // Which copy is hidden varies, so the test asks each pair. Together the two clicks cover a find
  // on the hidden copy and one on the visible copy.
  const auto& right = game->GetRightDifferences();
  // Difference 0 where it is missing, difference 1 where it shows.
  const C_PictureEntity& missing = left[0].IsHidden() ? left[0] : right[0];
  const C_PictureEntity& shown = left[1].IsHidden() ? right[1] : left[1];
  Click(ItemMiddle(missing));
  EXPECT_TRUE(game->IsFound(0));
  // Finding a difference reveals the hidden copy, so both pictures then show the item.
  EXPECT_FALSE(left[0].IsHidden());
  EXPECT_FALSE(right[0].IsHidden());
  EXPECT_EQ(game->GetDifferencesLeft(), 14);
  EXPECT_EQ(Label("stepcounter"), "14");
  ASSERT_NE(game->GetFoundEffect(0), nullptr);
  ASSERT_NE(game->GetFoundEffect(1), nullptr);
  Click(ItemMiddle(shown));
  EXPECT_TRUE(game->IsFound(1));
  EXPECT_EQ(game->GetDifferencesLeft(), 13);

  // Found ones, a common item and an empty spot of the picture.
  const std::vector<TPoint> free = {ItemMiddle(left[0]), ItemMiddle(right[0]), ItemMiddle(right[1]),
                                    ItemMiddle(game->GetRightCommon().front()), TPoint(400, 20)};
  for (const TPoint& at : free) {
    Click(at);
    EXPECT_EQ(game->GetDifferencesLeft(), 13) << at.x << ", " << at.y;
  }
  // Starts at 2 because differences 0 and 1 were found above; the five extra clicks must not have
  // found another.
  for (size_t i = 2; i < left.size(); ++i) EXPECT_FALSE(game->IsFound(static_cast<int32_t>(i))) << i;
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
}

TEST_F(DifferenceTest, AHintFollowsFiveSecondsWithoutAFindOnAnUnfoundDifference) {
  ASSERT_NE(OpenInPlay(kRoomStage), nullptr);
  const uint32_t start = game->GetLastHintTime();
  // Runs frames until the hint time changes and returns the gap. If 400 frames pass without a hint
  // the gap is 0, which fails the check for more than 5000.
  const auto hintAfter = [&](uint32_t since) {
    for (int n = 0; n < 400 && game->GetLastHintTime() == since; ++n) Frame();
    return game->GetLastHintTime() - since;
  };
  // The newest effect is the hint's, on the middle of one copy of the difference.
  const auto marks = [&](int32_t index) {
    // New effects are added at the end of the child list, so the last child is the one to examine.
    const TSprite::ChildList& children = game->GetEffectRoot()->GetChildren();
    if (children.IsEmpty()) return false;
    const auto effect = std::dynamic_pointer_cast<TFxSprite>(children.RBegin()->Get());
    if (!effect || effect->GetEffectFile() != kDifferenceHintEffect) return false;
    // Row 2 of the transform holds the translation, compared exactly with the middle of either
    // copy, since the hint may mark the left or the right one.
    const TVec2 at(effect->GetDrawParams().transform(2, 0), effect->GetDrawParams().transform(2, 1));
    for (const auto* copies : {&game->GetLeftDifferences(), &game->GetRightDifferences()}) {
      const C_PictureEntity& copy = (*copies)[static_cast<size_t>(index)];
      const TVec2 middle = copy.GetPosition() + copy.GetHalfSize();
      if (at.x == middle.x && at.y == middle.y) return true;
    }
    return false;
  };
  uint32_t waited = hintAfter(start);
  EXPECT_GT(waited, 5000u);
  // The hint is noticed only on a frame, so up to two frames beyond the five seconds are allowed.
  EXPECT_LE(waited, 5000u + 2 * kFrameMs);
  ASSERT_GE(game->GetLastHintIndex(), 0);
  EXPECT_FALSE(game->IsFound(game->GetLastHintIndex()));
  EXPECT_TRUE(marks(game->GetLastHintIndex()));

  // A find starts the wait again; with one difference left, it is the one marked.
  PuzzlePointer pointer = Pointer();
  // Fourteen finds out of fifteen leave a single candidate, which makes the next hint's index
  // predictable.
  for (int found = 0; found < 14; ++found) {
    ASSERT_TRUE(DifferenceBotStep(*game, pointer));
    Frame();
  }
  ASSERT_EQ(game->GetDifferencesLeft(), 1);
  int32_t last = -1;
  for (int32_t i = 0; i < 15; ++i)
    if (!game->IsFound(i)) last = i;
  const uint32_t found = game->GetLastHintTime();
  waited = hintAfter(found);
  EXPECT_GT(waited, 5000u);
  EXPECT_LE(waited, 5000u + 2 * kFrameMs);
  EXPECT_EQ(game->GetLastHintIndex(), last);
  EXPECT_TRUE(marks(last));
}

TEST_F(DifferenceTest, FewerEligibleRowsThanFifteenGiveFewerDifferencesMoreForcedOnlyTheFirstFifteen) {
  // Builds an item row whose x depends on its id, so different ids never share a position. The
  // code argument separates the forced rows (5000) from the ordinary ones (-1).
  auto item = [](int32_t id, int32_t code) {
    SceneElement row;
    row.id = id;
    row.kind = kElemItem;
    row.code = code;
    row.name = "item";
    row.pos = TPoint(420 + id, 60);
    row.picture = "mg_difference2/mg_compare2_ball";
    return row;
  };
  SceneElement background;
  background.picture = "mg_difference2/mg_compare2_bg";
  SceneElement picture = item(90, -1);
  picture.kind = kElemPicture;

  // Four items, one of them in two rows, among a background and a picture.
  const std::vector<SceneElement> few = {background, item(1, -1), picture, item(2, -1), item(3, -1), item(2, -1),
                                         item(4, -1)};
  // Eighteen items, seventeen of them forced: the first fifteen become differences and only one
  // item is common, so two forced rows end up in neither list.
  std::vector<SceneElement> forced = {background};
  for (int32_t id = 1; id <= 17; ++id) forced.push_back(item(id, 5000));
  forced.push_back(item(18, -1));
  const struct {
    const char* what;
    // The rows are held by reference, so few and forced must outlive the table. An empty ids list
    // means the order depends on the seed and is not checked.
    const std::vector<SceneElement>& rows;
    std::vector<int32_t> ids;  // the differences in order, when fixed
    size_t differences, common;
  } cases[] = {
      {"four eligible", few, {}, 4, 0},
      {"seventeen forced", forced, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Several seeds show that the counts and the unique ids do not hang on one lucky draw.
    for (uint32_t seed : {1u, 2u, 3u}) {
      stack.platform->GetRandom().Seed(seed);
      C_MG_DifferenceLogic board;
      board.BuildFromElements(c.rows.data(), static_cast<int32_t>(c.rows.size()));
      // Asserted, not just expected, because the loop below indexes the list up to this count.
      ASSERT_EQ(board.GetLeftDifferences().size(), c.differences);
      EXPECT_EQ(board.GetLeftCommon().size(), c.common);
      std::set<int32_t> ids;
      for (size_t i = 0; i < c.differences; ++i) {
        const int32_t id = board.GetLeftDifferences()[i].GetId();
        EXPECT_TRUE(ids.insert(id).second) << id;
        EXPECT_TRUE(id >= 1 && id <= 18) << id;
        if (!c.ids.empty()) {
          EXPECT_EQ(id, c.ids[i]);
        }
      }
    }
  }
}

TEST_F(DifferenceTest, TheTesterDisplayFollowsTheTesterSwitch) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  ASSERT_NE(OpenInPlay(kRoomStage), nullptr);
  const C_PictureEntity& item = game->GetRightDifferences()[0];
  const TPoint over = ItemMiddle(item);
  const TRect r = item.GetRect();
  // Draws a frame first so the back buffer shows the current mode, then reads the pixel halfway
  // down the item's left edge. The mask drops the alpha byte before comparing with pure red.
  const auto redAtEdge = [&] {
    Frame();
    const Screenshot shot = CaptureBackBuffer(*stack.device, 800, 600);
    return (shot.At(r.left, (r.top + r.bottom) / 2) & 0xFFFFFF) == 0xFF0000;
  };

  // Without the tester switch the key must leave the mode at 0, with no label text and no outline.
  game->OnKeyDown(C_MG_DifferenceLogic::kOutlineKey, 0);
  EXPECT_EQ(game->GetOutlineMode(), 0);
  stack.Pointer(kEventMouseMove, over);
  Frame();
  EXPECT_EQ(Label("mousepos"), "");
  EXPECT_FALSE(redAtEdge());

  GetUserSettings()->SetTester(true);
  // The key steps through 1, 2 and back to 0. The fourth press leaves mode 1 on, which the outline
  // check below needs.
  const int expected[] = {1, 2, 0, 1};
  for (int mode : expected) {
    game->OnKeyDown(C_MG_DifferenceLogic::kOutlineKey, 0);
    EXPECT_EQ(game->GetOutlineMode(), mode);
  }
  EXPECT_TRUE(redAtEdge()) << "differences outlined in mode 1";
  // Any other key must leave the mode alone.
  game->OnKeyDown('a', 0);
  EXPECT_EQ(game->GetOutlineMode(), 1);
  stack.Pointer(kEventMouseMove, over);
  Frame();
  // Over an item the label gives the position, two spaces and the item's name; over an empty spot,
  // the position alone.
  EXPECT_EQ(Label("mousepos"), std::to_string(over.x) + ", " + std::to_string(over.y) + "  " + item.GetName().CStr());
  stack.Pointer(kEventMouseMove, TPoint(400, 20));
  Frame();
  EXPECT_EQ(Label("mousepos"), "400, 20");
}

TEST_F(DifferenceTest, TheBotFindsAllFifteenToAWinAndTheBoardsTextEndsTheStage) {
  const struct {
    int32_t stage;
    const char* label;
  } boards[] = {{kRoomStage, "mg_succes_comparison1"}, {35, "mg_succes_comparison2"},
                {55, "mg_succes_comparison3"}, {84, "mg_succes_comparison4"}};
  for (const auto& board : boards) {
    SCOPED_TRACE(board.stage);
    stack.CloseScreens();
    // The board before this one ended with kOutcomeMiniGameEnded; kOutcomeNone keeps the check at
    // the end of the loop from resting on that old result.
    progress->FinishStage(kOutcomeNone);
    ASSERT_NE(OpenInPlay(board.stage), nullptr);
    const PuzzlePointer pointer = Pointer();
    int clicks = 0;
    // The bot's false return ends the loop. The limit of 15 stops a bot whose clicks find nothing
    // from running forever.
    while (DifferenceBotStep(*game, pointer)) {
      Frame();
      ASSERT_LE(++clicks, 15) << "every click finds one";
    }
    EXPECT_EQ(clicks, 15);
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
    EXPECT_EQ(game->GetDifferencesLeft(), 0);
    EXPECT_EQ(Label("stepcounter"), "0");
    EXPECT_FALSE(ButtonEnabled("mg_menubutton"));
    // The result dialog comes at tick 250, not at once after the win; 260 frames leave a little
    // room to reach it.
    ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 260));
    EXPECT_EQ(game->GetTickCount(), 250);
    ASSERT_NE(Find("failsuccessdialog"), nullptr);
    EXPECT_EQ(Global("gFailSuccesStringID"), board.label);
    ASSERT_TRUE(ClickWindow("failsuccessok"));
    // The window must stay for more than 40 frames after the button, so an immediate close would
    // fail.
    EXPECT_GT(FramesUntilGone("mg_differencewindow"), 40);
    EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  }
}

TEST_F(DifferenceTest, ASeededBoardInPlayLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  // Seeded before the stage opens, because the differences and their hidden copies are drawn while
  // the board is built.
  stack.platform->GetRandom().Seed(20261217);
  ASSERT_NE(OpenInPlay(kRoomStage), nullptr);
  stack.DrainLoader();
  // Three found, their effects over.
  const PuzzlePointer pointer = Pointer();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(DifferenceBotStep(*game, pointer));
    Frame();
  }
  // Pending loads are finished before the 120 frames run, so the picture does not depend on how
  // fast files arrive.
  stack.DrainLoader();
  Frame(120);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  // Text is checked at full size, before shrinking blurs it.
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  // The second limit is a two-hundredth of the shrunk picture's pixels: 400 by 300 gives 600.
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/difference_room.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
