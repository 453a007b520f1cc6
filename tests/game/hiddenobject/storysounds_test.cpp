// The sounds of the story: each item used on its hotspot and each navigation
// board's result, run on the game's own visit rows and heard through the
// overlay, and the sound ids of the story rows in the element tables. A
// reaction plays the sound of the row it shows, so both are checked: the
// reaction's choice of rows and whether it sounds them, and the ids the rows
// carry.
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "hotesting.h"
#include "soundgen.h"
#include "support/tempdir.h"

namespace {

// One use of an item on the hotspot that takes it, or one board's result
// (hotspot -1, the action is then the result code the board leaves): the
// sounds it plays, in any order.
struct SoundCase {
  const char* name;
  int stage;
  int32_t action;
  int32_t hotspot;
  std::vector<std::string> sounds;
  // What earlier steps of the chain left: rows they hid (hotspots used,
  // flames put out) and rows they showed (hotspots opened, pictures raised).
  std::vector<int32_t> gone = {};
  std::vector<int32_t> shown = {};
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class StorySounds : public HOSceneTest, public ::testing::WithParamInterface<SoundCase> {
 protected:
  // Every one of the overlay's effects exists, so that a wrong id is heard
  // as itself rather than as nothing.
  static void SetUpTestSuite() {
    sFiles = std::make_unique<TempDir>();
    soundgen::SoundSpec spec;
    std::string error;
    ASSERT_TRUE(soundgen::ParseSound("x.ogg : tone 700 0.05", spec, error)) << error;
    for (int32_t n = 0; n < kOverlaySoundEffects; ++n)
      ASSERT_TRUE(soundgen::WriteSound(spec, *sFiles / (OverlaySoundEffectId(n) + ".ogg"), error)) << error;
  }
  static void TearDownTestSuite() { sFiles.reset(); }

  void SetUp() override {
    HOSceneTest::SetUp();
    for (int32_t n = 0; n < kOverlaySoundEffects; ++n) {
      const std::string file = OverlaySoundEffectId(n) + ".ogg";
      SetAlias(TString(("audio/sfx/" + file).c_str()), TString((*sFiles / file).c_str()));
    }
    overlay = CreateGameAssets();
  }

  // The instances of each effect in the sound manager. Sound plays only as
  // frames step the clock, and no frame runs between two counts, so none
  // ends in between.
  std::vector<size_t> Instances() const {
    std::vector<size_t> counts;
    for (int32_t n = 0; n < kOverlaySoundEffects; ++n) {
      std::shared_ptr<TSound> sound = overlay->GetSound(C_GameAssets::EffectName(OverlaySoundEffectId(n).c_str()));
      counts.push_back(sound ? sounds->GetInstanceCount(sound) : 0);
    }
    return counts;
  }
  // The effects started since the counts were taken, sorted.
  std::vector<std::string> StartedSince(const std::vector<size_t>& before) const {
    std::vector<std::string> started;
    const std::vector<size_t> now = Instances();
    for (int32_t n = 0; n < kOverlaySoundEffects; ++n)
      for (size_t k = before[n]; k < now[n]; ++k) started.push_back(OverlaySoundEffectId(n));
    return started;
  }

  static C_PictureEntity* ById(std::vector<C_PictureEntity>& list, int32_t id) {
    for (C_PictureEntity& e : list)
      if (e.GetId() == id) return &e;
    return nullptr;
  }
  int32_t HotspotIndex(int32_t id) {
    std::vector<C_PictureEntity>& list = scene->GetHotspotEntities();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].GetId() == id) return static_cast<int32_t>(i);
    return -1;
  }
  // The scene's row of this element id among those a chain changes, or null.
  C_PictureEntity* ChainRow(int32_t id) {
    for (auto* list : {&scene->GetHotspotEntities(), &scene->GetFlameEntities(), &scene->GetPictureEntities()})
      if (C_PictureEntity* row = ById(*list, id)) return row;
    return nullptr;
  }

  static std::unique_ptr<TempDir> sFiles;
};

std::unique_ptr<TempDir> StorySounds::sFiles;

TEST_P(StorySounds, AreTheStorysOwn) {
  const SoundCase& c = GetParam();
  C_PlayerProgress* progress = NewGame(c.stage);
  progress->SetStartDialogPending(false);
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  for (int32_t id : c.gone) {
    ASSERT_NE(ChainRow(id), nullptr) << "no row " << id;
    ChainRow(id)->SetHidden(true);
  }
  for (int32_t id : c.shown) {
    ASSERT_NE(ChainRow(id), nullptr) << "no row " << id;
    ChainRow(id)->SetHidden(false);
  }
  int32_t index = -1;
  if (c.hotspot != -1) {
    index = HotspotIndex(c.hotspot);
    ASSERT_NE(index, -1) << "no hotspot " << c.hotspot;
    C_PictureEntity& used = scene->GetHotspotEntities()[static_cast<size_t>(index)];
    ASSERT_EQ(used.GetCode(), c.action) << "the hotspot takes the item";
    // As the screen leaves it when the item fits: shown, fading out, done.
    used.SetHidden(false).SetDisabled(true).SetAlphaSpeed(-0.08f);
  }
  const std::vector<size_t> before = Instances();
  if (c.hotspot == -1) {
    progress->SetNavPuzzleCode(c.action);
    TString effect;
    TVec2 point;
    EXPECT_TRUE(scene->UpdateSceneAfterNavPuzzle(effect, point));
  } else {
    int32_t item = -2, puzzle = -2, dialog = -2;
    scene->ApplySceneAction(c.action, index, item, puzzle, dialog);
  }
  std::vector<std::string> wanted = c.sounds;
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(StartedSince(before), wanted);
}

std::string CaseName(const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Cave, StorySounds,
    ::testing::Values(SoundCase{"BroomOnJunk", 2, 0, 87, {"008"}}, SoundCase{"KnifeOnBread", 2, 6, 12, {"041"}},
                      SoundCase{"MushroomInMortar", 15, 22, 11, {"007"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Garden, StorySounds,
    ::testing::Values(SoundCase{"BowlInSpring", 4, 3, 82, {"001"}}, SoundCase{"CrumbsOnPath", 4, 7, 81, {"006"}},
                      SoundCase{"KeyOnCrate", 13, 26, 88, {"004"}}, SoundCase{"BowlOnBerries", 13, 23, 83, {"041"}},
                      SoundCase{"KnifeOnTree", 13, 20, 85, {"027"}}, SoundCase{"SpadeInEarth", 13, 24, 92, {"072"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    FirstForge, StorySounds,
    ::testing::Values(SoundCase{"FirstOrnament", 7, 30, 86, {"000"}}, SoundCase{"SecondOrnament", 7, 31, 87, {"000"}},
                      SoundCase{"LastOrnamentOpensTheDrawer", 7, 32, 88, {"000"}, {86, 87}},
                      SoundCase{"IngotOnAnvil", 87, 36, 86, {"075"}},
                      SoundCase{"HammerOnAnvil", 87, 35, 87, {"052"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    SecondForge, StorySounds,
    ::testing::Values(SoundCase{"PowderOnDrawing", 9, 28, 85, {"048"}}, SoundCase{"BellowsOnPowder", 9, 27, 86, {"034"}},
                      SoundCase{"KeyOnJewelBox", 9, 42, 56, {"069"}}, SoundCase{"Orb38", 9, 38, 88, {"065"}},
                      SoundCase{"Orb29", 9, 29, 89, {"065"}}, SoundCase{"Orb39", 9, 39, 90, {"065"}},
                      SoundCase{"Orb40", 9, 40, 91, {"065"}}, SoundCase{"Orb41", 9, 41, 92, {"065"}},
                      SoundCase{"RagsOnLamp", 90, 44, 81, {"026"}}, SoundCase{"OilInLamp", 90, 45, 82, {"055"}},
                      SoundCase{"FlintLightsThePearl", 90, 43, 83, {"048"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    PalaceHall, StorySounds,
    ::testing::Values(SoundCase{"KnifeOnCouch", 43, 46, 89, {"000"}},
                      SoundCase{"FirstKey", 43, 47, 91, {"073"}, {}, {90}},
                      SoundCase{"SecondKeyOpensTheCouch", 43, 48, 90, {"073", "031"}, {91}},
                      SoundCase{"FirstBoardSolved", 20, 1008, -1, {"014"}},
                      SoundCase{"ThirdBoardSolved", 20, 1010, -1, {"014"}, {89, 90}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Room, StorySounds,
    ::testing::Values(SoundCase{"HammerOnVase", 21, 51, 82, {"022"}}, SoundCase{"BroomOnShards", 21, 50, 83, {"008"}},
                      SoundCase{"PitcherInWater", 27, 52, 82, {"001"}},
                      SoundCase{"PitcherOnBrazier", 27, 53, 83, {"071"}}),
    CaseName);

// Each statue piece sounds "010"; the last of all eight adds the jewel box's
// "014" only when it went to the goddess.
INSTANTIATE_TEST_SUITE_P(
    PalaceGarden, StorySounds,
    ::testing::Values(SoundCase{"HookOnStuckPapyrus", 23, 54, 83, {"001"}},
                      SoundCase{"PapyrusThroughMangle", 23, 55, 82, {}},
                      SoundCase{"Goddess58", 28, 58, 95, {"010"}}, SoundCase{"Goddess57", 28, 57, 94, {"010"}, {95}},
                      SoundCase{"Goddess56", 28, 56, 93, {"010"}, {94, 95}}, SoundCase{"God61", 28, 61, 98, {"010"}},
                      SoundCase{"God60", 28, 60, 97, {"010"}, {98}}, SoundCase{"God59", 28, 59, 96, {"010"}, {97, 98}},
                      SoundCase{"Demigod63", 28, 63, 100, {"010"}}, SoundCase{"Demigod62", 28, 62, 99, {"010"}, {100}},
                      SoundCase{"LastPieceOnTheGoddess", 28, 56, 93, {"010", "014"}, {94, 95, 96, 97, 98, 99, 100}},
                      SoundCase{"LastPieceOnTheGod", 28, 59, 96, {"010"}, {93, 94, 95, 97, 98, 99, 100}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Clearing, StorySounds,
    ::testing::Values(SoundCase{"CrowbarOnCrate", 34, 70, 82, {"004"}},
                      SoundCase{"ShearsOnGrindstone", 34, 71, 86, {"011"}},
                      SoundCase{"Stone64", 45, 64, 87, {"041"}}, SoundCase{"Stone65", 45, 65, 88, {"041"}},
                      SoundCase{"Stone66", 45, 66, 89, {"041"}}, SoundCase{"Stone67", 45, 67, 90, {"041"}},
                      SoundCase{"Stone68", 45, 68, 91, {"041"}},
                      SoundCase{"LastStoneOpensTheHole", 45, 68, 91, {"041", "014"}, {87, 88, 89, 90}}),
    CaseName);

// The gate's boards sound only when the fourth opens the way.
INSTANTIATE_TEST_SUITE_P(
    TempleGate, StorySounds,
    ::testing::Values(SoundCase{"HammerOnNuts", 33, 73, 84, {"041"}},
                      SoundCase{"FirstBoardSolved", 47, 1016, -1, {}},
                      SoundCase{"FourthBoardSolved", 47, 1019, -1, {"000"}, {82, 83, 84}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Sanctum, StorySounds,
    ::testing::Values(SoundCase{"Flag77", 44, 77, 90, {"023"}}, SoundCase{"Flag78", 44, 78, 91, {"023"}},
                      SoundCase{"Flag79", 44, 79, 92, {"023"}}, SoundCase{"Flag80", 44, 80, 93, {"023"}},
                      SoundCase{"Flag81", 44, 81, 94, {"023"}}, SoundCase{"Flag82", 44, 82, 95, {"023"}},
                      SoundCase{"Flag83", 44, 83, 96, {"023"}},
                      SoundCase{"PitcherOnDryPot", 50, 85, 84, {"055"}}),
    CaseName);

// Either weight fits either pan: the first opens the second pan, the second
// balances the scales on the beads.
INSTANTIATE_TEST_SUITE_P(
    Marketplace, StorySounds,
    ::testing::Values(SoundCase{"BucketInWell", 54, 88, 82, {"001"}}, SoundCase{"WaterOnDirt", 54, 89, 84, {"055"}},
                      SoundCase{"KeyOnJewelBox", 54, 90, 86, {"004"}},
                      SoundCase{"FirstWeight", 60, 92, 83, {"033"}},
                      SoundCase{"SecondWeight", 60, 91, 84, {"000"}, {83}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Port, StorySounds,
    ::testing::Values(SoundCase{"CrowbarOnCrate", 56, 94, 90, {"004"}}, SoundCase{"BroomOnStraw", 56, 93, 85, {"008"}},
                      SoundCase{"BoardSolved", 67, 1022, -1, {"000"}}),
    CaseName);

// The second visit's crate and jewel carry sounds that its key plays neither
// of.
INSTANTIATE_TEST_SUITE_P(
    Galleon, StorySounds,
    ::testing::Values(SoundCase{"BluePlug", 57, 97, 89, {"076"}}, SoundCase{"RedPlug", 57, 98, 90, {"076"}},
                      SoundCase{"YellowPlug", 57, 99, 91, {"076"}}, SoundCase{"GreenPlug", 57, 100, 92, {"076"}},
                      SoundCase{"KeyOnCrate", 65, 96, 92, {}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    WizardGarden, StorySounds,
    ::testing::Values(SoundCase{"EyeInFirstHole", 70, 109, 83, {"000"}},
                      SoundCase{"FourthEyeOpensTheMouth", 70, 109, 86, {"000", "018"}, {83, 84, 85}, {87, 88, 89}},
                      SoundCase{"PitcherInWater", 83, 114, 82, {"001"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    WizardAtrium, StorySounds,
    ::testing::Values(SoundCase{"TorchInHolder", 71, 105, 85, {"000"}},
                      SoundCase{"HammerOnWall", 82, 108, 86, {"042"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    WizardSecretRoom, StorySounds,
    ::testing::Values(SoundCase{"HammerOnPhial", 76, 119, 81, {"022"}},
                      SoundCase{"PitcherOnBlueCandle", 81, 117, 85, {"071"}},
                      SoundCase{"ShovelOnBrownCandle", 81, 118, 86, {"071"}},
                      SoundCase{"LeavesOnGreenCandle", 81, 116, 87, {"071"}},
                      SoundCase{"LampOnRedCandle", 81, 107, 88, {"071"}},
                      SoundCase{"BellowsOnWhiteCandle", 81, 106, 89, {"071"}},
                      SoundCase{"LastCandleClosesThePortal", 81, 106, 89, {"071", "000"}, {80, 81, 82, 83, 85, 86, 87, 88}}),
    CaseName);

// The story rows that carry a sound, by element id, in each visit's table.
struct RowSounds {
  const char* table;
  std::span<const SceneElement> rows;
  std::vector<std::pair<int32_t, const char*>> sounds;
};

TEST(StoryRowSounds, AreTheStorysOwn) {
  const RowSounds tables[] = {
      {"maiacave1", gHOElements_maiacave1, {{86, "008"}, {89, "041"}}},
      {"maiacave2", gHOElements_maiacave2, {{82, "007"}}},
      {"maiagarden1", gHOElements_maiagarden1, {{83, "001"}, {87, "006"}}},
      {"maiagarden2", gHOElements_maiagarden2, {{84, "041"}, {86, "027"}, {89, "004"}, {94, "072"}}},
      {"hephaistos_a1", gHOElements_hephaistos_a1, {{86, "000"}, {87, "000"}, {88, "000"}}},
      {"hephaistos_a3", gHOElements_hephaistos_a3, {{84, "052"}, {87, "075"}}},
      {"hephaistos_b1",
       gHOElements_hephaistos_b1,
       {{56, "069"}, {86, "048"}, {87, "034"}, {93, "065"}, {94, "065"}, {95, "065"}, {96, "065"}, {97, "065"}}},
      {"hephaistos_b3", gHOElements_hephaistos_b3, {{82, "026"}, {83, "055"}, {89, "048"}}},
      {"palacehall3", gHOElements_palacehall3, {{85, "000"}, {86, "073"}, {87, "073"}, {95, "031"}}},
      {"room1", gHOElements_room1, {{83, "022"}, {85, "008"}}},
      {"room2", gHOElements_room2, {{84, "071"}, {87, "001"}, {88, "009"}}},
      {"palacegarden1", gHOElements_palacegarden1, {{87, "001"}}},
      {"palacegarden2",
       gHOElements_palacegarden2,
       {{91, "014"},
        {101, "010"},
        {102, "010"},
        {103, "010"},
        {104, "010"},
        {105, "010"},
        {106, "010"},
        {107, "010"},
        {108, "010"}}},
      // The story's first visit (stage 34), then its second (stage 45).
      {"clearing1", gHOElements_clearing1, {{85, "004"}, {87, "011"}}},
      {"clearing2",
       gHOElements_clearing2,
       {{92, "041"}, {93, "041"}, {94, "041"}, {95, "041"}, {96, "041"}, {97, "014"}}},
      {"templegate1", gHOElements_templegate1, {{85, "041"}}},
      {"sanctum1",
       gHOElements_sanctum1,
       {{97, "023"}, {98, "023"}, {99, "023"}, {100, "023"}, {101, "023"}, {102, "023"}, {103, "023"}}},
      {"sanctum2", gHOElements_sanctum2, {{86, "055"}}},
      {"marketplace1", gHOElements_marketplace1, {{83, "001"}, {85, "055"}, {88, "004"}}},
      {"marketplace2", gHOElements_marketplace2, {{83, "033"}, {84, "033"}, {86, "000"}}},
      {"port1", gHOElements_port1, {{86, "008"}, {87, "004"}}},
      {"galleon1", gHOElements_galleon1, {{93, "076"}, {94, "076"}, {95, "076"}, {96, "076"}}},
      {"galleon2", gHOElements_galleon2, {{89, "033"}, {93, "004"}}},
      {"wizardatrium1", gHOElements_wizardatrium1, {{90, "000"}}},
      {"wizardatrium3", gHOElements_wizardatrium3, {{85, "042"}}},
      {"wizardgarden1", gHOElements_wizardgarden1, {{87, "000"}, {88, "000"}, {89, "000"}, {90, "000"}, {92, "018"}}},
      {"wizardgarden3", gHOElements_wizardgarden3, {{83, "001"}}},
      {"wizardsecretroom2", gHOElements_wizardsecretroom2, {{82, "022"}}},
      {"wizardsecretroom3",
       gHOElements_wizardsecretroom3,
       {{80, "071"}, {81, "071"}, {82, "071"}, {83, "071"}, {84, "071"}, {90, "000"}}},
  };
  for (const RowSounds& table : tables) {
    for (const auto& [id, sound] : table.sounds) {
      const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                    [id = id](const SceneElement& e) { return e.id == id; });
      ASSERT_NE(row, table.rows.end()) << table.table << " has no row " << id;
      EXPECT_STREQ(row->sound, sound) << table.table << " row " << id;
    }
  }
}

}  // namespace
