// The hint once every listed object is found, in the first forge: the
// ornaments are in the bag and their three holes are left. The ring shows
// what a carried item is for, seen in the frame: the hole of the ornament
// in hand; with none in hand an ornament on the shown bar; with the bar
// closed the hole of the first ornament carried. And the hint pressed under
// a navigation board of the temple gate, which leaves the strip in sight:
// the board says that the hint cannot turn its tiles.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/shell/entities/entity.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screentext.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"
#include "support/screenshot.h"

namespace {

constexpr int kForge1 = 7, kGate3 = 47;
constexpr int32_t kFirstBoard = 82;  // the gate's first ornament
constexpr int32_t kOrnaments[] = {30, 31, 32};
constexpr int32_t kHoles[] = {86, 87, 88};  // the rows that take them
const TPoint kHint(762, 547);

TVec2 Centre(const C_Entity& entity) {
  return entity.GetPosition() + TVec2(static_cast<float>(entity.GetPictureWidth() / 2),
                                      static_cast<float>(entity.GetPictureHeight() / 2));
}

class HOHintLeft : public LocationTest {
 protected:
  // The visit with every listed object found and the flights landed.
  void FindEverything() {
    NewGameAt(kForge1);
    ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
    for (int32_t next = HOBot::NextListedItem(*scene); next != -1; next = HOBot::NextListedItem(*scene))
      ASSERT_TRUE(Find(scene->GetItemEntities()[static_cast<size_t>(next)].GetId())) << Describe();
    ASSERT_TRUE(Settle()) << Describe();
    for (int32_t ornament : kOrnaments) ASSERT_TRUE(Carried(ornament)) << Describe();
  }
  // A click on the charged hint, and frames for the ring's sparks to show.
  std::string Hint() {
    scene->GetHintButton().SetFrame(40);
    scene->GetHintButton().Stop();
    stack->ClickAt(kHint);
    for (int n = 0; n < 20; ++n) stack->Frame(frameMs, 0xFF000000);
    return std::string(scene->GetBubble().textId.View());
  }
  // Where the ring stands; far off screen when there is none.
  TVec2 Ring() const {
    const std::shared_ptr<TFxSprite>& ring = scene->GetHintCircle();
    if (!ring) return TVec2(-1000, -1000);
    return TVec2(ring->GetRenderOffset().x, ring->GetRenderOffset().y);
  }
  static bool Near(const TVec2& a, const TVec2& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1.0f; }
};

TEST_F(HOHintLeft, TheHintRingsWhereTheOrnamentInHandGoesOrTheOrnamentToTakeUp) {
  FindEverything();
  stack->DrawEvery(1);  // the ring's sparks run from its first draw
  stack->Draw(0xFF000000);
  const Screenshot before = CaptureBackBuffer(*stack->device, 800, 600);

  // In hand: the ring around its hole, drawn there.
  ASSERT_TRUE(Hold(kOrnaments[1])) << Describe();
  EXPECT_EQ(Hint(), "bubble_hs");
  const TVec2 hole = Centre(*Entity(kHoles[1]));
  EXPECT_TRUE(Near(Ring(), hole)) << Ring().x << "," << Ring().y;
  stack->Draw(0xFF000000);
  const Screenshot ringed = CaptureBackBuffer(*stack->device, 800, 600);
  int sparks = 0;
  for (int y = static_cast<int>(hole.y) - 50; y <= static_cast<int>(hole.y) + 50; ++y)
    for (int x = static_cast<int>(hole.x) - 50; x <= static_cast<int>(hole.x) + 50; ++x) {
      const float d = std::hypot(static_cast<float>(x) - hole.x, static_cast<float>(y) - hole.y);
      if (d < 34 || d > 48) continue;
      const int blueBefore = static_cast<int>(before.At(x, y) & 0xFF), blueNow = static_cast<int>(ringed.At(x, y) & 0xFF);
      sparks += blueNow > blueBefore + 40;
    }
  EXPECT_GT(sparks, 20) << "the ring's sparks show around the hole";
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "the charge is kept";

  // Nothing in hand, the bar shown: the first ornament on it.
  scene->OnMouseButton(TPoint(400, 300), 0);  // another button: it flies back
  for (int n = 0; n < 200 && Bar().IsBusy(); ++n) stack->Frame(frameMs, 0xFF000000);
  ASSERT_TRUE(scene->IsInventoryOpen());
  ASSERT_EQ(Bar().GetHeldItem(), -1);
  EXPECT_EQ(Hint(), "bubble_hs");
  // The windbag found here has no use here: the first ornament in the bag.
  int32_t first = -1;
  for (int32_t item : Bar().GetCarried())
    if (first == -1 && std::find(std::begin(kOrnaments), std::end(kOrnaments), item) != std::end(kOrnaments))
      first = item;
  ASSERT_NE(first, Bar().GetCarried().front()) << "something without a use here lies before it";
  EXPECT_TRUE(Near(Ring(), Centre(Bar().GetSlot(first)->button))) << Ring().x << "," << Ring().y;

  // The bar closed: that ornament's hole.
  stack->ClickAt(TPoint(672, 545));
  for (int n = 0; n < 5; ++n) stack->Frame(frameMs, 0xFF000000);
  ASSERT_FALSE(scene->IsInventoryOpen());
  EXPECT_EQ(Hint(), "bubble_hs");
  int32_t holeOfFirst = -1;
  for (size_t k = 0; k < std::size(kOrnaments); ++k)
    if (kOrnaments[k] == first) holeOfFirst = kHoles[k];
  ASSERT_NE(holeOfFirst, -1);
  EXPECT_TRUE(Near(Ring(), Centre(*Entity(holeOfFirst)))) << Ring().x << "," << Ring().y;
}

// The board stays open over the visit; a press on the hint below it shows
// the board's note above the hint, compared with the expected corner of the
// screen, and changes nothing of the board or the visit. A press beside the
// hint shows none.
TEST_F(HOHintLeft, UnderABoardTheHintSaysThatItCannotTurnTheTiles) {
  NewGameAt(kGate3);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  TPoint at;
  ASSERT_TRUE(HOBot::HotspotPointOf(*scene, HotspotIndex(kFirstBoard), at));
  stack->ClickAt(at);
  C_PuzzleFrame* board = nullptr;
  for (int n = 0; n < 100 && !(board && board->IsPlaying()); ++n) {
    stack->Frame(frameMs, 0xFF000000);
    board = FindPuzzleIn(Top());
  }
  ASSERT_NE(dynamic_cast<C_NavPuzzleScreen*>(board), nullptr) << Describe();
  ASSERT_TRUE(board->IsPlaying());
  auto* screen = static_cast<C_NavPuzzleScreen*>(board);
  std::vector<float> turns;
  for (const C_MCGButtonEntity& tile : screen->GetButtons()) turns.push_back(tile.GetRotation());
  scene->GetHintButton().SetFrame(40);  // charged
  scene->GetHintButton().Stop();

  stack->ClickAt(TPoint(700, 470));  // beside the hint
  stack->Frame(frameMs, 0xFF000000);
  EXPECT_FALSE(board->IsHintNoteShown());
  stack->DrawEvery(1);
  stack->ClickAt(TPoint(762, 547));
  stack->DrainLoader();
  for (int n = 0; n < 10; ++n) stack->Frame(frameMs, 0xFF000000);
  ASSERT_TRUE(board->IsHintNoteShown());
  EXPECT_TRUE(board->IsPlaying());
  std::vector<float> after;
  for (const C_MCGButtonEntity& tile : screen->GetButtons()) after.push_back(tile.GetRotation());
  EXPECT_EQ(after, turns) << "no tile turned";
  EXPECT_EQ(scene->GetHintCircle(), nullptr) << "the visit below rang nothing";
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "and kept its charge";
  const std::string said = GetScreenString(kNavHintNoteLabel).CStr();
  EXPECT_NE(said.find("tile"), std::string::npos) << said;
  ASSERT_TRUE(stack->Draw(0xFF000000));
  const Screenshot corner = Crop(CaptureBackBuffer(*stack->device, 800, 600), 0, 400, 800, 200);
  EXPECT_TRUE(MatchesExpected(corner, QZ_TEST_SOURCE_DIR "/expected/templegate_boardhintnote.png",
                              {16, 100}));
}

}  // namespace
