// The marketplace's visits on the real screen: its reactions played by clicks.
#include <ostream>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "game/content/records.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

// Row ids are reused between visits: 85 ends removed in the first and shown in the second, so end
// states only make sense with their own stage. The third visit lists none.
std::vector<VisitCase> MarketplaceVisits() {
  return {
      {"marketplace1",
       54,
       {},
       {{81, kElemStateRemoved},
        {82, kElemStateRemoved},
        {83, kElemStateRemoved},
        {84, kElemStateRemoved},
        {85, kElemStateRemoved},
        {86, kElemStateRemoved},
        {87, kElemStateShown},
        {88, kElemStateRemoved}}},
      {"marketplace2",
       60,
       {},
       {{81, kElemStateRemoved},
        {82, kElemStateRemoved},
        {83, kElemStateRemoved},
        {84, kElemStateRemoved},
        {85, kElemStateShown},
        {86, kElemStateRemoved}}},
      {"marketplace3", 66, {}, {}},
  };
}

namespace {

constexpr int kFirstVisit = 54, kSecondVisit = 60, kThirdVisit = 66;
// The first visit's chain.
constexpr int32_t kBucket = 81, kWell = 82, kFullBucket = 83, kDirt = 84, kKey = 85, kDoor = 86, kOpenBox = 87,
                  kBeads1 = 88;
// Items and element rows are numbered separately: 88 is the bucket as an item but the beads as a
// row of the first visit. Carried, Hold and Use take items; State, Shown and Find take rows.
constexpr int32_t kBucketItem = 88, kFullBucketItem = 89, kKeyItem = 90;
// The second visit's scales.
constexpr int32_t kHeavy = 81, kLight = 82, kFirstPan = 83, kSecondPan = 84, kBalanced = 85, kBeads2 = 86;
constexpr int32_t kHeavyItem = 91, kLightItem = 92;

class Marketplace : public LocationTest {
 protected:
  // The carried item let go over a hotspot it does not fit: it flies back
  // and the hotspot stays as it was.
  void ExpectRefused(int32_t item, int32_t hotspotRow) {
    // Names the item and row in any failure below, since the tests call this helper several times.
    SCOPED_TRACE("item " + std::to_string(item) + " on row " + std::to_string(hotspotRow));
    // Taken before the item is picked up, so the last check compares against the untouched
    // hotspot.
    const int32_t before = State(hotspotRow);
    ASSERT_TRUE(Hold(item)) << Describe();
    // Zero frames, because Settle runs its own and waits until nothing is flying before the
    // checks.
    ReleaseOver(hotspotRow, 0);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_TRUE(Carried(item));
    EXPECT_TRUE(Shown(hotspotRow));
    EXPECT_EQ(State(hotspotRow), before);
  }
  // Looks at the scene's single effect request, not at the sprites playing, so call it straight
  // after the reaction it is about. The coordinates are compared exactly, which suits the whole
  // numbers passed in.
  void ExpectEffectAt(float x, float y) {
    const EffectRequest& request = scene->GetEffectRequest();
    EXPECT_EQ(std::string(request.effect.View()), "effects/compare_orgasm.lua");
    EXPECT_EQ(request.point.x, x);
    EXPECT_EQ(request.point.y, y);
    EXPECT_TRUE(request.playNow);
  }
  // A hidden story item ignores clicks where its mask lies.
  void ExpectNotFoundYet(int32_t row, const char* name) {
    // The result is ignored on purpose: false is a fair outcome when the hidden row offers no
    // point to click. The checks that follow decide.
    Find(row);
    ASSERT_TRUE(Settle()) << Describe();
    EXPECT_FALSE(Shown(row)) << name;
    EXPECT_EQ(State(row), kElemStateItemHidden) << name;
    EXPECT_EQ(Remaining(name), 1) << name;
  }
};

// Walks the chain bucket, well, full bucket, dirt, key, door, then the box with the beads. Before
// a link is used, the item in hand is tried on hotspots further along, and two returns to the
// visit check that progress was kept.
TEST_F(Marketplace, TheWellChainRunsInItsOneOrderAndWrongItemsFlyBack) {
  NewGameAt(kFirstVisit);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  // These three have to be tried before the first real click, while all of them are still hidden
  // and each entry still has one to find.
  ExpectNotFoundYet(kFullBucket, "mp_bucket_full");
  ExpectNotFoundYet(kKey, "mp_key");
  ExpectNotFoundYet(kBeads1, "mp_jewel");

  ASSERT_TRUE(Find(kBucket));
  ASSERT_TRUE(Settle()) << Describe();
  // Find returning true only says that the scene settled, so the bar and the count show whether
  // the bucket was really taken.
  EXPECT_TRUE(Carried(kBucketItem));
  EXPECT_EQ(Remaining("mp_bucket"), 0);
  ExpectRefused(kBucketItem, kDirt);
  ExpectRefused(kBucketItem, kDoor);

  // The bucket comes up full from the well without a click on it.
  ASSERT_TRUE(Use(kBucketItem)) << Describe();
  EXPECT_FALSE(Carried(kBucketItem));
  EXPECT_TRUE(Carried(kFullBucketItem));
  EXPECT_EQ(State(kWell), kElemStateRemoved);
  EXPECT_EQ(State(kFullBucket), kElemStateRemoved);
  EXPECT_FALSE(Shown(kFullBucket));
  // The full bucket counts as found although the test never clicked it, unlike the key further
  // down, whose count stays at 1 until it is clicked.
  EXPECT_EQ(Remaining("mp_bucket_full"), 0);
  EXPECT_FALSE(Shown(kKey));
  // The door is tried with both buckets, since each could wrongly open it; only the key item may.
  ExpectRefused(kFullBucketItem, kDoor);

  ASSERT_TRUE(Use(kFullBucketItem)) << Describe();
  EXPECT_EQ(State(kDirt), kElemStateRemoved);
  EXPECT_TRUE(Shown(kKey));
  EXPECT_EQ(State(kKey), kElemStateItemShown);
  ExpectEffectAt(190, 436);
  EXPECT_EQ(Remaining("mp_key"), 1) << "the key waits for a click";

  // The uncovered key stays uncovered for a player who comes back.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(kKey));
  EXPECT_FALSE(Shown(kDirt));
  EXPECT_FALSE(Shown(kWell));
  EXPECT_FALSE(Carried(kFullBucketItem));
  ASSERT_TRUE(Find(kKey));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_TRUE(Carried(kKeyItem));

  ASSERT_TRUE(Use(kKeyItem)) << Describe();
  EXPECT_FALSE(Carried(kKeyItem));
  EXPECT_EQ(State(kDoor), kElemStateRemoved);
  // One use of the key changes three rows: the door goes, the open box appears as plain scenery
  // and the beads become an item to click.
  EXPECT_TRUE(Shown(kOpenBox));
  EXPECT_EQ(State(kOpenBox), kElemStateShown);
  EXPECT_TRUE(Shown(kBeads1));
  EXPECT_EQ(State(kBeads1), kElemStateItemShown);
  ExpectEffectAt(155, 200);

  ASSERT_TRUE(Find(kBeads1));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(kBeads1), kElemStateRemoved);
  EXPECT_EQ(Remaining("mp_jewel"), 0);
  EXPECT_TRUE(Bar().IsEmptyAndIdle()) << "the beads are counted, not carried";

  // The second return comes after the whole chain, so it shows that the final picture is rebuilt
  // from the saved states: the box stays and the seven used rows are absent.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(kOpenBox));
  for (int32_t row : {kBucket, kWell, kFullBucket, kDirt, kKey, kDoor, kBeads1}) EXPECT_FALSE(Shown(row)) << row;
}

// One way round of laying the two weights. The fields hold item ids, so the test has to translate
// them to rows before it can click the weights in the scene.
struct WeightOrder {
  const char* name;
  int32_t first, second;  // the weights' items, in the order laid in
};

// Makes the test framework print the order's name in messages instead of the raw bytes of the
// struct.
void PrintTo(const WeightOrder& o, std::ostream* os) { *os << o.name; }

class MarketplaceScales : public Marketplace, public ::testing::WithParamInterface<WeightOrder> {};

// Runs once for each order. Either weight must fit the first pan, and only then does the second
// pan appear for the other one, so the outcome may not depend on which weight comes first.
TEST_P(MarketplaceScales, TheFirstWeightOpensTheSecondPanAndTheSecondRevealsTheBeads) {
  const WeightOrder& order = GetParam();
  // The bucket is brought along as an item that fits neither pan; it is used only for the
  // refusals.
  NewGameAt(kSecondVisit, {kBucketItem});
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  EXPECT_FALSE(Shown(kSecondPan));
  ExpectNotFoundYet(kBeads2, "mp_jewel");
  ExpectRefused(kBucketItem, kFirstPan);

  EXPECT_EQ(Remaining("mp_weight"), 2);
  // Turns the item id into the row to click: for HeavyFirst, first is 91, so row 81 is clicked
  // here and row 82 next.
  ASSERT_TRUE(Find(order.first == kHeavyItem ? kHeavy : kLight));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(Remaining("mp_weight"), 1);
  ASSERT_TRUE(Find(order.second == kHeavyItem ? kHeavy : kLight));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(Remaining("mp_weight"), 0);
  // Both weights must be in the bar before the scales are touched, as the uses below do not look
  // for them again.
  ASSERT_TRUE(Carried(kHeavyItem) && Carried(kLightItem));

  ASSERT_TRUE(Use(order.first)) << Describe();
  EXPECT_FALSE(Carried(order.first));
  EXPECT_EQ(State(kFirstPan), kElemStateRemoved);
  EXPECT_TRUE(Shown(kSecondPan));
  EXPECT_EQ(State(kSecondPan), kElemStateHotspotShown);
  // One weight alone must reveal neither the balanced scales nor the beads.
  EXPECT_FALSE(Shown(kBalanced));
  EXPECT_FALSE(Shown(kBeads2));
  ExpectRefused(kBucketItem, kSecondPan);

  // Leaves with the scales half done, so the opened pan and the weight still in the bar have to
  // survive the rebuild.
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(kSecondPan));
  EXPECT_FALSE(Shown(kFirstPan));
  EXPECT_TRUE(Carried(order.second));

  ASSERT_TRUE(Use(order.second)) << Describe();
  EXPECT_EQ(State(kSecondPan), kElemStateRemoved);
  EXPECT_TRUE(Shown(kBalanced));
  EXPECT_EQ(State(kBalanced), kElemStateShown);
  EXPECT_TRUE(Shown(kBeads2));
  EXPECT_EQ(State(kBeads2), kElemStateItemShown);
  // Takes the position from the game's own table, so the expectation follows the data if the beads
  // are moved. The effect is expected 10 to the right and 10 below: a row at (200, 300) would give
  // (210, 310).
  const SceneElement& beads = gHOElements_marketplace2[kBeads2];
  ExpectEffectAt(static_cast<float>(beads.pos.x + 10), static_cast<float>(beads.pos.y + 10));

  ASSERT_TRUE(Find(kBeads2));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(kBeads2), kElemStateRemoved);
  EXPECT_EQ(Remaining("mp_jewel"), 0);
  ASSERT_NE(Reenter(), nullptr) << stack->ReadLog();
  EXPECT_TRUE(Shown(kBalanced));
  for (int32_t row : {kFirstPan, kSecondPan, kBeads2}) EXPECT_FALSE(Shown(row)) << row;
}

// The name function turns each order's name into the test's suffix, so the two runs can be told
// apart and chosen by HeavyFirst or LightFirst.
INSTANTIATE_TEST_SUITE_P(Orders, MarketplaceScales,
                         ::testing::Values(WeightOrder{"HeavyFirst", kHeavyItem, kLightItem},
                                           WeightOrder{"LightFirst", kLightItem, kHeavyItem}),
                         [](const ::testing::TestParamInfo<WeightOrder>& info) { return std::string(info.param.name); });

// In the silhouette visit a name on two rows is wanted on the one row drawn:
// the other row is an ordinary picture that a click leaves alone. The draw
// is one whose twin shows among the first six silhouettes, so that it can
// be found at once.
TEST_F(Marketplace, ASilhouetteWantsOnlyTheRowItWasDrawnOn) {
  // Pairs of rows that share a name. Whichever row of a pair is drawn, the other one becomes the
  // row that must be left alone.
  const std::pair<int32_t, int32_t> twins[] = {{16, 17}, {19, 57}};
  int32_t drawn = -1, other = -1;
  NewGameAt(kThirdVisit);
  // The draw is random, so seeds 1 to 60 are tried until one suits. The loop stops before another
  // game is made, which leaves the suitable draw as the one OpenVisit plays.
  for (uint32_t seed = 1; seed <= 60 && drawn == -1; ++seed) {
    // Seeded ahead of creating the progress, so that each attempt draws from a known start and the
    // same seed is picked on each run.
    stack->platform->GetRandom().Seed(seed);
    C_PlayerProgress* progress = CreatePlayerProgress();
    ASSERT_NE(progress, nullptr);
    progress->SetCurrentStageIndex(kThirdVisit);
    const StageProgress& visit = progress->GetStageProgress(kThirdVisit);
    for (size_t k = 0; k < 6; ++k)
      for (const auto& [a, b] : twins) {
        const WantedItem& w = visit.wanted[k];
        // Both variables change together, so they always name one pair. If both pairs are among
        // the six, the later match wins, which serves the test equally well.
        if (w.elementIndex == a) drawn = a, other = b;
        if (w.elementIndex == b) drawn = b, other = a;
      }
  }
  ASSERT_NE(drawn, -1) << "no draw put a brooch or a duck on the list";
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const char* name = gHOElements_marketplace3[drawn].name;
  const FindListEntry* entry = nullptr;
  for (const FindListEntry& e : scene->GetFindList())
    if (e.name.View() == name) entry = &e;
  ASSERT_NE(entry, nullptr);
  // The name alone cannot tell the twins apart; the entry has to carry the id of the drawn row.
  EXPECT_EQ(entry->elementId, drawn);
  EXPECT_EQ(entry->remaining, 1);
  EXPECT_NE(entry->slot, -1);
  EXPECT_NE(entry->shapePicture, nullptr);

  // True here means the twin could be clicked and the scene settled. That the click changed
  // nothing is shown by the state, visibility and count below.
  ASSERT_TRUE(Find(other));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(other), 0);
  EXPECT_TRUE(Shown(other));
  EXPECT_EQ(Remaining(name), 1);

  // Done after the twin's click, so it also shows that the wrong click did not spoil the entry.
  ASSERT_TRUE(Find(drawn));
  ASSERT_TRUE(Settle()) << Describe();
  EXPECT_EQ(State(drawn), kElemStateRemoved);
  EXPECT_EQ(Remaining(name), 0);
  EXPECT_TRUE(Shown(other));
}

}  // namespace
