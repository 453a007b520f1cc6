// The fishing-net screen on its real table and pictures: the tangle it
// starts from, drags through the click plane, the win on a drop only, its
// timing, the rope strips, and the bot that untangles the net.
#include <gtest/gtest.h>

#include <string>

#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "core/script/script.h"
#include "fishingnetbot.h"
#include "game/content/tables.h"
#include "game/minigames/fishingnetlogic.h"
#include "game/shell/entities/clickplanes.h"
#include "minigametesting.h"
#include "support/joined.h"

namespace {

constexpr int32_t kStage = 58;  // mg_fishingnet
using Game = C_MG_FishingnetLogic;

class FishingnetTest : public MiniGameTest {
 protected:
  // Call it again to reopen the screen after it has closed: game is replaced by the new window, or
  // by null if none opened. The loader is drained first, so the pictures are in before a test
  // looks at them.
  Game* Open() {
    OpenStage(kStage, "scripts/mg_fishingnet.lua");
    stack.DrainLoader();
    game = FindGame<Game>("mg_fishingnetwindow");
    return game;
  }
  // Adds 16 to the top-left corner on both axes, so a knot at (160, 105) is gripped at (176, 121).
  // DragTo adds the same 16 to its target, which is why the corner lands exactly on the point
  // asked for.
  static TPoint Middle(const C_Entity& knot) {
    return TPoint(static_cast<int32_t>(knot.GetPosition().x) + 16, static_cast<int32_t>(knot.GetPosition().y) + 16);
  }
  // Presses on the knot's middle and moves its middle to the points, without letting go.
  void Take(int32_t knot, std::initializer_list<TPoint> middles) {
    // The grip is read before the press, while the knot still lies where its mask is. An empty
    // list gives a press with no drag.
    const TPoint grip = Middle(game->GetKnot(knot));
    stack.Pointer(kEventMouseMove, grip);
    stack.Pointer(kEventMouseDown, grip);
    for (const TPoint& at : middles) stack.Pointer(kEventMouseMove, at);
  }
  void Drop(const TPoint& at) { stack.Pointer(kEventMouseUp, at); }
  // Drags a knot so that its top-left corner lands on the point.
  void DragTo(int32_t knot, const TPoint& topLeft) {
    const TPoint middle(topLeft.x + 16, topLeft.y + 16);
    Take(knot, {middle});
    Drop(middle);
  }
  // Goes over every slot, used or not, and skips hidden strips. A red rope is a strip in the
  // kClicked state, so that state is what gets counted.
  int32_t RedStrips() const {
    int32_t red = 0;
    for (int32_t k = 0; k < kFishingnetKnotSlots; ++k)
      for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r)
        red += !game->GetRope(k, r).IsHidden() && game->GetRope(k, r).GetState() == C_ButtonEntity::kClicked;
    return red;
  }
  bool EntryUnlocked() const { return StageEntryUnlocked(kStage); }

  Game* game = nullptr;
};

TEST_F(FishingnetTest, TheNetStartsTangledWithRedRopesAndEveryVisitStartsFromTheSameTangle) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_EQ(game->GetKnotCount(), kFishingnetKnotCount);
  EXPECT_EQ(game->GetBackground().size(), 5u);
  for (int32_t k = 0; k < kFishingnetKnotCount; ++k) {
    EXPECT_EQ(game->GetKnot(k).GetPosition(),
              TVec2(static_cast<float>(gFishingnetLayout[k].x), static_cast<float>(gFishingnetLayout[k].y)));
    // Click ids are the knot's index plus one, because 0 means that nothing is hit.
    EXPECT_EQ(GetClickId(Middle(game->GetKnot(k))), k + 1) << "knot " << k << " is hit through its mask";
  }
  EXPECT_FALSE(game->IsUntangled());
  EXPECT_GT(RedStrips(), 0);
  // Every shown rope has its strip, cut at its length.
  for (int32_t k = 0; k < kFishingnetKnotCount; ++k)
    for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r) {
      const C_FishingnetButtonEntity& rope = game->GetRope(k, r);
      EXPECT_EQ(rope.IsHidden(), !game->GetBoard().IsLiveRope(k, r));
      if (rope.IsHidden()) continue;
      ASSERT_NE(rope.GetCutPicture(), nullptr);
      EXPECT_EQ(rope.GetCutPicture()->GetWidth(), static_cast<int>(rope.GetLength()));
    }

  // A display-mode toggle cuts every strip again, and steps the skip cover as in every game.
  const std::shared_ptr<TTexture> before = game->GetRope(0, 0).GetCutPicture();
  const float cover = game->GetSkipCover().GetVisibleWidth();
  stack.script->DoLuaString("SendGameMessage('togglefullscreen')");
  ASSERT_NE(game->GetRope(0, 0).GetCutPicture(), nullptr);
  // The variable before still owns the old strip, so a new texture cannot reuse its address.
  // Different pointers therefore prove that a new strip was cut.
  EXPECT_NE(game->GetRope(0, 0).GetCutPicture(), before);
  EXPECT_EQ(game->GetRope(0, 0).GetCutPicture()->GetWidth(), static_cast<int>(game->GetRope(0, 0).GetLength()));
  EXPECT_EQ(game->GetSkipCover().GetVisibleWidth(), cover - 1);

  ASSERT_TRUE(ReachPlay(*game));
  // Moves knot 0 away from its starting corner, so that the second visit has something to undo.
  // Without this drag the check after reopening would pass even if the old position were kept.
  DragTo(0, TPoint(300, 300));
  EXPECT_EQ(game->GetKnot(0).GetPosition(), TVec2(300, 300));
  stack.script->DoLuaString("SendGameMessage('quit')");
  ASSERT_GT(FramesUntilGone("mg_fishingnetwindow"), 0);
  progress->FinishStage(kOutcomeNone);
  Frame(2);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(game->GetKnot(0).GetPosition(), TVec2(160, 105)) << "the net is built again at Init";
  EXPECT_FALSE(game->IsUntangled());
}

TEST_F(FishingnetTest, DragsStayInsideTheBoardAndTheMasksFollowTheKnotOnlyOnTheDrop) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  Take(0, {});
  EXPECT_EQ(game->GetHeldKnot(), -1) << "the board does not react before play";
  Drop(TPoint(0, 0));
  ASSERT_TRUE(ReachPlay(*game));

  const TPoint start = Middle(game->GetKnot(3));
  // The middle follows the pointer, so the wanted corner is the pointer minus 16, then held to x
  // 130 to 690 and y 80 to 390. For example (420, 250) gives (404, 234), while (799, 599) gives
  // (783, 583), which is cut back to (690, 390). In the third move only y is cut back, since 146 -
  // 16 is exactly 130.
  const struct {
    TPoint pointer;
    TVec2 topLeft;
  } moves[] = {{{0, 0}, {130, 80}}, {{799, 599}, {690, 390}}, {{146, 599}, {130, 390}}, {{420, 250}, {404, 234}}};
  Take(3, {});
  EXPECT_EQ(game->GetHeldKnot(), 3);
  EXPECT_EQ(game->GetKnot(3).GetState(), C_ButtonEntity::kOver);
  for (const auto& m : moves) {
    stack.Pointer(kEventMouseMove, m.pointer);
    EXPECT_EQ(game->GetKnot(3).GetPosition(), m.topLeft) << m.pointer.x << "," << m.pointer.y;
    EXPECT_EQ(game->GetBoard().GetKnot(3).position, m.topLeft);
  }
  // The pointer has already carried knot 3 elsewhere, yet its id, 4, is still found at the old
  // middle. Only the drop below clears that place and puts the id at (420, 250).
  EXPECT_EQ(GetClickId(start), 4) << "the mask stays put during the drag";
  Drop(TPoint(420, 250));
  EXPECT_EQ(game->GetHeldKnot(), -1);
  EXPECT_EQ(game->GetKnot(3).GetState(), C_ButtonEntity::kNormal);
  EXPECT_EQ(GetClickId(start), 0);
  EXPECT_EQ(GetClickId(TPoint(420, 250)), 4);
  // Hovering a knot lights it.
  stack.Pointer(kEventMouseMove, TPoint(420, 250));
  EXPECT_EQ(game->GetKnot(3).GetState(), C_ButtonEntity::kOver);
  stack.Pointer(kEventMouseMove, TPoint(20, 20));
  EXPECT_EQ(game->GetKnot(3).GetState(), C_ButtonEntity::kNormal);
}

TEST_F(FishingnetTest, AnUntangledNetWhileDraggingEndsNothingTheDropWinsAndTheResultFollows270UpdatesLater) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // Places every knot but the last, number 6. Each of these drags ends in a drop, so the checks
  // below also show that a drop on a net still tangled does not win.
  for (int32_t k = 0; k < kFishingnetKnotCount - 1; ++k) DragTo(k, kFishingnetUntangled[k]);
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  ASSERT_FALSE(game->IsUntangled());

  const TPoint place(kFishingnetUntangled[6].x + 16, kFishingnetUntangled[6].y + 16);
  // Knot 6 reaches its place but the button stays down, which separates the untangled net from the
  // drop that wins.
  Take(6, {place});
  EXPECT_TRUE(game->IsUntangled());
  EXPECT_EQ(RedStrips(), 0) << "every rope looks normal again";
  Frame(3);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay) << "nothing ends while the knot is held";
  // Away and back: tangled again, then free.
  stack.Pointer(kEventMouseMove, TPoint(360, 160));
  EXPECT_FALSE(game->IsUntangled());
  stack.Pointer(kEventMouseMove, place);
  Drop(place);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));

  // Runs 19 updates that must all stay in the won state; the single Frame after the loop is the
  // twentieth and starts the celebration. The stage entry is still locked before that update and
  // open after it.
  for (int n = 1; n < 20; ++n) {
    Frame();
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << n;
  }
  EXPECT_FALSE(EntryUnlocked());
  Frame();
  EXPECT_EQ(game->GetState(), Game::kStateCelebrating) << "20 updates after the win";
  EXPECT_TRUE(EntryUnlocked());
  // Runs 249 updates, and one more Frame follows the loop. With the 20 before them that makes 19 +
  // 1 + 249 + 1 = 270 from the win to the result dialog.
  for (int n = 1; n < 250; ++n) {
    Frame();
    ASSERT_EQ(game->GetState(), Game::kStateCelebrating) << n;
  }
  EXPECT_EQ(Find("failsuccessdialog"), nullptr);
  Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateResultDialog) << "270 updates after the win";
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_succes_untiegame");
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_fishingnetwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

TEST_F(FishingnetTest, AStripTakesTheRopeOrItsRedTwinAndNeverReadsPastThePicture) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  const std::shared_ptr<TTexture> rope = TTexture::Get(kFishingnetRopePicture);
  const std::shared_ptr<TTexture> red = TTexture::Get(Joined({kFishingnetRopePicture, kFishingnetRedEnding}).c_str());
  ASSERT_TRUE(rope && red);
  const int width = rope->GetWidth();
  ASSERT_GE(width, kFishingnetRopeMinWidth);
  // Reads one pixel through a read-only lock. The pitch is counted in pixels, not bytes, because
  // it indexes a uint32_t pointer. A lock that fails gives a fixed marker value, and a successful
  // one must be paired with Unlock before returning.
  auto pixel = [](TTexture& texture, int x, int y) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture.Lock(&pixels, &pitch, kLockReadOnly)) return uint32_t{0xDEADBEEF};
    const uint32_t value = pixels[y * pitch + x];
    texture.Unlock();
    return value;
  };
  const struct {
    int32_t state;
    TTexture* source;
  } cases[] = {{C_ButtonEntity::kNormal, rope.get()}, {C_ButtonEntity::kClicked, red.get()}};
  for (const auto& c : cases) {
    // State and length are set on a copy of the rope entity, so each case starts from the same
    // rope of the game.
    C_FishingnetButtonEntity strip = game->GetRope(0, 0);
    strip.SetState(c.state);
    // The strip is made 200 pixels longer than the source picture, so cutting it has to cope with
    // columns the picture does not have. The colours are compared only at x below width, where the
    // source can be read as well.
    strip.SetLength(static_cast<float>(width + 200));
    game->RebuildRopeStrip(strip);
    ASSERT_NE(strip.GetCutPicture(), nullptr);
    TTexture& cut = *strip.GetCutPicture();
    EXPECT_EQ(cut.GetWidth(), width + 200);
    EXPECT_EQ(cut.GetHeight(), Game::kStripHeight);
    for (int x : {0, 5, width / 2, width - 1})
      EXPECT_EQ(pixel(cut, x, 4) | 0xFF000000u, pixel(*c.source, x, 4) | 0xFF000000u) << c.state << " x " << x;
    // The two pictures must differ at a sampled point; otherwise the comparison above could not
    // tell which of them the strip was cut from.
    EXPECT_NE(pixel(*rope, 5, 4), pixel(*red, 5, 4));
  }
  C_FishingnetButtonEntity lengthless = game->GetRope(0, 0);
  // A length of zero is no usable strip width: the rebuild replaces it with the default and writes
  // that back to the entity.
  lengthless.SetLength(0);
  game->RebuildRopeStrip(lengthless);
  EXPECT_EQ(lengthless.GetLength(), Game::kDefaultStripLength);
}

TEST_F(FishingnetTest, TheBotUntanglesTheNetThroughThePointerToTheOutcome) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // The members are filled in the order down, move, up, so the bot's drags take the same route
  // through the window stack as the hand-made ones in Take and Drop.
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  int steps = 0;
  // The limit of 20 only stops a bot that never finishes. Each knot needs at most one drag, so the
  // count is checked against the number of knots afterwards. The loop ends by itself once the last
  // drop has won, because the bot acts only during play.
  while (steps < 20 && FishingnetBotStep(*game, pointer)) {
    ++steps;
    Frame();
  }
  EXPECT_LE(steps, kFishingnetKnotCount);
  EXPECT_TRUE(game->IsUntangled());
  ASSERT_TRUE(game->GetState() == C_MiniGame::kMGStateWon || game->GetState() == Game::kStateCelebrating);
  EXPECT_FALSE(FishingnetBotStep(*game, pointer)) << "nothing to do once won";
  // 300 frames leave room for the 270 updates between the win and the result dialog.
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 300));
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_fishingnetwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

}  // namespace
