// The palacegarden's visits on the real screen: its reactions played by clicks.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/content/manifest.h"
#include "game/content/names/assetneed.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"

#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"

std::vector<VisitCase> PalaceGardenVisits() {
  VisitCase papyrus{"palacegarden1", 23, {}, {}};
  // The net, the stuck papyrus, the crumpled papyrus, the mangle and the flat
  // papyri are used up; the water and the tablet stay as they were.
  for (int32_t id : {82, 83, 84, 87, 88}) papyrus.endStates.emplace_back(id, kElemStateRemoved);
  papyrus.endStates.insert(papyrus.endStates.end(), {{85, kElemStateShown}, {86, kElemStateHidden}, {89, kElemStateShown}});

  VisitCase statues{"palacegarden2", 28, {}, {}};
  // Every fragment found and set, every piece standing, the tablet gone and
  // the jewel box found.
  for (int32_t id = 83; id <= 91; ++id) statues.endStates.emplace_back(id, kElemStateRemoved);
  for (int32_t id = 93; id <= 100; ++id) statues.endStates.emplace_back(id, kElemStateRemoved);
  for (int32_t id = 101; id <= 109; ++id) statues.endStates.emplace_back(id, kElemStateShown);
  statues.endStates.emplace_back(92, kElemStateHidden);

  VisitCase silhouettes{"palacegarden3", 42, {}, {}};
  for (int32_t id = 83; id <= 91; ++id) silhouettes.endStates.emplace_back(id, kElemStateShown);
  return {papyrus, statues, silhouettes};
}

namespace {

constexpr int kPapyrusVisit = 23, kStatueVisit = 28;
constexpr int32_t kTablet = 92, kJewelBox = 91;
const std::vector<int32_t> kFragments = {56, 57, 58, 59, 60, 61, 62, 63};

class PalaceGarden : public LocationTest {
 protected:
  // The statue visit opened with every fragment already in the bar.
  bool OpenStatues() {
    NewGameAt(kStatueVisit, kFragments);
    return OpenVisit() != nullptr;
  }
  // The carried item used with one frame between the clicks, settling
  // nothing: a player quick enough to set two pieces within one fade.
  bool UseQuickly(int32_t item) {
    for (int frame = 0; frame < 40 && Carried(item); ++frame) {
      if (!bot.UseStep(*scene, item)) break;
      stack->Frame(kFrameMs, 0xFF000000);
    }
    return !Carried(item);
  }
  void ExpectEffect(const char* effect, float x, float y, const std::string& why) {
    const EffectRequest& request = scene->GetEffectRequest();
    EXPECT_EQ(std::string(request.effect.View()), effect) << why;
    EXPECT_EQ(request.point.x, x) << why;
    EXPECT_EQ(request.point.y, y) << why;
    EXPECT_TRUE(request.playNow) << why;
    EXPECT_FALSE(request.deferred) << why;
  }
  void ExpectGardenComplete() {
    EXPECT_EQ(State(kTablet), kElemStateHidden);
    EXPECT_FALSE(Shown(kTablet));
    EXPECT_EQ(State(kJewelBox), kElemStateItemShown);
    ASSERT_TRUE(Shown(kJewelBox)) << Describe();
    ExpectEffect("effects/compare_orgasm.lua", 326, 280, "the finale");
    EXPECT_TRUE(Find(kJewelBox)) << Describe();
    EXPECT_EQ(State(kJewelBox), kElemStateRemoved);
  }
  void ExpectGardenWaiting(const std::string& why) {
    EXPECT_EQ(State(kTablet), kElemStateShown) << why;
    EXPECT_TRUE(Shown(kTablet)) << why;
    EXPECT_EQ(State(kJewelBox), 3) << why;
    EXPECT_FALSE(Shown(kJewelBox)) << why;
  }
};

TEST_F(PalaceGarden, TheNetFreesThePapyrusAndTheMangleOpensItsDialogThenTheInlay) {
  NewGameAt(kPapyrusVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Find(84)) << Describe();
  ASSERT_TRUE(Carried(54));
  // The net on the stuck papyrus: it is collected at once, flat still hidden.
  ASSERT_TRUE(Use(54)) << Describe();
  EXPECT_EQ(State(83), kElemStateRemoved);
  EXPECT_EQ(State(87), kElemStateRemoved);
  EXPECT_TRUE(Carried(55));
  EXPECT_FALSE(Shown(88));
  EXPECT_EQ(State(88), 3);

  // Through the mangle: the flat papyri are collected, the dialog opens and
  // the inlay waits for it.
  for (int frame = 0; frame < 200 && Carried(55); ++frame) {
    if (frame % kFramesPerAction == 0) {
      ASSERT_TRUE(bot.UseStep(*scene, 55)) << Describe();
    }
    stack->Frame(kFrameMs, 0xFF000000);
  }
  ASSERT_FALSE(Carried(55));
  EXPECT_EQ(State(82), kElemStateRemoved);
  EXPECT_EQ(State(88), kElemStateRemoved);
  ASSERT_NE(Top(), nullptr);
  TWindow* ok = Top()->FindChild("hotspotdialogok", -1);
  ASSERT_NE(ok, nullptr) << "the dialog comes first";
  EXPECT_EQ(FindPuzzleIn(Top()), nullptr);
  EXPECT_EQ(scene->GetQueuedPuzzle(), 4);
  for (int frame = 0; frame < 100; ++frame) stack->Frame(kFrameMs, 0xFF000000);
  EXPECT_NE(Top()->FindChild("hotspotdialogok", -1), nullptr) << "the dialog waits for its reader";

  const TRect r = ok->GetScreenRect();
  stack->ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  C_PuzzleFrame* inlay = nullptr;
  for (int frame = 0; frame < 200 && !inlay; ++frame) {
    stack->Frame(kFrameMs, 0xFF000000);
    inlay = FindPuzzleIn(Top());
  }
  ASSERT_NE(inlay, nullptr) << "the inlay opens once the dialog is closed";
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), 4);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), -1);
  // The water and the tablet stay as they were.
  EXPECT_TRUE(Shown(85));
  EXPECT_FALSE(Shown(86));
  EXPECT_TRUE(Shown(89));
}

// One piece set: its hotspot, the piece it shows, the hotspot it opens
// (-1 at the statue's last level) and the effect at the statue.
struct Piece {
  int32_t item, hotspot, piece, next;
  const char* effect;
  float x, y;
};
const char* const kDust = "effects/palacegarden_rockdust.lua";
const char* const kWinHot = "effects/win_hot.lua";
const Piece kInOrder[] = {
    {58, 95, 103, 94, kDust, 190, 210},   {57, 94, 102, 93, kDust, 190, 210},   {56, 93, 101, -1, kWinHot, 190, 210},
    {61, 98, 106, 97, kDust, 310, 174},   {60, 97, 105, 96, kDust, 310, 174},   {59, 96, 104, -1, kWinHot, 310, 174},
    {63, 100, 108, 99, kDust, 426, 200},  {62, 99, 107, -1, kWinHot, 426, 200},
};

TEST_F(PalaceGarden, TheStatuesTakeTheirPiecesFromTheTopDown) {
  ASSERT_TRUE(OpenStatues()) << stack->ReadLog();
  // Only the top level of each statue takes a piece.
  for (int32_t item : {56, 57, 59, 60, 62}) EXPECT_EQ(HOBot::HotspotFor(*scene, item), -1) << item;
  for (size_t i = 0; i < std::size(kInOrder); ++i) {
    const Piece& p = kInOrder[i];
    const std::string why = "piece " + std::to_string(p.item);
    ASSERT_TRUE(Use(p.item)) << why << ": " << Describe();
    EXPECT_EQ(State(p.hotspot), kElemStateRemoved) << why;
    EXPECT_FALSE(Shown(p.hotspot)) << why;
    EXPECT_EQ(State(p.piece), kElemStateShown) << why;
    EXPECT_TRUE(Shown(p.piece)) << why;
    if (p.next != -1) {
      EXPECT_EQ(State(p.next), kElemStateHotspotShown) << why;
      EXPECT_TRUE(Shown(p.next)) << why;
    }
    if (i + 1 < std::size(kInOrder)) {
      ExpectEffect(p.effect, p.x, p.y, why);
      ExpectGardenWaiting(why);
    }
  }
  ExpectGardenComplete();
  EXPECT_EQ(stack->ReadLog().find("palacegarden_rockdust"), std::string::npos) << stack->ReadLog();
}

// Each piece carries the number of its turn on its statue (the pieces of one
// statue share its colour): whatever the statues take now is, on each, the
// lowest number not yet set. Numbered the other way up, the first piece a
// statue takes would say 3.
TEST_F(PalaceGarden, EachStatueTakesItsPiecesInTheOrderOfTheirNumbers) {
  std::vector<AssetNeed> needs;
  std::vector<std::string> errors;
  ASSERT_TRUE(BuildManifest(needs, errors)) << (errors.empty() ? "" : errors.front());
  struct Mark {
    std::string fill, sign;
  };
  std::map<int32_t, Mark> marks;
  for (int32_t item : kFragments) {
    const std::string file = PictureFileOf(GraphicsPicture(gInventoryItems[item].picture));
    for (const AssetNeed& need : needs)
      if (need.kind == AssetKind::kPicture && PictureFileOf(need.name) == file && !need.fill.empty())
        marks[item] = {need.fill, need.sign};
    ASSERT_TRUE(marks.count(item)) << "piece " << item << " carries no mark";
  }
  ASSERT_TRUE(OpenStatues()) << stack->ReadLog();
  std::map<std::string, int> setOn;  // by statue colour
  for (size_t round = 0; round < kFragments.size(); ++round) {
    std::vector<int32_t> taken;
    for (int32_t item : kFragments)
      if (Carried(item) && HOBot::HotspotFor(*scene, item) != -1) taken.push_back(item);
    ASSERT_FALSE(taken.empty()) << Describe();
    for (int32_t item : taken)
      EXPECT_EQ(marks[item].sign, std::to_string(setOn[marks[item].fill] + 1)) << "piece " << item << " taken now";
    ASSERT_TRUE(Use(taken.front())) << Describe();
    ++setOn[marks[taken.front()].fill];
    if (std::none_of(kFragments.begin(), kFragments.end(), [&](int32_t item) { return Carried(item); })) break;
  }
  EXPECT_EQ(setOn.size(), 3u) << "three statues, three colours";
}

TEST_F(PalaceGarden, TheLastTwoPiecesSetWithinOneFadeCompleteTheGarden) {
  ASSERT_TRUE(OpenStatues()) << stack->ReadLog();
  for (int32_t item : {58, 57, 61, 60, 59, 63}) ASSERT_TRUE(Use(item)) << item << ": " << Describe();
  ExpectGardenWaiting("six pieces");
  ASSERT_TRUE(UseQuickly(62)) << Describe();
  ASSERT_TRUE(UseQuickly(56)) << Describe();
  // The Dionysus hotspot is still fading as the last piece goes in.
  ASSERT_NE(Entity(99), nullptr);
  ASSERT_FALSE(Entity(99)->IsHidden()) << "the two pieces were not set within one fade";
  EXPECT_EQ(State(101), kElemStateShown);
  EXPECT_EQ(State(107), kElemStateShown);
  ASSERT_TRUE(Settle()) << Describe();
  ExpectGardenComplete();
}

TEST_F(PalaceGarden, PiecesSetAcrossStaysCountWhenTheLastGoesIn) {
  ASSERT_TRUE(OpenStatues()) << stack->ReadLog();
  ASSERT_TRUE(Use(58));
  ASSERT_TRUE(Use(57));
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  for (int32_t id : {103, 102}) {
    EXPECT_EQ(State(id), kElemStateShown) << id;
    EXPECT_TRUE(Shown(id)) << id;
  }
  EXPECT_TRUE(Shown(93));
  EXPECT_EQ(State(93), kElemStateHotspotShown);
  for (int32_t id : {95, 94}) {
    EXPECT_EQ(State(id), kElemStateRemoved) << id;
    EXPECT_FALSE(Shown(id)) << id;
  }
  for (int32_t item : {61, 60, 59, 63}) ASSERT_TRUE(Use(item)) << item << ": " << Describe();
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Use(56)) << Describe();
  ExpectGardenWaiting("seven pieces");
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Use(62)) << Describe();
  ExpectGardenComplete();
  // The garden comes back complete.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kTablet));
  for (int32_t id = 101; id <= 108; ++id) EXPECT_TRUE(Shown(id)) << id;
}

}  // namespace
