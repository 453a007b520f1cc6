// Every visit of the seven locations on the real screen: the bot wins each
// alone from a new game with the items a player brings in, and leaves the
// story rows as the visit's reactions leave them; every findable row can be
// clicked where it lies, and the visit's masks fit the arena.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "game/content/tables.h"
#include "core/anim/animatedsprite.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"

namespace {

std::vector<VisitCase> AllVisits() {
  std::vector<VisitCase> all;
  for (auto location : {HephaistosBVisits, PalaceHallVisits, RoomVisits, PalaceGardenVisits, ClearingVisits,
                        TempleGateVisits, SanctumVisits, MarketplaceVisits, PortVisits, GalleonVisits,
                        WizardAtriumVisits, WizardGardenVisits, WizardSecretRoomVisits}) {
    const std::vector<VisitCase> visits = location();
    all.insert(all.end(), visits.begin(), visits.end());
  }
  return all;
}

class HOVisits : public LocationTest, public ::testing::WithParamInterface<VisitCase> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HOVisits);

TEST_P(HOVisits, TheBotWinsTheVisitAlone) {
  const VisitCase& visit = GetParam();
  NewGameAt(visit.stage, visit.carried);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  std::string why;
  ASSERT_TRUE(PlayToWin(why)) << visit.name << ": " << why;
  const StageProgress& progress = GetPlayerProgress()->GetStageProgress(visit.stage);
  EXPECT_TRUE(progress.done) << visit.name;
  for (const auto& [id, state] : visit.endStates)
    EXPECT_EQ(progress.elementStates[id], state) << visit.name << " row " << id;
  // Whatever was clicked on the way (objects, gems, hotspots) had its text.
  const std::string log = stack->ReadLog();
  EXPECT_EQ(log.find("Missing string for label"), std::string::npos) << visit.name << ": " << log;
}

TEST_P(HOVisits, EveryFindableRowHasAClickablePartAndTheMasksFit) {
  const VisitCase& visit = GetParam();
  NewGameAt(visit.stage, visit.carried);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const StageRecord& stage = gStageTable[visit.stage];
  std::vector<C_PictureEntity>& items = scene->GetItemEntities();
  for (size_t i = 0; i < items.size(); ++i) {
    const SceneElement& row = stage.elements[items[i].GetId()];
    const bool findable = row.kind == kElemGem || (row.kind == kElemItem && row.code == -1 && row.interactive);
    if (!findable) continue;
    EXPECT_NE(items[i].GetMask().generation, 0u) << visit.name << " row " << row.id << " has no mask";
    TPoint at;
    EXPECT_TRUE(HOBot::PointOf(*scene, static_cast<int32_t>(i), at))
        << visit.name << " row " << row.id << " (" << row.name << ") is covered everywhere";
  }
  EXPECT_LE(GetMaskArena().GetFill(), kMaskArenaBytes);
  EXPECT_EQ(stack->ReadLog().find("click mask"), std::string::npos) << stack->ReadLog();
}

// What the guide's heads and the scene's effects hold after a frame: each
// head's showing, play and frame; each effect's place, whether it was placed,
// its live particles and its end.
// Notes whether a head played and whether an effect had particles.
std::string HeadsAndEffects(bool& headPlayed, bool& effectLived) {
  std::ostringstream text;
  if (C_GameAssets* overlay = GetGameAssets())
    for (int32_t state : {C_GameAssets::kHeadSmile, C_GameAssets::kHeadSurprised, C_GameAssets::kHeadBlink,
                          C_GameAssets::kHeadGape})
      if (const std::shared_ptr<TAnimatedSprite> head = overlay->GetHeadAnimation(state))
      {
        text << "head " << state << ":" << head->IsVisible() << head->IsAnimating(-1) << head->GetFrame() << " ";
        headPlayed = headPlayed || head->IsAnimating(-1);
      }
  std::function<void(TSprite&)> visit = [&](TSprite& sprite) {
    if (sprite.IsKindOf(TFxSprite::ClassId())) {
      auto& effect = static_cast<TFxSprite&>(sprite);
      TLuaParticleSystem& particles = effect.GetParticleSystem();
      text << effect.GetEffectFile().CStr() << "@" << effect.GetLocus().x << "," << effect.GetLocus().y << ":"
           << effect.WasPlaced() << particles.IsDone() << particles.GetCollection().GetCount() << " ";
      effectLived = effectLived || particles.GetCollection().GetCount() > 0;
    }
    for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) visit(*child);
  };
  if (C_HOLogic* scene = GetHOLogic()) {
    for (const std::shared_ptr<TFxSprite>& effect : scene->GetSceneEffects())
      if (effect) visit(*effect);
    if (scene->GetEffectRoot()) visit(*scene->GetEffectRoot());
  }
  return text.str();
}

// Drawing only shows the state: the bot's game of one visit, drawn every
// frame, one frame in seven or never, is the same game to the frame, with
// the same heads and effects after every frame.
TEST_F(LocationTest, AVisitPlaysTheSameDrawnEveryFrameOneInSevenOrNever) {
  std::vector<VisitCase> visits = RoomVisits();
  const auto visit = std::find_if(visits.begin(), visits.end(), [](const VisitCase& v) { return v.name == "room3"; });
  ASSERT_NE(visit, visits.end());
  struct Outcome {
    uint32_t wonAt = 0;
    int clicks = 0;
    int32_t gems = 0;
    std::vector<int32_t> states;
    std::vector<int32_t> carried;
    std::vector<std::string> frames;  // the heads and effects after each frame
  };
  std::vector<Outcome> outcomes;
  for (int every : {1, 7, 0}) {
    if (every != 1) {
      // A new stack and a new player for each game.
      TearDown();
      std::filesystem::remove_all(profiles.Path() / "user");
      bot = HOBot([this](const TPoint& at) { stack->ClickAt(at); });
      SetUp();
    }
    stack->DrawEvery(every);
    std::vector<std::string> frames;
    bool headPlayed = false, effectLived = false;
    stack->afterFrame = [&] { frames.push_back(HeadsAndEffects(headPlayed, effectLived)); };
    NewGameAt(visit->stage, visit->carried);
    ASSERT_NE(OpenVisit(), nullptr) << "drawn every " << every;
    std::string why;
    ASSERT_TRUE(PlayToWin(why)) << "drawn every " << every << ": " << why;
    C_PlayerProgress* progress = GetPlayerProgress();
    const StageProgress& stage = progress->GetStageProgress(visit->stage);
    ASSERT_TRUE(stage.done);
    Outcome& o = outcomes.emplace_back();
    o.wonAt = stack->time.Now();
    o.clicks = bot.clicks;
    o.gems = progress->GetShownGems();
    o.states.assign(std::begin(stage.elementStates), std::end(stage.elementStates));
    o.carried.assign(progress->GetInventory().GetCarried().begin(), progress->GetInventory().GetCarried().end());
    stack->afterFrame = nullptr;
    o.frames = std::move(frames);
    // Something to compare: a head played, effects had particles.
    EXPECT_TRUE(headPlayed) << "drawn every " << every;
    EXPECT_TRUE(effectLived) << "drawn every " << every;
  }
  for (size_t i = 1; i < outcomes.size(); ++i) {
    SCOPED_TRACE(i == 1 ? "one frame in seven" : "never drawn");
    EXPECT_EQ(outcomes[i].wonAt, outcomes[0].wonAt);
    EXPECT_EQ(outcomes[i].clicks, outcomes[0].clicks);
    EXPECT_EQ(outcomes[i].gems, outcomes[0].gems);
    EXPECT_EQ(outcomes[i].states, outcomes[0].states);
    EXPECT_EQ(outcomes[i].carried, outcomes[0].carried);
    ASSERT_EQ(outcomes[i].frames.size(), outcomes[0].frames.size());
    const auto differs = std::mismatch(outcomes[i].frames.begin(), outcomes[i].frames.end(), outcomes[0].frames.begin());
    if (differs.first != outcomes[i].frames.end())
      ADD_FAILURE() << "after frame " << differs.first - outcomes[i].frames.begin() << ": " << *differs.first
                    << "\ndrawn every frame: " << *differs.second;
  }
}

INSTANTIATE_TEST_SUITE_P(Locations, HOVisits, ::testing::ValuesIn(AllVisits()),
                         [](const ::testing::TestParamInfo<VisitCase>& info) { return info.param.name; });

}  // namespace
