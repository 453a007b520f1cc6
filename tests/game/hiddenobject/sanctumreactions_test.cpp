// The sanctum's visits on the real screen: its reactions played by clicks.
#include <ostream>
#include <string>
#include <vector>

#include "core/widgets/text.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

// Lists, for each of the three visits, its stage number and pairs of element id and state. It
// stands outside the unnamed namespace below, so other translation units can link to it.
std::vector<VisitCase> SanctumVisits() {
  std::vector<std::pair<int32_t, int32_t>> first;
  // Each pass adds three rows that belong to one flag: n = 0 gives 83, 90 and 97, and n = 6 gives
  // 89, 96 and 103. The ranges meet without overlapping, so no id is listed twice.
  for (int32_t n = 0; n < 7; ++n) {
    first.push_back({83 + n, kElemStateRemoved});  // the flag found
    first.push_back({90 + n, kElemStateRemoved});  // its pole used
    first.push_back({97 + n, kElemStateShown});    // the flag raised
  }
  // These five rows hold the same states that ExpectFinale checks through kBoy to kBoyHotspot, so
  // a change to the finale has to be made in both places.
  first.insert(first.end(), {{104, kElemStateHidden},
                             {105, kElemStateShown},
                             {106, kElemStateRemoved},
                             {107, kElemStateShown},
                             {108, kElemStateHotspotHidden}});
  std::vector<std::pair<int32_t, int32_t>> third;
  for (int32_t row = 83; row <= 89; ++row) third.push_back({row, kElemStateShown});
  // The stages 44 and 50 are repeated below as kFirstVisit and kSecondVisit. The second list is
  // the state in which the watering-can test ends: can, pot, plate, flowers and way piece removed,
  // group and box shown.
  return {
      {"sanctum1", 44, {}, first},
      {"sanctum2",
       50,
       {},
       {{83, kElemStateRemoved},
        {84, kElemStateRemoved},
        {85, kElemStateRemoved},
        {86, kElemStateRemoved},
        {87, kElemStateShown},
        {88, kElemStateShown},
        {89, kElemStateRemoved}}},
      {"sanctum3", 62, {}, third},
  };
}

namespace {

constexpr int kFirstVisit = 44, kSecondVisit = 50;
constexpr int32_t kBoy = 104, kChild = 105, kBoard = 106, kFlames = 107, kBoyHotspot = 108;
// This is an item id, not an element id. The two number ranges overlap: element 84 is the row of
// flag 78, so Carried takes item ids while Shown and State take element ids.
constexpr int32_t kBoardItem = 84;

// These three turn an item id from 77 to 83 into its element ids. Item 80, for example, is found
// at row 86, used on pole 93 and raised as row 100.
int32_t FlagRow(int32_t item) { return 83 + item - 77; }
int32_t PoleRow(int32_t item) { return 90 + item - 77; }
int32_t RaisedRow(int32_t item) { return 97 + item - 77; }

class Sanctum : public LocationTest {
 protected:
  // The flag used on its own pole without waiting for the pole to fade.
  void Raise(int32_t item) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // to its own checks after a failure here.
    ASSERT_TRUE(Hold(item)) << Describe();
    ReleaseOver(PoleRow(item));
    ASSERT_FALSE(Carried(item)) << Describe();
  }
  void FindAllFlags() {
    for (int32_t item = 77; item <= 83; ++item) ASSERT_TRUE(Find(FlagRow(item))) << Describe();
    // A second pass, after all the finds, shows that picking up a later flag did not cost the
    // player an earlier one.
    for (int32_t item = 77; item <= 83; ++item) ASSERT_TRUE(Carried(item));
  }
  // The cast is unchecked, so pass only ids of picture entities. A null from Entity stays null,
  // which FlamesBurn tests for first.
  const C_PictureEntity* Picture(int32_t id) const { return static_cast<const C_PictureEntity*>(Entity(id)); }
  bool FlamesBurn() const {
    const C_PictureEntity* flames = Picture(kFlames);
    return flames && !flames->IsHidden() && flames->GetEffect() && flames->GetEffect()->IsVisible();
  }
  // The boy stands sad: nothing of the finale has happened.
  void ExpectNoFinale() {
    EXPECT_TRUE(Shown(kBoy));
    EXPECT_EQ(State(kBoy), kElemStateShown);
    EXPECT_FALSE(Shown(kChild));
    EXPECT_FALSE(Shown(kBoard));
    EXPECT_FALSE(Carried(kBoardItem));
    EXPECT_TRUE(Shown(kBoyHotspot));
    EXPECT_EQ(State(kBoyHotspot), kElemStateHotspotShown);
    EXPECT_FALSE(FlamesBurn());
    // The number of flags left is not checked here, because one caller has found all seven and the
    // other only one.
    EXPECT_EQ(Remaining("sn_magic_jug"), 1);
  }
  // The boy is happy and the rows stay so: the board carried, the flames lit.
  void ExpectFinale() {
    // Shown and State are checked side by side because three different states go with a row that
    // does not show: the boy is Hidden, the board Removed and the hotspot HotspotHidden.
    EXPECT_FALSE(Shown(kBoy));
    EXPECT_EQ(State(kBoy), kElemStateHidden);
    EXPECT_TRUE(Shown(kChild));
    EXPECT_EQ(State(kChild), kElemStateShown);
    EXPECT_FALSE(Shown(kBoard));
    EXPECT_EQ(State(kBoard), kElemStateRemoved);
    EXPECT_TRUE(Carried(kBoardItem));
    EXPECT_FALSE(Shown(kBoyHotspot));
    EXPECT_EQ(State(kBoyHotspot), kElemStateHotspotHidden);
    EXPECT_TRUE(FlamesBurn());
    EXPECT_EQ(State(kFlames), kElemStateShown);
    EXPECT_EQ(Remaining("sn_magic_jug"), 0);
    EXPECT_EQ(Remaining("sn_flag"), 0);
  }
};

// Every order ends with the boy's finale; one comes back after it, as the
// others would, to see it stay.
struct FlagOrder {
  const char* name;
  std::vector<int32_t> items;  // the flags in the order they are raised
  // The default -1 matches no raise, since raises are counted from 1.
  int reenterAfter = -1;       // leave and come back after this many raises
  bool lastTwoInOneFade = false;
  bool comeBackAfterTheFinale = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the parameter, so it must stay in the namespace of FlagOrder.
void PrintTo(const FlagOrder& o, std::ostream* os) { *os << o.name; }

class SanctumFlags : public Sanctum, public ::testing::WithParamInterface<FlagOrder> {};

TEST_P(SanctumFlags, TheSeventhFlagWhicheverItIsMakesTheBoyHappyOnce) {
  const FlagOrder& order = GetParam();
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_EQ(Remaining("sn_flag"), 7);
  FindAllFlags();
  for (size_t k = 0; k < order.items.size(); ++k) {
    const int32_t item = order.items[k];
    SCOPED_TRACE("raise " + std::to_string(k + 1) + ": flag " + std::to_string(item));
    const bool last = k + 1 == order.items.size();
    if (order.lastTwoInOneFade && last) {
      ASSERT_TRUE(Hold(item)) << Describe();
      const C_Entity* pole = Entity(PoleRow(order.items[k - 1]));
      // Without this check the case could pass with the fade already over and prove nothing about
      // two raises overlapping. In LastTwoWithinOneFade it looks at pole 92 of flag 79 while flag
      // 81 is held.
      ASSERT_TRUE(pole && !pole->IsHidden()) << "the last pole used still fades";
      ReleaseOver(PoleRow(item));
      ASSERT_FALSE(Carried(item)) << Describe();
    } else {
      Raise(item);
    }
    // Settling is skipped after the last raise, so that the dialog can be caught below, and after
    // the sixth (k = 5) when the last two share a fade, so that its pole is still fading when the
    // seventh flag is taken.
    if (!last && !(order.lastTwoInOneFade && k + 2 == order.items.size())) {
      ASSERT_TRUE(Settle()) << Describe();
      ExpectNoFinale();
    }
    EXPECT_TRUE(Shown(RaisedRow(item)));
    EXPECT_EQ(State(RaisedRow(item)), kElemStateShown);
    // The cast keeps the comparison signed, as reenterAfter may be -1. With 3 the visit is left
    // after k = 2, and the three flags raised so far must still be up on return.
    if (static_cast<int>(k) + 1 == order.reenterAfter) {
      ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
      for (size_t j = 0; j <= k; ++j) {
        EXPECT_TRUE(Shown(RaisedRow(order.items[j])));
        EXPECT_FALSE(Shown(PoleRow(order.items[j])));
      }
      ExpectNoFinale();
    }
  }
  // The boy speaks before anything else goes on.
  for (int n = 0; n < 200 && !(Top() && Top()->FindChild("hotspotdialog", -1)); ++n) stack->Frame(kFrameMs, 0xFF000000);
  // The loop above steps at most 200 frames and stops once the dialog is up. If it never comes,
  // this lookup gives null and the next assertion fails before the cast to TText.
  TWindow* dialog = Top() ? Top()->FindChild("hotspotdialogtext", -1) : nullptr;
  ASSERT_TRUE(dialog && dialog->IsKindOf(TText::ClassId())) << Describe();
  EXPECT_EQ(static_cast<TText*>(dialog)->GetLabel().View(),
            stack->strings.GetString(TString("hs_sanctum1_dialog")).View());
  ASSERT_TRUE(Settle()) << Describe();
  for (int32_t item = 77; item <= 83; ++item) {
    EXPECT_EQ(State(PoleRow(item)), kElemStateRemoved);
    EXPECT_EQ(State(RaisedRow(item)), kElemStateShown);
  }
  ExpectFinale();
  // The other orders stop here; only InPoleOrder goes on to check that the finale survives a
  // leave.
  if (!order.comeBackAfterTheFinale) return;
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  ExpectFinale();
  for (int32_t item = 77; item <= 83; ++item) EXPECT_TRUE(Shown(RaisedRow(item)));
}

// MiddleLast ends on 80, the middle of the seven. The -1 entries only fill reenterAfter so that
// the flags after it can be given by position. The names become test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Orders, SanctumFlags,
    ::testing::Values(FlagOrder{"InPoleOrder", {77, 78, 79, 80, 81, 82, 83}, -1, false, true},
                      FlagOrder{"Backwards", {83, 82, 81, 80, 79, 78, 77}},
                      FlagOrder{"MiddleLast", {79, 83, 77, 82, 78, 81, 80}},
                      FlagOrder{"LastTwoWithinOneFade", {78, 80, 82, 77, 83, 79, 81}, -1, true},
                      FlagOrder{"AcrossALeaveAfterThree", {81, 77, 83, 78, 82, 80, 79}, 3},
                      FlagOrder{"AcrossALeaveAfterSix", {80, 79, 78, 77, 83, 82, 81}, 6}),
    [](const ::testing::TestParamInfo<FlagOrder>& info) { return std::string(info.param.name); });

TEST_F(Sanctum, AFlagFitsOnlyItsOwnPoleAndTheBoyTakesNothing) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  ASSERT_TRUE(Find(FlagRow(80)));
  ASSERT_TRUE(Carried(80));
  // Flag 80 belongs to pole 93, so the poles at both ends, 90 and 96, and the boy himself must all
  // refuse it.
  for (int32_t wrong : {PoleRow(77), PoleRow(83), kBoyHotspot}) {
    SCOPED_TRACE("hotspot " + std::to_string(wrong));
    // The flag is picked up anew in each round, which also shows that the refusal before it left
    // the flag usable.
    ASSERT_TRUE(Hold(80)) << Describe();
    ReleaseOver(wrong);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(80));
    EXPECT_TRUE(Shown(wrong));
    EXPECT_EQ(State(wrong), kElemStateHotspotShown);
    for (int32_t item = 77; item <= 83; ++item) EXPECT_FALSE(Shown(RaisedRow(item)));
    ExpectNoFinale();
  }
  ASSERT_TRUE(Use(80)) << Describe();
  EXPECT_TRUE(Shown(RaisedRow(80)));
  EXPECT_EQ(State(PoleRow(80)), kElemStateRemoved);
}

TEST_F(Sanctum, TheWateringCanGrowsFlowersAndTheFlowersOpenTheBoxOnTheWayPiece) {
  NewGameAt(kSecondVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  // These are element ids, while the numbers given to Carried and Use are item ids: the can is row
  // 83 but item 85, and the way piece is row 89 but item 87. Only the flowers have 86 for both.
  constexpr int32_t kCan = 83, kPot = 84, kPlate = 85, kFlowers = 86, kGroup = 87, kBox = 88, kWayPiece = 89;
  EXPECT_FALSE(Shown(kFlowers));
  EXPECT_FALSE(Shown(kWayPiece));
  // The result of Find is left unchecked on purpose; what counts is that the click leaves item 86
  // uncarried and the row hidden.
  Find(kFlowers);
  EXPECT_FALSE(Carried(86)) << "hidden flowers cannot be found";
  EXPECT_FALSE(Shown(kFlowers));
  ASSERT_TRUE(Find(kCan));
  ASSERT_TRUE(Carried(85));
  EXPECT_EQ(Remaining("sn_watering_can"), 0);

  ASSERT_TRUE(Use(85)) << Describe();
  EXPECT_EQ(State(kPot), kElemStateRemoved);
  EXPECT_TRUE(Shown(kFlowers));
  // The grown flowers get the item state, not the kElemStateShown of the group and box below, and
  // can then be found by a click.
  EXPECT_EQ(State(kFlowers), kElemStateItemShown);
  EXPECT_STREQ(scene->GetEffectRequest().effect.CStr(), "effects/win_hot.lua");
  EXPECT_EQ(scene->GetEffectRequest().point.x, 400);
  EXPECT_EQ(scene->GetEffectRequest().point.y, 208);
  EXPECT_FALSE(Shown(kWayPiece));
  EXPECT_EQ(Remaining("sn_flowers"), 1) << "the flowers wait for a click";

  // The flowers grown stay grown for a player who comes back.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(kFlowers));
  EXPECT_FALSE(Shown(kPot));
  ASSERT_TRUE(Find(kFlowers));
  ASSERT_TRUE(Carried(86));

  ASSERT_TRUE(Use(86)) << Describe();
  EXPECT_EQ(State(kPlate), kElemStateRemoved);
  for (int32_t row : {kGroup, kBox}) {
    EXPECT_TRUE(Shown(row)) << row;
    EXPECT_EQ(State(row), kElemStateShown) << row;
  }
  // No Find is called for this piece, yet its row must end as Removed, just like rows the player
  // clicked.
  EXPECT_TRUE(Carried(87)) << "the way piece comes by itself";
  EXPECT_EQ(State(kWayPiece), kElemStateRemoved);
  EXPECT_EQ(Remaining("sn_waypiece"), 0);
  EXPECT_FALSE(Carried(85));
  EXPECT_FALSE(Carried(86));

  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(kGroup));
  EXPECT_TRUE(Shown(kBox));
  EXPECT_FALSE(Shown(kWayPiece));
  EXPECT_FALSE(Shown(kPlate));
}

}  // namespace
