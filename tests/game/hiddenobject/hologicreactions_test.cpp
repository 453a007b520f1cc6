// Item uses on hotspots: the reaction frame and its verbs on small rows, the
// reactions of the cave, the garden and the first forge on their own visit
// tables, the second forge and the palace hall on fixtures of the rows they
// touch, and the follow-up animations.
#include <string>

#include "game/hiddenobject/reactions/scenereaction.h"
#include "hotesting.h"

namespace {

// Play brings a stage to its playing state, and most tests then call Apply or a SceneReaction
// directly, without the bar or a click. What a click would do to the used hotspot, such as
// starting its fade, a test must therefore set by hand. Results are read in two places, the
// scene's entities and the progress, since a reaction has to change both.
class HOReactions : public HOSceneTest {
 protected:
  // The stage's own rows, or the given ones after one item to find,
  // playing.
  C_PlayerProgress* Play(int stage, std::vector<SceneElement> rows = {}) {
    // Read before the insert below, after which rows is no longer empty. It also decides about
    // Want: only a fixture's rows are sure to hold item 0.
    const bool own = rows.empty();
    if (!own) {
      rows.insert(rows.begin(), Item(0, "a"));
      stages.SetElements(stage, std::move(rows));
    }
    C_PlayerProgress* progress = NewGame(stage);
    progress->SetStartDialogPending(false);
    if (!own) Want({0});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return progress;
  }
  // The fields start at -2 so that an output the scene never wrote cannot pass for -1, which means
  // none.
  struct Out {
    int32_t item = -2, puzzle = -2, dialog = -2;
  };
  // The tests in this file give only the action, so the scene is told of no used hotspot.
  Out Apply(int32_t action, int32_t hotspotIndex = -1) {
    Out out;
    scene->ApplySceneAction(action, hotspotIndex, out.item, out.puzzle, out.dialog);
    return out;
  }
  // The entity of an element id in a list, or null.
  template <class T>
  static T* ById(std::vector<T>& list, int32_t id) {
    // By reference, because the address is handed out: a copy would be gone on return. The pointer
    // stays good only while the scene's list is not resized.
    for (T& e : list)
      if (e.GetId() == id) return &e;
    return nullptr;
  }
  std::string ItemName(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(scene->GetItemEntities().size())) return "<none>";
    return std::string(scene->GetItemEntities()[static_cast<size_t>(index)].GetName().View());
  }
};

// One reaction on its visit: what it gives, shows, hides, reveals and opens,
// and its effect request.
struct ReactionCase {
  // Also the test's name suffix, so it must be made of letters, digits or underscores and be
  // unique within its suite. KeyOnCrate may stand under both Cave and Garden.
  const char* name;
  int stage;
  int32_t action;
  const char* given;  // the item collected at once, or ""
  std::vector<int32_t> shownPictures;
  // These become visible and enabled but are still to be found by the player, unlike the given
  // item, which is collected at once.
  std::vector<int32_t> revealedItems;
  int32_t puzzle;
  const char* effect;
  // Compared only when effect is not empty, so the TVec2() in rows without an effect is a mere
  // filler.
  TVec2 point;
  // True means the effect plays at once, false that it waits for the puzzle to end. Without an
  // effect the value has no bearing.
  bool now;
  // This field and the two after it have defaults, so a row may stop at now. A row that needs a
  // later one has to fill those before it, with {} for an empty list.
  std::vector<int32_t> removedPictures = {};
  std::vector<int32_t> openedHotspots = {};
  int32_t flight = -1;  // the path animation set flying
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// ReactionCase. Without it a failure prints the struct's raw bytes.
void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.name; }

class HOLocationReactions : public HOReactions, public ::testing::WithParamInterface<ReactionCase> {};

// Each row runs on a new game and on the stage's own table, so a reaction is tried without the
// ones that lead up to it in play.
TEST_P(HOLocationReactions, OnItsVisit) {
  const ReactionCase& c = GetParam();
  C_PlayerProgress* progress = Play(c.stage);
  ASSERT_NE(scene, nullptr);
  EffectRequest& request = scene->GetEffectRequest();
  // An old request with both marks set is planted first. A reaction with an effect must replace
  // it, and one without, such as KnifeOnBread, must still clear both marks.
  request = EffectRequest{TString("effects/old.lua"), TVec2(1, 1), true, true};
  const Out out = Apply(c.action);
  EXPECT_EQ(ItemName(out.item), *c.given ? c.given : "<none>");
  if (*c.given) {
    EXPECT_FALSE(scene->GetItemEntities()[static_cast<size_t>(out.item)].IsHidden());
  }
  // The entity tells what this visit shows, the state what the progress keeps of it. A reaction
  // that changed only one of them would look right now and wrong later, or the reverse, so both
  // are checked.
  for (int32_t id : c.shownPictures) {
    C_PictureEntity* picture = ById(scene->GetPictureEntities(), id);
    ASSERT_NE(picture, nullptr) << id;
    EXPECT_FALSE(picture->IsHidden()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateShown) << id;
  }
  for (int32_t id : c.removedPictures) {
    C_PictureEntity* picture = ById(scene->GetPictureEntities(), id);
    ASSERT_NE(picture, nullptr) << id;
    EXPECT_TRUE(picture->IsHidden()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateRemoved) << id;
  }
  for (int32_t id : c.revealedItems) {
    C_PictureEntity* item = ById(scene->GetItemEntities(), id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_FALSE(item->IsHidden()) << id;
    EXPECT_FALSE(item->IsDisabled()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateItemShown) << id;
  }
  for (int32_t id : c.openedHotspots) {
    C_PictureEntity* hotspot = ById(scene->GetHotspotEntities(), id);
    ASSERT_NE(hotspot, nullptr) << id;
    EXPECT_FALSE(hotspot->IsHidden()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateHotspotShown) << id;
  }
  // Only the entity is checked, with no state: a flight is not recorded, only the landing that
  // follows it.
  if (c.flight != -1) {
    C_SplineAnimEntity* path = ById(scene->GetPathAnimEntities(), c.flight);
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->IsHidden());
    EXPECT_TRUE(path->IsRunning());
  }
  EXPECT_EQ(out.puzzle, c.puzzle);
  EXPECT_EQ(out.dialog, -1);
  if (*c.effect) {
    EXPECT_EQ(std::string(request.effect.View()), c.effect);
    EXPECT_EQ(request.point.x, c.point.x);
    EXPECT_EQ(request.point.y, c.point.y);
  }
  // With an effect exactly one mark is set, without one neither. For KeyOnCrate in the cave, now
  // is false: playNow is true && false, so false, and deferred is true && true, so true.
  EXPECT_EQ(request.playNow, *c.effect && c.now);
  EXPECT_EQ(request.deferred, *c.effect && !c.now);
}

// Element ids mean something only together with their stage: 87 is a path animation in the
// kGarden1 case and a hotspot in the kForge3 one.
constexpr int kGarden1 = 4, kGarden2 = 13, kForge3 = 87;
const char* const kWinHot = "effects/win_hot.lua";

// KeyOnCrate alone opens a puzzle, number 0, and so it alone has an effect that waits.
// KnifeOnBread has false in the same place, but its effect is empty and neither mark is expected.
INSTANTIATE_TEST_SUITE_P(
    Cave, HOLocationReactions,
    ::testing::Values(
        ReactionCase{"BroomOnJunk", kWordStage, 0, "mc_key", {}, {}, -1, "effects/sweep.lua", TVec2(120, 368), true},
        ReactionCase{"KeyOnCrate", kWordStage, 1, "", {84}, {85}, 0, kWinHot, TVec2(314, 394), false},
        ReactionCase{"KnifeOnBread", kWordStage, 6, "mc_crumbs", {}, {}, -1, "", TVec2(), false},
        ReactionCase{"MushroomInMortar", kShapeStage, 22, "mc_mushroom_powder", {}, {}, -1, kWinHot,
                     TVec2(545, 177), true}),
    [](const ::testing::TestParamInfo<ReactionCase>& info) { return std::string(info.param.name); });

// CrumbsOnPath uses all the fields: it shows picture 84, reveals item 86, removes picture 85 and
// sends path 87 flying. The empty list between {85} and 87 stands for no opened hotspots and is
// needed to reach the flight.
INSTANTIATE_TEST_SUITE_P(
    Garden, HOLocationReactions,
    ::testing::Values(
        ReactionCase{"BowlInSpring", kGarden1, 3, "ma_scrying_bowl_full", {}, {}, -1, kWinHot, TVec2(646, 318), true},
        ReactionCase{"CrumbsOnPath", kGarden1, 7, "", {84}, {86}, -1, "effects/compare_orgasm.lua", TVec2(397, 37),
                     true, {85}, {}, 87},
        ReactionCase{"KeyOnCrate", kGarden2, 26, "", {89}, {90, 91}, -1, kWinHot, TVec2(68, 284), true},
        ReactionCase{"BowlOnBerries", kGarden2, 23, "ma_ingredients", {}, {}, -1, "", TVec2(), false},
        ReactionCase{"KnifeOnTree", kGarden2, 20, "ma_green_leaves", {}, {}, -1, kWinHot, TVec2(306, 110), true},
        ReactionCase{"SpadeInEarth", kGarden2, 24, "", {93}, {94}, -1, "effects/maiagarden_digging.lua",
                     TVec2(155, 354), true}),
    [](const ::testing::TestParamInfo<ReactionCase>& info) { return std::string(info.param.name); });

// IngotOnAnvil yields nothing but the opened hotspot 87. HammerOnAnvil still gives ha_filigree on
// its own new game, where no ingot was laid, so the action alone decides, not the hotspot's state.
INSTANTIATE_TEST_SUITE_P(
    Forge, HOLocationReactions,
    ::testing::Values(
        ReactionCase{"MetalInPot", kForge3, 34, "ha_gold_bar", {}, {}, -1, kWinHot, TVec2(690, 190), true},
        ReactionCase{"IngotOnAnvil", kForge3, 36, "", {}, {}, -1, "", TVec2(), false, {}, {87}},
        ReactionCase{"HammerOnAnvil", kForge3, 35, "ha_filigree", {}, {}, -1, kWinHot, TVec2(634, 300), true}),
    [](const ::testing::TestParamInfo<ReactionCase>& info) { return std::string(info.param.name); });

// The forge's drawer: the first two pieces only flash; the third opens the
// drawer and its puzzle, though the second still fades.
TEST_F(HOReactions, TheThirdOrnamentOpensTheForgeDrawer) {
  constexpr int kForge1 = 7;
  C_PlayerProgress* progress = Play(kForge1);
  ASSERT_NE(scene, nullptr);
  // A reference to the scene's own request, so after each Apply it shows the new one without being
  // fetched again.
  const EffectRequest& request = scene->GetEffectRequest();
  struct Step {
    int32_t action, hotspotId;
    TVec2 point;
  };
  // The pieces go in as 31, 30 and then 32, not in the order of their numbers: the drawer depends
  // on how many are placed, not on which comes last.
  const Step steps[] = {{31, 87, TVec2(386, 336)}, {30, 86, TVec2(300, 360)}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    // As the screen leaves it: the used hotspot fades out.
    ById(scene->GetHotspotEntities(), step.hotspotId)->SetAlphaSpeed(-0.08f);
    const Out out = Apply(step.action);
    EXPECT_EQ(out.item, -1);
    EXPECT_EQ(out.puzzle, -1);
    EXPECT_EQ(std::string(request.effect.View()), kWinHot);
    EXPECT_EQ(request.point.x, step.point.x);
    EXPECT_EQ(request.point.y, step.point.y);
    EXPECT_TRUE(request.playNow);
    // Picture 89 is the open drawer; after one or two pieces it must stay hidden.
    EXPECT_TRUE(ById(scene->GetPictureEntities(), 89)->IsHidden());
  }
  // No step runs between the three uses, so all three hotspots are still fading and none is hidden
  // yet. Counting hidden ones alone would give 0 here and leave the drawer shut; fading ones have
  // to count too.
  ById(scene->GetHotspotEntities(), 88)->SetAlphaSpeed(-0.08f);
  EXPECT_EQ(Apply(32).puzzle, 3);
  EXPECT_FALSE(ById(scene->GetPictureEntities(), 89)->IsHidden());
  EXPECT_EQ(progress->GetElementState(89), kElemStateShown);
  for (int32_t id : {90, 91}) EXPECT_EQ(progress->GetElementState(id), kElemStateItemShown) << id;
  EXPECT_EQ(std::string(request.effect.View()), "effects/compare_orgasm.lua");
  EXPECT_EQ(request.point.x, 382);
  EXPECT_EQ(request.point.y, 320);
  // The third piece opens puzzle 3, so its effect waits, whereas the flashes of the first two play
  // at once.
  EXPECT_TRUE(request.deferred);
  EXPECT_FALSE(request.playNow);
}

// The palace hall's third visit, on the rows its reactions touch.
std::vector<SceneElement> PalaceHallRows() {
  std::vector<SceneElement> rows = {
      Row(85, kElemPicture, "couch_cut", 46, false), Row(86, kElemPicture, "golden_key", 48, false),
      Row(87, kElemPicture, "silver_key", 47, false), Row(88, kElemPicture, "couch_open", 48, false),
      Row(89, kElemHotspot, "hs_palacehall2_couch", 46), Row(90, kElemHotspot, "hs_palacehall2_couchopen", 48, false),
      Row(91, kElemHotspot, "hs_palacehall2_couchopen", 47, false), Row(95, kElemItem, "ph_waypiece", 49, false)};
  // Code 48 is on both golden_key and couch_open, so the code alone cannot pick one; group 0 on
  // the two key pictures tells them apart. The indexes stand for ids 86 and 87, so a row put in
  // before them would shift the mark.
  rows[1].group = rows[2].group = 0;
  return rows;
}

// Two quick keys: the first lock still fades when the second key turns, in
// either order.
struct KeyOrder {
  // first and second are action codes, the rest element ids. The second key has no picture field
  // because the test checks both key pictures by id at its end.
  const char* name;
  int32_t first, firstHotspot, firstPicture, second, secondHotspot;
};
void PrintTo(const KeyOrder& o, std::ostream* os) { *os << o.name; }

class HOPalaceHallKeys : public HOReactions, public ::testing::WithParamInterface<KeyOrder> {};

// The rows stand on the word stage, which works because the action code picks the reaction. For
// SilverFirst, 46 cuts the couch and opens locks 90 and 91, then 47 shows key 87 and opens
// nothing, then 48 opens the couch and puzzle 5.
TEST_P(HOPalaceHallKeys, TheCouchOpensAtTheSecondKey) {
  const KeyOrder& o = GetParam();
  C_PlayerProgress* progress = Play(kWordStage, PalaceHallRows());
  const Out cut = Apply(46);
  EXPECT_EQ(cut.puzzle, -1);
  EXPECT_EQ(progress->GetElementState(85), kElemStateShown);
  for (int32_t id : {90, 91}) {
    EXPECT_FALSE(ById(scene->GetHotspotEntities(), id)->IsHidden()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateHotspotShown) << id;
  }
  // Set by hand and never stepped on, so this lock is still fading, not hidden, when the second
  // key is used below.
  ById(scene->GetHotspotEntities(), o.firstHotspot)->SetAlphaSpeed(-0.08f);
  const Out first = Apply(o.first);
  EXPECT_EQ(first.puzzle, -1) << "one key opens nothing";
  EXPECT_FALSE(ById(scene->GetPictureEntities(), o.firstPicture)->IsHidden());
  EXPECT_TRUE(ById(scene->GetPictureEntities(), 88)->IsHidden());
  ById(scene->GetHotspotEntities(), o.secondHotspot)->SetAlphaSpeed(-0.08f);
  const Out second = Apply(o.second);
  EXPECT_EQ(second.puzzle, 5);
  EXPECT_FALSE(ById(scene->GetPictureEntities(), 88)->IsHidden()) << "the couch is open";
  EXPECT_EQ(progress->GetElementState(88), kElemStateShown);
  EXPECT_EQ(progress->GetElementState(95), kElemStateItemShown);
  // Both keys must be recorded as shown, whichever came first; the second is checked nowhere else.
  EXPECT_EQ(progress->GetElementState(86), kElemStateShown);
  EXPECT_EQ(progress->GetElementState(87), kElemStateShown);
  EXPECT_TRUE(scene->GetEffectRequest().deferred);
  EXPECT_EQ(std::string(scene->GetEffectRequest().effect.View()), "effects/compare_orgasm.lua");
}

// The two rows mirror each other: the first key's code and hotspot in one are the second's in the
// other.
INSTANTIATE_TEST_SUITE_P(PalaceHall, HOPalaceHallKeys,
                         ::testing::Values(KeyOrder{"SilverFirst", 47, 91, 87, 48, 90},
                                           KeyOrder{"GoldenFirst", 48, 90, 86, 47, 91}),
                         [](const ::testing::TestParamInfo<KeyOrder>& info) { return std::string(info.param.name); });

// The second forge's first visit, on the rows its reactions touch.
std::vector<SceneElement> ForgeBRows() {
  std::vector<SceneElement> rows = {
      Row(56, kElemHotspot, "hs_hefaistosb1_box", 42), Row(57, kElemPicture, "hb_jewelbox", 5, false),
      Row(64, kElemItem, "hb_magic_jewel", 41, false), Row(68, kElemItem, "hb_magic_jewel", 38, false),
      Row(85, kElemHotspot, "hs_hefaistosb1_drawing", 28), Row(86, kElemHotspot, "hs_hefaistosb1_powdered", 27, false),
      Row(87, kElemOverlay, "hs_hefaistosb1_plan", 1100, false)};
  // Not in number order. The position k ties the rows together: k = 1 is code 29, with hotspot 89
  // and picture 94. The test repeats this list, so the two must stay the same.
  const int32_t orbs[] = {38, 29, 39, 40, 41};
  for (int k = 0; k < 5; ++k) rows.push_back(Row(88 + k, kElemHotspot, "hs_hefaistosb1_machinebroken", orbs[k], false));
  for (int k = 0; k < 5; ++k) {
    rows.push_back(Row(93 + k, kElemPicture, "orb", orbs[k], false));
    // Each orb gets its own place, from 100 to 300 in steps of 50, so a flash at the wrong orb's
    // picture would show in the test.
    rows.back().pos = TPoint(100 + 50 * k, 200);
  }
  rows.push_back(Row(98, kElemItem, "hb_key", 42, false));
  // With code -1 this row belongs to no action; the group set on the next line is what marks it.
  rows.push_back(Row(99, kElemHotspotState, "plan_default", -1, false));
  rows.back().group = 17000;
  return rows;
}

TEST_F(HOReactions, TheSecondForgesPlanOpensTheMachineAndItsOrbsGoIn) {
  C_PlayerProgress* progress = Play(kWordStage, ForgeBRows());
  // Shown means both visible now and recorded as such; either one alone fails the check.
  auto hotspotShown = [&](int32_t id) {
    return !ById(scene->GetHotspotEntities(), id)->IsHidden() &&
           progress->GetElementState(id) == kElemStateHotspotShown;
  };
  EXPECT_EQ(Apply(28).puzzle, -1);
  EXPECT_TRUE(hotspotShown(86));
  EXPECT_TRUE(scene->GetEffectRequest().playNow);

  // 27 is the code of hotspot 86, which 28 has just opened. The plan opens all five broken places
  // at once, while the orbs' pictures come one by one with their own actions.
  EXPECT_EQ(Apply(27).puzzle, 6);
  EXPECT_FALSE(ById(scene->GetOverlayEntities(), 87)->IsHidden());
  EXPECT_EQ(progress->GetElementState(87), kElemStateShown);
  for (int32_t id = 88; id <= 92; ++id) EXPECT_TRUE(hotspotShown(id)) << id;
  EXPECT_TRUE(hotspotShown(99)) << "the plan's close-up";
  EXPECT_EQ(progress->GetElementState(98), kElemStateItemShown);
  EXPECT_TRUE(scene->GetEffectRequest().deferred);

  // Each orb shows its own picture and flashes there.
  const int32_t orbs[] = {38, 29, 39, 40, 41};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(orbs[k]);
    const Out out = Apply(orbs[k]);
    EXPECT_EQ(out.puzzle, -1);
    EXPECT_EQ(progress->GetElementState(93 + k), kElemStateShown);
    // The last orb has no next one. For k = 4 the id would be 98, an item, so ById would find no
    // such picture and the call would go through null.
    if (k < 4) {
      EXPECT_TRUE(ById(scene->GetPictureEntities(), 94 + k)->IsHidden()) << "the next orb waits";
    }
    // Read from the picture instead of written as numbers, because the flash has to follow
    // wherever the orb's row puts it.
    const TVec2 at = ById(scene->GetPictureEntities(), 93 + k)->GetPosition();
    EXPECT_EQ(scene->GetEffectRequest().point.x, at.x);
    EXPECT_EQ(scene->GetEffectRequest().point.y, at.y);
    EXPECT_TRUE(scene->GetEffectRequest().playNow);
  }

  // None of the three rows checked has code 42: 57 has 5, 64 has 41 and 68 has 38. Their tie to
  // the box is not in the rows' codes.
  Apply(42);
  EXPECT_EQ(progress->GetElementState(57), kElemStateShown);
  for (int32_t id : {64, 68}) EXPECT_EQ(progress->GetElementState(id), kElemStateItemShown) << id;
}

TEST_F(HOReactions, TheSecondForgesFlintLightsTheLampAndThePillowChangesOver) {
  // The hotspots form a chain: 44 opens 82, whose code is 45, and 45 opens 83, whose code is 43.
  // Pictures 86 and 87, dark and lit, share code 43 as well, so one code has to hide one and show
  // the other.
  std::vector<SceneElement> rows = {
      Row(81, kElemHotspot, "hs_hefaistosb2_dirt", 44), Row(82, kElemHotspot, "hs_hefaistosb2_empty", 45, false),
      Row(83, kElemHotspot, "hs_hefaistosb2_ready", 43, false), Row(84, kElemPicture, "lamp_full", 43, false),
      Row(85, kElemPicture, "flame", 43, false), Row(86, kElemPicture, "pillow_dark", 43),
      Row(87, kElemPicture, "pillow_lit", 43, false), Row(88, kElemPicture, "pearl_dark", 1101),
      Row(89, kElemItem, "hb_pearl", 1101, false)};
  C_PlayerProgress* progress = Play(kWordStage, rows);
  // A picture shown at start is shown by its state.
  progress->SetElementState(86, kElemStateShown);
  progress->SetElementState(88, kElemStateShown);
  ById(scene->GetPictureEntities(), 86)->SetHidden(false);
  ById(scene->GetPictureEntities(), 88)->SetHidden(false);
  Apply(44);
  EXPECT_EQ(progress->GetElementState(82), kElemStateHotspotShown);
  Apply(45);
  EXPECT_EQ(progress->GetElementState(83), kElemStateHotspotShown);
  Apply(43);
  for (int32_t id : {84, 85, 87}) {
    EXPECT_FALSE(ById(scene->GetPictureEntities(), id)->IsHidden()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateShown) << id;
  }
  // These two are recorded as kElemStateHidden, not as kElemStateRemoved, which other reactions
  // leave behind; the two states are distinct to the progress.
  for (int32_t id : {86, 88}) {
    EXPECT_TRUE(ById(scene->GetPictureEntities(), id)->IsHidden()) << id;
    EXPECT_EQ(progress->GetElementState(id), kElemStateHidden) << id;
  }
  // Picture 88 and item 89 share code 1101: as the dark pearl's picture goes, the pearl that can
  // be found takes its place.
  EXPECT_EQ(progress->GetElementState(89), kElemStateItemShown);
  EXPECT_EQ(std::string(scene->GetEffectRequest().effect.View()), "effects/compare_orgasm.lua");
  EXPECT_TRUE(scene->GetEffectRequest().playNow);
}

// The states are copied before and after and compared whole, so the test does not need to know
// which values the stage starts with.
TEST_F(HOReactions, AnItemWithoutAReactionChangesNothing) {
  C_PlayerProgress* progress = Play(kWordStage);
  EffectRequest& request = scene->GetEffectRequest();
  // Planted once, before the loop, so it falls to the first action, -1, to clear both marks; the
  // later ones must leave them clear.
  request = EffectRequest{TString("effects/old.lua"), TVec2(1, 1), true, true};
  std::vector<int32_t> before;
  for (int32_t id : {84, 85, 86, 89}) before.push_back(progress->GetElementState(id));
  // -1 is no action at all, 2 a small number among the used ones, and 9999 is far beyond them.
  for (int32_t action : {-1, 2, 9999}) {
    SCOPED_TRACE(action);
    const Out out = Apply(action);
    EXPECT_EQ(out.item, -1);
    EXPECT_EQ(out.puzzle, -1);
    EXPECT_EQ(out.dialog, -1);
    EXPECT_FALSE(request.playNow) << "a new reaction clears the old request";
    EXPECT_FALSE(request.deferred);
  }
  std::vector<int32_t> after;
  for (int32_t id : {84, 85, 86, 89}) after.push_back(progress->GetElementState(id));
  EXPECT_EQ(after, before);
  // Unchanged states do not prove unchanged entities, so the two items are also looked up in the
  // scene.
  for (const C_PictureEntity& item : scene->GetItemEntities()) {
    if (item.GetId() == 86 || item.GetId() == 89) {
      EXPECT_TRUE(item.IsHidden()) << item.GetId();
    }
  }
}

// The whole way of an item, by clicks instead of Apply: bag, bar, hotspot, reaction, and the given
// item's flight into the bar.
TEST_F(HOReactions, TheBroomOnTheJunkHandsTheKeyToTheBar) {
  Picture("t/hs", 40, 40);
  Picture("t/a", 40, 40);
  SceneElement item = Item(0, "a");
  item.picture = "t/a";
  // Code 0 is the broom's number and also the sweep's action. The key is element 2 but item 1, and
  // the inventory is asked by item number, hence IsCarried(1) at the end.
  SceneElement junk = Row(1, kElemHotspot, "hs_maiacave1_junk", 0);
  junk.picture = "t/hs";
  junk.pos = TPoint(500, 200);
  SceneElement key = Item(2, "mc_key", 1, false);
  key.picture = "t/a";
  stages.SetElements(kWordStage, {item, junk, key});
  C_PlayerProgress* progress = NewGame(kWordStage);
  progress->SetStartDialogPending(false);
  Want({0});
  progress->GetInventory().AddItem(0);
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  scene->OnMouseUp(TPoint(672, 545));  // the bag: the bar opens
  scene->OnMouseUp(TPoint(150, 540));
  ASSERT_EQ(progress->GetInventory().GetHeldItem(), 0);
  scene->OnMouseUp(TPoint(510, 210));
  // Both the broom's loss and the effect request come with the click itself; no step has run yet.
  EXPECT_FALSE(progress->GetInventory().IsCarried(0)) << "the broom is used up";
  EXPECT_EQ(std::string(scene->GetEffectRequest().effect.View()), "effects/sweep.lua");
  EXPECT_TRUE(scene->GetEffectRequest().playNow);
  // The key counts as carried only when its flight is over. The loop ends as soon as it is, and
  // the 300 keeps a key that never arrives from hanging the test.
  for (int n = 0; n < 300 && !progress->GetInventory().IsCarried(1); ++n) Tick();
  EXPECT_TRUE(progress->GetInventory().IsCarried(1)) << "the key flew into the bar";
}

TEST_F(HOReactions, CountingChainsCountHiddenAndFadingHotspots) {
  std::vector<SceneElement> rows;
  // Id and code are the same number here, so hotspots[0] to hotspots[3] stand for codes 30 to 33
  // in that order.
  for (int32_t code : {30, 31, 32, 33}) rows.push_back(Row(code, kElemHotspot, "hs_drawer", code));
  Play(kWordStage, rows);
  std::vector<C_PictureEntity>& hotspots = scene->GetHotspotEntities();
  ASSERT_EQ(hotspots.size(), 4u);
  SceneReaction r(*scene, -1);
  const Match set = Codes({30, 31, 32});
  EXPECT_EQ(r.CountPlaced(set), 0);
  // The count is worked out from the hotspots on each call, not stored. Hiding 30 gives 1, fading
  // 31 and 32 gives 3, and hiding 33, which is outside the set, leaves it at 3.
  hotspots[0].SetHidden(true);
  EXPECT_EQ(r.CountPlaced(set), 1);
  // Two quick placements: the second hotspot still fades when the third comes.
  hotspots[1].SetAlphaSpeed(-0.08f);
  hotspots[2].SetAlphaSpeed(-0.08f);
  EXPECT_EQ(r.CountPlaced(set), 3);
  hotspots[3].SetHidden(true);
  EXPECT_EQ(r.CountPlaced(set), 3) << "only the set's codes count";
}

TEST_F(HOReactions, VerbsChangeTheirEntitiesAndRecordTheirStates) {
  // Codes are shared on purpose: 5 is on two pictures and an overlay, 7 on two hotspots and 9 on
  // two items. That lets one call show whether it stops at the first match, takes them all, or
  // strays into another list.
  std::vector<SceneElement> rows = {
      Row(10, kElemPicture, "p10", 5, false), Row(11, kElemPicture, "p11", 5, false),
      Row(12, kElemPicture, "p12", 6),        Row(13, kElemOverlay, "o13", 5, false),
      Row(14, kElemHotspot, "h14", 7, false), Row(15, kElemHotspot, "h15", 7, false),
      Row(16, kElemHotspot, "h16", 8),        Item(17, "i17", 9, false),
      Item(18, "i18", 9, false),
  };
  // This is id 11. Group 1 lets CodeNotGroup(5, 1) pass it over and CodeGroup(5, 1) pick it out
  // from 10, which has the same code.
  rows[1].group = 1;
  C_PlayerProgress* progress = Play(kWordStage, rows);
  // The 2 is a place in the hotspot list, not an id: with hotspots 14, 15 and 16 it stands for 16.
  SceneReaction r(*scene, 2);
  auto state = [&](int32_t id) { return progress->GetElementState(id); };
  // Kept as found, so that the checks below ask for no change and not for a certain start value.
  const int32_t hiddenAtStart = state(11);

  EXPECT_EQ(r.Show(Code(5), SceneReaction::kPictures, SceneReaction::kFirst)->GetId(), 10);
  EXPECT_EQ(state(10), kElemStateShown);
  EXPECT_EQ(state(11), hiddenAtStart) << "first stops at the first";
  EXPECT_TRUE(ById(scene->GetPictureEntities(), 11)->IsHidden());
  // Picture 10 is already visible from the call before and is returned all the same: a match does
  // not depend on being hidden.
  EXPECT_EQ(r.Show(CodeNotGroup(5, 1))->GetId(), 10);
  EXPECT_EQ(state(11), hiddenAtStart);
  r.Show(Code(5), SceneReaction::kOverlays);
  EXPECT_FALSE(ById(scene->GetOverlayEntities(), 13)->IsHidden());
  EXPECT_EQ(state(13), kElemStateShown);
  EXPECT_TRUE(ById(scene->GetPictureEntities(), 11)->IsHidden()) << "an overlay step leaves the pictures";

  // The caller chooses which state is recorded, and the picture is hidden either way.
  r.Hide(Code(6), kElemStateRemoved);
  EXPECT_TRUE(ById(scene->GetPictureEntities(), 12)->IsHidden());
  EXPECT_EQ(state(12), kElemStateRemoved);
  // Picture 11 was never shown, yet its state is still written: hiding what is hidden already is
  // not skipped.
  r.Hide(CodeGroup(5, 1), kElemStateHidden);
  EXPECT_EQ(state(11), kElemStateHidden);

  ById(scene->GetHotspotEntities(), 15)->SetDisabled(true);
  // The last argument is enable. It clears the disabled mark set on 15 just before, and without
  // it, as further down, a hotspot becomes visible but stays disabled.
  r.Open(Code(7), SceneReaction::kEvery, SceneReaction::kSilent, true);
  for (int32_t id : {14, 15}) {
    EXPECT_FALSE(ById(scene->GetHotspotEntities(), id)->IsHidden()) << id;
    EXPECT_FALSE(ById(scene->GetHotspotEntities(), id)->IsDisabled()) << id;
    EXPECT_EQ(state(id), kElemStateHotspotShown);
  }
  // Without enable, a hotspot used up before shows and takes nothing.
  ById(scene->GetHotspotEntities(), 14)->SetDisabled(true);
  r.Open(Code(7));
  EXPECT_FALSE(ById(scene->GetHotspotEntities(), 14)->IsHidden());
  EXPECT_TRUE(ById(scene->GetHotspotEntities(), 14)->IsDisabled());
  r.Close(Code(8));
  EXPECT_TRUE(ById(scene->GetHotspotEntities(), 16)->IsHidden());
  EXPECT_EQ(state(16), kElemStateHotspotHidden);
  EXPECT_EQ(r.UsedHotspot(), &scene->GetHotspotEntities()[2]);
  // There are three hotspots, so 3 is one past the end and gives null instead of a stray address.
  EXPECT_EQ(SceneReaction(*scene, 3).UsedHotspot(), nullptr);

  // Reveal shows both items of code 9 and returns the first one's place in the item list, not its
  // id, which is why it goes through ItemName. When nothing matches it returns -1.
  const int32_t first = r.Reveal(Code(9));
  EXPECT_EQ(ItemName(first), "i17");
  EXPECT_EQ(state(17), kElemStateItemShown);
  EXPECT_EQ(state(18), kElemStateItemShown);
  EXPECT_EQ(r.Result(), -1) << "a reveal is not collected at once";
  EXPECT_EQ(r.Reveal(Code(42)), -1);

  // There is a single request, not a queue: the second call replaces the file, the point and both
  // marks of the first.
  r.Effect("effects/win_hot.lua", 3, 4, SceneReaction::kNow);
  r.Effect("effects/compare_orgasm.lua", 5, 6, SceneReaction::kAfterPuzzle);
  const EffectRequest& request = scene->GetEffectRequest();
  EXPECT_EQ(std::string(request.effect.View()), "effects/compare_orgasm.lua") << "the last request holds";
  EXPECT_FALSE(request.playNow);
  EXPECT_TRUE(request.deferred);
}

// A flight of group 2 ends: it hides and the first landing of group 3 plays.
TEST_F(HOReactions, AFollowUpShowsOnlyTheFirstOfItsGroupAndRecordsIt) {
  // The groups make two chains: flight 2 leads to landing 3, and animation 4 leads to 5. Two rows
  // share group 3, so the test can see that only one of them starts.
  std::vector<SceneElement> rows = {Row(20, kElemAnimPath, "fly", -1), Row(21, kElemAnim, "peck", -1, false),
                                    Row(22, kElemAnim, "peck", -1, false), Row(23, kElemAnim, "play", -1),
                                    Row(24, kElemAnim, "sequel", -1, false)};
  rows[0].group = 2;
  rows[0].endPos = TPoint(700, 400);
  rows[0].speed = TPoint(1, 0);  // slow: the flight lasts the test
  rows[1].group = rows[2].group = 3;
  rows[3].group = 4;
  rows[4].group = 5;
  C_PlayerProgress* progress = Play(kWordStage, rows);
  C_SplineAnimEntity* fly = ById(scene->GetPathAnimEntities(), 20);
  ASSERT_NE(fly, nullptr);
  ASSERT_FALSE(fly->IsHidden());
  std::vector<C_StaticAnimEntity>& anims = scene->GetAnimEntities();

  // Group 3 ends its chain. Landing 21 is hidden before the call and has to stay so.
  scene->StartFollowUpAnimation(*ById(anims, 21), 3);
  EXPECT_TRUE(ById(anims, 21)->IsHidden()) << "a landing has no follow-up";

  scene->StartFollowUpAnimation(*fly, 2);
  EXPECT_TRUE(fly->IsHidden());
  EXPECT_FALSE(ById(anims, 21)->IsHidden());
  EXPECT_TRUE(ById(anims, 21)->IsRunning());
  EXPECT_EQ(progress->GetElementState(21), kElemStateShown);
  // The second row of the group is neither shown nor recorded, so a later visit will not find two
  // landings.
  EXPECT_TRUE(ById(anims, 22)->IsHidden());
  EXPECT_NE(progress->GetElementState(22), kElemStateShown);
  EXPECT_NE(progress->GetElementState(20), kElemStateShown) << "the first link keeps no state";

  // The second chain starts from an animation that stands still, not from a flight: the same call
  // serves both kinds and shows 24 in place of 23.
  scene->StartFollowUpAnimation(*ById(anims, 23), 4);
  EXPECT_TRUE(ById(anims, 23)->IsHidden());
  EXPECT_FALSE(ById(anims, 24)->IsHidden());
  EXPECT_EQ(progress->GetElementState(24), kElemStateShown);
}

// Leaving while the bird still flies lands it for the next visit.
TEST_F(HOReactions, LeavingHandsOverAFlightStillUnderWay) {
  // The slow speed, 1 along x towards 700, 400, keeps the flight from ending by itself before the
  // call under test.
  std::vector<SceneElement> rows = {Row(20, kElemAnimPath, "fly", -1), Row(21, kElemAnim, "peck", -1, false)};
  rows[0].group = 2;
  rows[0].endPos = TPoint(700, 400);
  rows[0].speed = TPoint(1, 0);
  rows[1].group = 3;
  C_PlayerProgress* progress = Play(kWordStage, rows);
  ASSERT_FALSE(ById(scene->GetPathAnimEntities(), 20)->IsHidden());
  // No step follows, so the landing's state has to be written by this call itself. The flight is
  // hidden and leaves only the landing for the progress to keep.
  scene->CompleteFollowUps();
  EXPECT_TRUE(ById(scene->GetPathAnimEntities(), 20)->IsHidden());
  EXPECT_EQ(progress->GetElementState(21), kElemStateShown);
}

}  // namespace
