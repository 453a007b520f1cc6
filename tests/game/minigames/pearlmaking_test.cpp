// The pearl-making screen on its real table and pictures: the parts it lays
// out, the drag with its faces and its bounds, the snap at the place, the
// click plane that holds only loose parts, the win on the last drop with its
// timing, and the bot that makes the jewellery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "game/content/tables.h"
#include "game/minigames/pearlmakinglogic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "minigametesting.h"
#include "pearlmakingbot.h"

namespace {

// Index into gStageTable, and the stage whose unlocking EntryUnlocked asks about.
constexpr int32_t kStage = 91;  // mg_pearlmaking
using Game = C_MG_PearlMakingLogic;

// Every sound the screen plays, in order.
std::vector<std::string> gPlayed;

// Notes each sound name and then hands the call on, so the game behaves as usual. The list is a
// global because the window is made through Create by the window manager, and tests can read it
// without knowing the derived type.
class RecordingGame : public Game {
 public:
  static TWindow* Create() { return new RecordingGame; }
  void PlaySound(const TString& name, bool loop) override {
    gPlayed.emplace_back(name.View());
    Game::PlaySound(name, loop);
  }
};

class PearlmakingTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    // Must come after the base SetUp, which readies the stack, and before Open, whose script
    // builds the window by this type name.
    stack.manager->RegisterWindowType("MG_PearlmakingWindow", RecordingGame::Create);
    // The list outlives a single test, so sounds of the one before would be counted too.
    gPlayed.clear();
  }
  int Played(const char* sound) const { return static_cast<int>(std::count(gPlayed.begin(), gPlayed.end(), sound)); }
  Game* Open() {
    OpenStage(kStage, "scripts/mg_pearlmaking.lua");
    stack.DrainLoader();
    game = FindGame<Game>("mg_pearlmakingwindow");
    return game;
  }
  const C_ButtonEntity& Part(int32_t i) const { return game->GetPieces()[static_cast<size_t>(i)]; }
  // Whole pixels, rounded down: a width of 44 adds 22, and so would 45. Take presses here, so the
  // part's mask must be painted at its middle.
  TPoint Middle(int32_t i) const {
    const C_ButtonEntity& p = Part(i);
    return TPoint(static_cast<int32_t>(p.GetPosition().x) + p.GetPictureWidth() / 2,
                  static_cast<int32_t>(p.GetPosition().y) + p.GetPictureHeight() / 2);
  }
  // The end position is the middle of the place, not its top left corner, so it can be used
  // directly as a pointer target.
  TPoint Place(int32_t i) const {
    return TPoint(static_cast<int32_t>(Part(i).GetEndPosition().x), static_cast<int32_t>(Part(i).GetEndPosition().y));
  }
  // Presses on the part's middle and moves the pointer through the points, without letting go.
  void Take(int32_t i, std::initializer_list<TPoint> points) {
    // Worked out before the press, because the part moves with the pointer afterwards. An empty
    // list of points leaves the part held where it was gripped.
    const TPoint grip = Middle(i);
    stack.Pointer(kEventMouseMove, grip);
    stack.Pointer(kEventMouseDown, grip);
    for (const TPoint& at : points) stack.Pointer(kEventMouseMove, at);
  }
  // The release comes at the same point as the last move, so the face shown just before and the
  // drop are judged from one position.
  void DragTo(int32_t i, const TPoint& at) {
    Take(i, {at});
    stack.Pointer(kEventMouseUp, at);
  }
  // The glows of placed parts, with where they play.
  std::vector<TVec2> Glows() const {
    std::vector<TVec2> at;
    for (const std::shared_ptr<TSprite>& sprite : game->GetEffectRoot()->GetChildren()) {
      // Children that are not effect sprites give a null cast and are passed over; the file name
      // then tells the placing glow from other effects.
      auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite);
      if (fx && fx->GetEffectFile() == kPearlmakingPlaceEffect)
        at.emplace_back(fx->GetDrawParams().transform(2, 0), fx->GetDrawParams().transform(2, 1));
    }
    return at;
  }
  bool EntryUnlocked() const { return StageEntryUnlocked(kStage); }

  Game* game = nullptr;
};

// Checks every part against its table row and its outline, then shows that the same drag is
// ignored before play and that a press is accepted in it.
TEST_F(PearlmakingTest, TheTwentyEightPartsLieWhereTheTableSaysWithTheirPlacesOutlinedAndAreTakenOnlyInPlay) {
  ASSERT_STREQ(gStageTable[kStage].name, "mg_pearlmaking");
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_EQ(game->GetPieces().size(), std::size(gMGElements_pearlmaking));
  for (int32_t i = 0; i < 28; ++i) {
    const SceneElement& row = gMGElements_pearlmaking[i];
    SCOPED_TRACE(row.picture);
    EXPECT_EQ(Part(i).GetPosition(), TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
    EXPECT_EQ(Part(i).GetEndPosition(), TVec2(static_cast<float>(row.endPos.x), static_cast<float>(row.endPos.y)));
    EXPECT_EQ(Part(i).GetId(), row.id);
    EXPECT_FALSE(Part(i).IsDisabled());
    EXPECT_NE(Part(i).GetOverPicture(), nullptr);
    EXPECT_NE(Part(i).GetClickPicture(), nullptr);
    // Click ids count from one, as 0 means that nothing is there: part 0 answers to id 1 and part
    // 27 to id 28.
    EXPECT_TRUE(IsClickIdPainted(i + 1)) << "hit through its mask";
    // Clear of the frame buttons at the bottom.
    EXPECT_LT(static_cast<int32_t>(row.pos.y) + Part(i).GetPictureHeight(), 550);
    // The screen outlines the place the part snaps to.
    const std::string base = std::strrchr(row.picture, '/') + 1;
    // The outline's window is named after the picture file, place_ plus whatever follows the last
    // slash of its path.
    const TWindow* place = Find(("place_" + base).c_str());
    ASSERT_NE(place, nullptr);
    const TRect r = place->GetScreenRect();
    EXPECT_EQ(r.GetWidth(), Part(i).GetPictureWidth());
    EXPECT_EQ(r.GetHeight(), Part(i).GetPictureHeight());
    EXPECT_EQ(TPoint(r.left + r.GetWidth() / 2, r.top + r.GetHeight() / 2), Place(i));
  }
  EXPECT_EQ(game->GetPlacedCount(), 0);
  EXPECT_FALSE(game->AllPiecesPlaced());

  // A full drag onto the right place, so if the board did react early the part would end up
  // disabled and the check below would catch it.
  Take(0, {Place(0)});
  EXPECT_EQ(game->GetHeldPiece(), -1) << "the board does not react before play";
  stack.Pointer(kEventMouseUp, Place(0));
  EXPECT_FALSE(Part(0).IsDisabled());
  ASSERT_TRUE(ReachPlay(*game));
  // Press only, with no move and no release: the part is in hand and shows its over face, being
  // still far from its place.
  Take(0, {});
  EXPECT_EQ(game->GetHeldPiece(), 0);
  EXPECT_EQ(Part(0).GetState(), C_ButtonEntity::kOver);
}

// The limit is a straight distance of 30 pixels, itself excluded. Each case drops another part at
// an offset from its place and checks the face, sounds, glow and resting position.
TEST_F(PearlmakingTest, APartLetGoCloserThanThirtyPixelsSnapsOntoItsPlaceAndShowsItsPressedFaceBefore) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // Gold settings and pearls, whose places lie clear of the drag area's edges.
  const struct {
    int32_t part;
    TPoint offset;
    bool placed;
  } cases[] = {{0, {29, 0}, true},   {1, {30, 0}, false}, {2, {0, -29}, true}, {3, {0, 30}, false},
               {5, {21, 21}, true},  {6, {21, 22}, false}, {7, {-18, 23}, true}, {8, {0, 0}, true},
               {9, {-24, -18}, false}};
  int32_t placed = 0;
  // Offset 21, 21 gives 441 + 441 = 882, under 30 squared = 900, so it snaps; 21, 22 gives 925 and
  // does not. Offset -24, -18 gives 576 + 324 = 900, exactly the limit, and stays loose.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    const TPoint at(Place(c.part).x + c.offset.x, Place(c.part).y + c.offset.y);
    const TVec2 before = Part(c.part).GetPosition();
    const size_t glows = Glows().size();
    gPlayed.clear();
    // Goes through a point 60 pixels to the right first, so the face checked below comes from the
    // last move.
    Take(c.part, {TPoint(at.x + 60, at.y), at});
    EXPECT_EQ(gPlayed, std::vector<std::string>{kPearlmakingTakeSound});
    const int32_t w = Part(c.part).GetPictureWidth(), h = Part(c.part).GetPictureHeight();
    // Halved as floats, so an odd width keeps its half pixel: a width of 45 puts the corner 22.5
    // to the left of the pointer.
    const TVec2 held(static_cast<float>(at.x) - static_cast<float>(w) / 2, static_cast<float>(at.y) - static_cast<float>(h) / 2);
    EXPECT_EQ(Part(c.part).GetPosition(), held) << "centred under the pointer";
    // The clicked face announces that letting go now would place the part; the over face says that
    // it would stay loose.
    EXPECT_EQ(Part(c.part).GetState(), c.placed ? C_ButtonEntity::kClicked : C_ButtonEntity::kOver);
    stack.Pointer(kEventMouseUp, at);
    EXPECT_EQ(game->GetHeldPiece(), -1);
    EXPECT_EQ(Part(c.part).IsDisabled(), c.placed);
    EXPECT_EQ(Part(c.part).GetState(), C_ButtonEntity::kNormal);
    if (c.placed) {
      ++placed;
      // The part snaps with its middle on the end position, so its corner lies half its size up
      // and to the left.
      EXPECT_EQ(Part(c.part).GetPosition(),
                Part(c.part).GetEndPosition() - TVec2(static_cast<float>(w) / 2, static_cast<float>(h) / 2));
      EXPECT_EQ(gPlayed, (std::vector<std::string>{kPearlmakingTakeSound, kPearlmakingPlaceSound}));
      // The loop runs no frames of its own between drops, so the glows of earlier parts are still
      // there and the count grows by one.
      ASSERT_EQ(Glows().size(), glows + 1);
      EXPECT_EQ(Glows().back(), held + Part(c.part).GetHalfSize()) << "the glow plays where it was let go";
    } else {
      EXPECT_EQ(Part(c.part).GetPosition(), held);
      EXPECT_NE(Part(c.part).GetPosition(), before);
      EXPECT_EQ(Glows().size(), glows);
      EXPECT_EQ(gPlayed.size(), 1u);
    }
  }
  EXPECT_EQ(game->GetPlacedCount(), placed);

  // A placed part stays put: pressing on it takes nothing.
  const TVec2 fixed = Part(0).GetPosition();
  // The press lands on the placed part's own middle, so a drag that still worked would move it.
  DragTo(0, TPoint(400, 300));
  EXPECT_EQ(Part(0).GetPosition(), fixed);
  EXPECT_TRUE(Part(0).IsDisabled());
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
}

// Clamping applies to the top left corner of the part, not to the pointer. The second half checks
// when the click plane is repainted.
TEST_F(PearlmakingTest, ADraggedPartStaysInsideTheWorkAreaAndHoveringLightsALoosePart) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  ASSERT_EQ(Part(0).GetPictureWidth(), 44);
  const struct {
    TPoint pointer;
    TVec2 topLeft;
  } moves[] = {{{0, 0}, {40, 65}}, {{799, 599}, {760, 570}}, {{62, 87}, {40, 65}}, {{400, 300}, {378, 278}}};
  Take(0, {});
  // Half of 44 is 22, so the pointer at 400, 300 puts the corner at 378, 278. At 62, 87 it falls
  // exactly on the limit 40, 65; at 0, 0 it would be -22, -22 and is held back to the same corner.
  for (const auto& m : moves) {
    stack.Pointer(kEventMouseMove, m.pointer);
    EXPECT_EQ(Part(0).GetPosition(), m.topLeft) << m.pointer.x << "," << m.pointer.y;
  }
  // This point lies where the part started. During the drag the plane still names it there, though
  // the part is drawn elsewhere.
  EXPECT_EQ(GetClickId(TPoint(184, 97)), 1) << "the plane follows the part only on the drop";
  stack.Pointer(kEventMouseUp, TPoint(400, 300));
  // The drop repaints the plane: the old spot is empty and the new one answers with id 1.
  EXPECT_EQ(GetClickId(TPoint(184, 97)), 0);
  EXPECT_EQ(GetClickId(TPoint(400, 300)), 1);

  // With nothing held, a plain move over the part lights it, and a move to an empty spot turns it
  // back to normal.
  stack.Pointer(kEventMouseMove, TPoint(400, 300));
  EXPECT_EQ(Part(0).GetState(), C_ButtonEntity::kOver);
  stack.Pointer(kEventMouseMove, TPoint(20, 560));
  EXPECT_EQ(Part(0).GetState(), C_ButtonEntity::kNormal);
}

// Placed parts leave the click plane, so they cannot block a loose part lying beneath them.
TEST_F(PearlmakingTest, ALoosePartUnderAPlacedOneCanStillBeTaken) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // The first gold setting left loose where the second pearl belongs, far
  // from its own place, and the pearl placed over it.
  const TPoint pearlPlace = Place(6);
  // Dropped on the wrong place it stays loose, its middle now at the pearl's place.
  DragTo(0, pearlPlace);
  ASSERT_FALSE(Part(0).IsDisabled());
  DragTo(6, pearlPlace);
  ASSERT_TRUE(Part(6).IsDisabled());
  // Id 1 is the setting, part 0; the pearl, part 6, would have answered with 7.
  EXPECT_EQ(GetClickId(pearlPlace), 1) << "the placed pearl is not in the click plane";

  stack.Pointer(kEventMouseMove, pearlPlace);
  EXPECT_EQ(Part(0).GetState(), C_ButtonEntity::kOver);
  DragTo(0, Place(0));
  EXPECT_TRUE(Part(0).IsDisabled()) << "the setting was taken from under the pearl and placed";
  EXPECT_EQ(GetClickId(pearlPlace), 0);
  EXPECT_EQ(GetClickId(Place(0)), 0);
}

// A release that the help swallows must not leave two parts in hand or one that cannot be let go.
TEST_F(PearlmakingTest, APartStillInHandAfterTheHelpIsTheOnlyOneHeldAndTheNextReleaseDropsIt) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  Take(0, {TPoint(400, 300)});
  ASSERT_EQ(game->GetHeldPiece(), 0);
  // The help opens over the board and takes the release.
  game->SendGameMessage("startofhelp");
  // The game does not act on this release, so part 0 is still held when play returns.
  stack.Pointer(kEventMouseUp, TPoint(400, 300));
  game->SendGameMessage("endofhelp");
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 3));
  ASSERT_EQ(game->GetHeldPiece(), 0);
  // The press falls on part 6, but as a part is already held, that one goes on following the
  // pointer.
  Take(6, {TPoint(500, 300)});
  EXPECT_FALSE(Part(6).IsSelected()) << "a second part is not taken";
  EXPECT_EQ(game->GetHeldPiece(), 0);
  stack.Pointer(kEventMouseUp, TPoint(500, 300));
  EXPECT_EQ(game->GetHeldPiece(), -1);
  // Dropped at the last pointer position less half its size: 500 - 22 = 478 and 300 - 22 = 278.
  EXPECT_EQ(Part(0).GetPosition(), TVec2(478, 278));
}

// Winning happens on the release itself; the result dialog and the unlocking of the stage entry
// wait for the delay that follows.
TEST_F(PearlmakingTest, TheDropThatPlacesTheLastPartWinsAndTheResultFollows250UpdatesLater) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // In reverse order: parts may go in any order.
  for (int32_t i = 27; i >= 1; --i) DragTo(i, Place(i));
  ASSERT_EQ(game->GetPlacedCount(), 27);
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  Take(0, {Place(0)});
  // The last part already hovers on its place, so these frames show that being there is not enough
  // without the release.
  Frame(3);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay) << "nothing ends while the part is held";
  stack.Pointer(kEventMouseUp, Place(0));
  EXPECT_TRUE(game->AllPiecesPlaced());
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  EXPECT_EQ(Played("000"), 1) << "the celebration plays on the drop";

  std::vector<int> celebrations;
  // Covers updates 1 to 249, all of which must stay in the won state; the single frame after the
  // loop is number 250.
  for (int n = 1; n < 250; ++n) {
    const int before = Played("000");
    Frame();
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << n;
    // Notes the update at which the count rose. The sound from the drop itself came earlier and is
    // not in the list.
    if (Played("000") > before) celebrations.push_back(n);
  }
  EXPECT_EQ(celebrations, (std::vector<int>{115, 230})) << "and again after 115 and 230 updates";
  EXPECT_FALSE(EntryUnlocked());
  EXPECT_EQ(Find("failsuccessdialog"), nullptr);
  Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateResultDialog) << "250 updates after the win";
  EXPECT_TRUE(EntryUnlocked());
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_succes_pearlmaking");
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_pearlmakingwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

// Runs the whole screen by pointer alone, one bot step and one frame at a time, through to the
// outcome.
TEST_F(PearlmakingTest, TheBotMakesTheJewelleryThroughThePointerToTheOutcome) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  int steps = 0;
  // The limit of 60 ends the loop if the bot keeps reporting drags that place nothing; 28 are
  // needed.
  while (steps < 60 && PearlmakingBotStep(*game, pointer)) {
    ++steps;
    Frame();
  }
  EXPECT_EQ(steps, 28) << "one drag per part";
  EXPECT_TRUE(game->AllPiecesPlaced());
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_FALSE(PearlmakingBotStep(*game, pointer)) << "nothing to do once won";
  // 300 frames leave room beyond the 250 updates between win and dialog.
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 300));
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_pearlmakingwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

}  // namespace
