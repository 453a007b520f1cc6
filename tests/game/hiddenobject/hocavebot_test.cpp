// The bot plays the cave's first two visits of a new game in the real screen,
// from the build's data folder and the game's visit script, through pointer
// events on the window manager: it finds every listed object that needs no
// scene reaction, uses the broom on the junk in the first visit (it gives the
// key), and leaves by the map. The game then ends as the program ends it and
// starts again on the same profile folder; the profile's progress is loaded
// from its file, the story resumes, and the visit opens as it was left. A
// click on the strip's menu button opens the pause, and one on the hint does
// not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/script/windowscript.h"
#include "core/widgets/text.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hobot.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/scenevisibility.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "support/gamestack.h"
#include "support/screenshot.h"
#include "support/tempdir.h"

namespace {

constexpr int kVisit1 = 2, kVisit2 = 15;
constexpr int kMapOfVisit1 = 3, kMapOfVisit2 = 16;
constexpr int32_t kBroom = 0;  // the inventory item the broom (row 88) turns into
constexpr int32_t kKey = 1;    // the crate key the broom uncovers
constexpr int32_t kJunk = 87;  // the junk hotspot's element id
constexpr int32_t kMushroom = 22;  // the garden's mushroom, for the second visit's mortar
constexpr uint32_t kFrameMs = 16;
constexpr int kFramesPerAction = 20;

// What a visit left behind, to compare with what it shows when opened again.
struct VisitRecord {
  StageProgress progress;
  std::vector<int32_t> carried;
  std::set<std::string> unfinished;  // names the find list still asks for
};

std::set<std::string> UnfinishedNames(const C_HOLogic& scene) {
  std::set<std::string> names;
  for (const FindListEntry& entry : scene.GetFindList())
    if (entry.remaining > 0) names.insert(std::string(entry.name.View()));
  return names;
}

// The names of the visit's wanted list whose rows all stay hidden until a
// scene reaction shows them.
std::set<std::string> NamesWaitingForReactions(int stage) {
  const StageRecord& record = gStageTable[stage];
  const StageProgress& visit = GetPlayerProgress()->GetStageProgress(stage);
  std::set<std::string> names;
  for (const WantedItem& wanted : visit.wanted) {
    if (wanted.elementIndex < 0) continue;
    const char* name = record.elements[wanted.elementIndex].name;
    bool shown = false;
    for (int r = 0; r < record.elementCount; ++r) {
      const SceneElement& e = record.elements[r];
      if (e.kind == kElemItem && std::string(e.name) == name)
        shown = shown || IsElementVisibleAtBuild(e, visit.elementStates[e.id]);
    }
    if (!shown) names.insert(name);
  }
  return names;
}

TPoint Middle(const TWindow& window) {
  const TRect r = window.GetScreenRect();
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class HOCaveBot : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { stack.reset(); }

  void Start() {
    stack = std::make_unique<GameStack>();
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    options.userFolder = (profiles.Path() / "user").string();
    ASSERT_TRUE(stack->Start(options)) << stack->GetError();
  }
  // A new player's profile, and a new game at the stage.
  void NewGameAt(int stage) {
    GetUserSettings()->CreateNewUser("Tester");
    ASSERT_EQ(GetUserSettings()->GetCurrentUser(), 0);
    C_PlayerProgress* progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(stage);
  }
  // The program ends as the game ends it and starts again; the profile's
  // progress is loaded from its file, as the main menu loads it, and the
  // story resumes.
  void Restart() {
    GameShutdown();
    stack.reset();
    Start();
    C_UserSettings* settings = GetUserSettings();
    ASSERT_EQ(settings->GetNumUsers(), 1);
    ASSERT_EQ(settings->GetCurrentUser(), 0);
    ASSERT_TRUE(GetPlayerProgress()->Load(settings->GetCurrentUser())) << stack->ReadLog();
  }

  void Frame() { stack->Frame(kFrameMs, 0xFF000000); }

  // The current stage's visit through the game's visit script, played until
  // it plays; null when it does not open or play.
  C_HOLogic* OpenVisit() {
    if (!stack->script->DoLuaString("dofile('scripts/hogame.lua')")) return nullptr;
    C_HOLogic* scene = GetHOLogic();
    if (!scene) return nullptr;
    stack->DrainLoader();
    // As a player: the tutorial is declined, its last page (which still
    // shows) clicked away, and the start dialog read and closed.
    for (int n = 0; n < 1000 && scene->GetState() != C_HOLogic::kStatePlaying; ++n) {
      if (n % kFramesPerAction == 0) {
        if (TWindow* no = stack->root->FindChild("tutorialno", -1)) {
          stack->ClickAt(Middle(*no));
        } else if (TWindow* ok = stack->root->FindChild("ingamedialogok", -1)) {
          stack->ClickAt(Middle(*ok));
        } else if (scene->IsTutorialActive() && scene->GetState() == C_HOLogic::kStateTutorialRunning) {
          stack->ClickAt(TPoint(400, 300));
        }
      }
      Frame();
    }
    return scene->GetState() == C_HOLogic::kStatePlaying ? scene : nullptr;
  }
  // Whether the bot may act: the visit plays and no found item flies.
  static bool Ready(const C_HOLogic& scene) {
    return scene.GetState() == C_HOLogic::kStatePlaying && !scene.IsFinishPending() && !HOBot::IsItemFlying();
  }
  // The bot clicks listed objects, one every few frames, until it has found
  // nothing to click for a while with nothing flying.
  void FindAllItCan(C_HOLogic& scene) {
    int quiet = 0;
    for (int frame = 0; frame < 20000 && quiet < 5 * kFramesPerAction; ++frame) {
      const bool ready = Ready(scene);
      const bool acted = ready && frame % kFramesPerAction == 0 && bot.Step(scene);
      quiet = ready && !acted ? quiet + 1 : 0;
      Frame();
    }
  }
  // The bot uses the carried item until it has left the bar.
  void Use(C_HOLogic& scene, int32_t item) {
    for (int frame = 0; frame < 2000 && GetPlayerProgress()->GetInventory().IsCarried(item); ++frame) {
      if (Ready(scene) && frame % kFramesPerAction == 0 && !bot.UseStep(scene, item)) break;
      Frame();
    }
    for (int frame = 0; frame < 100; ++frame) Frame();
  }
  // A click on the strip's map button; frames until the visit has closed.
  bool LeaveByTheMap() {
    TWindow* map = stack->root->FindChild("ho_map", -1);
    if (!map) return false;
    stack->ClickAt(Middle(*map));
    for (int frame = 0; frame < 300 && GetHOLogic(); ++frame) Frame();
    return GetHOLogic() == nullptr;
  }
  VisitRecord Record(const C_HOLogic& scene, int stage) {
    return VisitRecord{GetPlayerProgress()->GetStageProgress(stage), GetPlayerProgress()->GetInventory().GetCarried(),
                       UnfinishedNames(scene)};
  }
  TText* TextOf(const TString& name) {
    TWindow* window = stack->root->FindChild(name, -1);
    return window && window->IsKindOf(TText::ClassId()) ? static_cast<TText*>(window) : nullptr;
  }
  std::string Label(const char* name) {
    TText* text = TextOf(name);
    return text ? std::string(text->GetLabel().View()) : "<missing>";
  }

  // The visit opened again after the restart shows what was left: the same
  // finds, states and bar, the found objects neither listed nor shown.
  void ExpectVisitAsLeft(int stage, const VisitRecord& left) {
    C_PlayerProgress* progress = GetPlayerProgress();
    ASSERT_EQ(progress->GetCurrentStageIndex(), stage) << "the save names the visit";
    ASSERT_EQ(progress->AdvanceStage(), gStageTable[stage].kind) << "the story resumes with the visit";
    const StageProgress& loaded = progress->GetStageProgress(stage);
    EXPECT_EQ(loaded.found, left.progress.found);
    EXPECT_EQ(loaded.toFind, left.progress.toFind);
    EXPECT_TRUE(std::equal(std::begin(loaded.elementStates), std::end(loaded.elementStates),
                           std::begin(left.progress.elementStates)));
    EXPECT_EQ(progress->GetInventory().GetCarried(), left.carried);

    C_HOLogic* scene = OpenVisit();
    ASSERT_NE(scene, nullptr) << stack->ReadLog();
    EXPECT_EQ(UnfinishedNames(*scene), left.unfinished);
    for (const C_PictureEntity& item : scene->GetItemEntities()) {
      if (left.progress.elementStates[item.GetId()] != kElemStateRemoved) continue;
      EXPECT_TRUE(item.IsHidden()) << item.GetName().View() << " was found";
    }
    // A word found before keeps its slot, dimmed as done.
    for (const FindListEntry& entry : scene->GetFindList()) {
      if (entry.slot == -1 || entry.remaining > 0) continue;
      const TText* word = TextOf(scene->GetNameSlots()[static_cast<size_t>(entry.slot)].windowName);
      ASSERT_NE(word, nullptr);
      EXPECT_LT(word->GetAlpha(), 0.5f) << entry.name.View() << " is asked for though found";
    }
    int32_t toFind = 0, found = 0;
    progress->GetFoundCounts(toFind, found);
    EXPECT_EQ(found, left.progress.found);
    EXPECT_NE(Label(kHOItemFoundText).find(std::to_string(found) + "/" + std::to_string(toFind)), std::string::npos)
        << Label(kHOItemFoundText);
    for (int32_t item : left.carried) {
      const InventorySlot* slot = progress->GetInventory().GetSlot(item);
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(slot->flightState, kFlightNone) << "item " << item << " rests in the bar";
    }
  }

  // Plays the visit to what the bot can reach, checks that it found all but
  // what waits for reactions, and leaves by the map to the step's map; what
  // it left behind.
  VisitRecord PlayAndLeave(C_HOLogic& scene, int stage, int map, const std::set<std::string>& waiting) {
    C_PlayerProgress* progress = GetPlayerProgress();
    FindAllItCan(scene);
    EXPECT_EQ(bot.failures, std::vector<std::string>{});
    EXPECT_EQ(HOBot::NextListedItem(scene), -1) << "nothing listed is left to click";
    EXPECT_EQ(UnfinishedNames(scene), waiting) << "all but what waits for a scene reaction is found";
    int32_t toFind = 0, found = 0;
    progress->GetFoundCounts(toFind, found);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, toFind) << "the visit is not won without its reactions";
    return Leave(scene, stage, map);
  }
  VisitRecord Leave(C_HOLogic& scene, int stage, int map) {
    const VisitRecord left = Record(scene, stage);
    C_PlayerProgress* progress = GetPlayerProgress();
    EXPECT_TRUE(LeaveByTheMap()) << "the map button closes the visit";
    EXPECT_EQ(progress->GetOutcome(), kOutcomeToMap);
    EXPECT_FALSE(progress->GetStageProgress(stage).done);
    // The game window then asks the story for the next stage: the step's map.
    EXPECT_EQ(progress->AdvanceStage(), kStageSelectionMap);
    EXPECT_EQ(progress->GetCurrentStageIndex(), map);
    return left;
  }

  TempDir profiles;  // outlives the stacks: the profile's file stays between runs
  std::unique_ptr<GameStack> stack;
  HOBot bot{[this](const TPoint& at) { stack->ClickAt(at); }};
};

TEST_F(HOCaveBot, TheFirstVisitFindsWhatNeedsNoReactionSweepsTheJunkAndIsThereAfterARestart) {
  NewGameAt(kVisit1);
  C_HOLogic* scene = OpenVisit();
  ASSERT_NE(scene, nullptr) << stack->ReadLog();
  ASSERT_EQ(scene->GetFindMode(), C_HOLogic::kFindWords);
  const std::set<std::string> waiting = NamesWaitingForReactions(kVisit1);
  EXPECT_TRUE(waiting.count("mc_key") && waiting.count("mc_crumbs")) << "hidden until the crate and the bread react";
  FindAllItCan(*scene);
  C_Inventory& bar = GetPlayerProgress()->GetInventory();
  ASSERT_TRUE(bar.IsCarried(kBroom)) << "the broom flew into the bar";
  ASSERT_NE(GetPlayerProgress()->GetElementState(kJunk), kElemStateRemoved);

  Use(*scene, kBroom);
  EXPECT_EQ(bot.failures, std::vector<std::string>{});
  EXPECT_FALSE(bar.IsCarried(kBroom)) << "the broom left the bar";
  EXPECT_EQ(bar.GetHeldItem(), -1);
  EXPECT_EQ(GetPlayerProgress()->GetElementState(kJunk), kElemStateRemoved);
  for (const C_PictureEntity& hotspot : scene->GetHotspotEntities())
    if (hotspot.GetId() == kJunk) {
      EXPECT_TRUE(hotspot.IsDisabled()) << "the junk takes no second use";
    }
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);

  std::set<std::string> stillWaiting = waiting;
  stillWaiting.erase("mc_key");
  const VisitRecord left = PlayAndLeave(*scene, kVisit1, kMapOfVisit1, stillWaiting);
  EXPECT_TRUE(std::count(left.carried.begin(), left.carried.end(), kKey)) << "the swept junk gave the key";
  Restart();
  ExpectVisitAsLeft(kVisit1, left);
  ASSERT_NE(GetHOLogic(), nullptr);
  EXPECT_EQ(GetPlayerProgress()->GetElementState(kJunk), kElemStateRemoved);
  EXPECT_FALSE(GetPlayerProgress()->GetInventory().IsCarried(kBroom));
  for (const C_PictureEntity& hotspot : GetHOLogic()->GetHotspotEntities())
    if (hotspot.GetId() == kJunk) {
      EXPECT_TRUE(hotspot.IsHidden()) << "the junk stays swept";
    }
  const std::string log = stack->ReadLog();
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

TEST_F(HOCaveBot, TheSecondVisitFindsWhatNeedsNoReactionAndIsThereAfterARestart) {
  NewGameAt(kVisit2);
  // The player comes from the garden with its mushroom; its use on the
  // mortar waits for the reactions.
  GetPlayerProgress()->GetInventory().AddItem(kMushroom);
  C_HOLogic* scene = OpenVisit();
  ASSERT_NE(scene, nullptr) << stack->ReadLog();
  ASSERT_EQ(scene->GetFindMode(), C_HOLogic::kFindWords);
  const std::set<std::string> waiting = NamesWaitingForReactions(kVisit2);
  EXPECT_TRUE(waiting.count("mc_mushroom_powder")) << "hidden until the mortar reacts";
  const VisitRecord left = PlayAndLeave(*scene, kVisit2, kMapOfVisit2, waiting);
  EXPECT_EQ(left.carried, std::vector<int32_t>{kMushroom});
  Restart();
  ExpectVisitAsLeft(kVisit2, left);
  const std::string log = stack->ReadLog();
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

// A new game's tutorial followed by the bot through the real screen up to
// its puzzle: once the cave's spinning picture is above the scene, none of
// the tutorial's panel shows through it; its next page shows once the
// puzzle has gone.
TEST_F(HOCaveBot, TheTutorialsPuzzleShowsNoneOfTheTutorial) {
  RegisterGameWindowTypes();
  NewGameAt(kVisit1);
  ASSERT_TRUE(stack->script->DoLuaString("dofile('scripts/hogame.lua')"));
  C_HOLogic* scene = GetHOLogic();
  ASSERT_NE(scene, nullptr);
  stack->DrainLoader();
  // Where the fourth page's panel lies, left of the puzzle's rings.
  const TPoint panel(gTutorialHints[4].pos.x + 20, gTutorialHints[4].pos.y + 20);
  const auto pixel = [&] {
    stack->Frame(kFrameMs, 0xFF000000);
    stack->Draw(0xFF000000);
    return CaptureBackBuffer(*stack->device, 800, 600).At(panel.x, panel.y);
  };
  uint32_t panelColour = 0;
  bool puzzleUp = false;
  for (int n = 0; n < 6000 && !puzzleUp; ++n) {
    const HOTutorialState& t = scene->GetTutorial();
    if (n % kFramesPerAction == 0) {
      if (TWindow* yes = stack->root->FindChild("tutorialyes", -1)) {
        stack->ClickAt(Middle(*yes));
      } else if (TWindow* ok = stack->root->FindChild("ingamedialogok", -1)) {
        stack->ClickAt(Middle(*ok));
      } else if (t.step == 4 && t.stepShown && !t.stepDone) {
        panelColour = pixel();
        bot.TutorialStep(*scene);
      } else if (!HOBot::IsItemFlying()) {
        bot.TutorialStep(*scene);
      }
    }
    Frame();
    puzzleUp = scene->GetTutorial().step == 5 && stack->manager->GetTopModal() != scene->FindModalParent();
  }
  ASSERT_TRUE(puzzleUp) << "step " << scene->GetTutorial().step << "\n" << stack->ReadLog();
  ASSERT_NE(panelColour, 0u);
  for (int n = 0; n < 30; ++n) Frame();
  EXPECT_TRUE(scene->GetTutorial().active);
  EXPECT_NE(pixel(), panelColour) << "the tutorial's panel shows through the puzzle";
  // Gone again (its help too), the puzzle leaves the tutorial's next page.
  while (stack->manager->GetTopModal() != scene->FindModalParent())
    stack->manager->DoPopModal(stack->manager->GetTopModal()->GetSerialString());
  for (int n = 0; n < 30; ++n) Frame();
  EXPECT_EQ(scene->GetTutorial().step, 5);
  EXPECT_TRUE(scene->GetTutorial().panelShown);
}

// The hint's ring through the real screen: a click on the ready hint rings
// an object of the list; the bot finds that object and the ring ends with
// it. Once the hint has charged again a second ring, left alone, glows for
// a few seconds and then ends by itself.
TEST_F(HOCaveBot, TheHintsRingEndsWhenItsObjectIsFoundOrAfterAFewSeconds) {
  stack->DrawEvery(1);  // the ring's sparks are counted: they run from the ring's first draw
  NewGameAt(kVisit1);
  C_HOLogic* scene = OpenVisit();
  ASSERT_NE(scene, nullptr) << stack->ReadLog();
  const TVec2 hintAt = scene->GetHintButton().GetPosition();
  const auto sparks = [&] {
    const std::shared_ptr<TFxSprite>& ring = scene->GetHintCircle();
    return ring ? const_cast<TFxSprite&>(*ring).GetParticleSystem().GetCollection().GetCount() : -1;
  };
  const auto frames = [&](int n) {
    for (int k = 0; k < n; ++k) Frame();
  };
  ASSERT_FALSE(scene->GetHintButton().IsPlaying()) << "the first visit starts with the hint ready";
  stack->ClickAt(TPoint(static_cast<int32_t>(hintAt.x), static_cast<int32_t>(hintAt.y)));
  frames(30);
  const int32_t hinted = scene->GetHintedItem();
  ASSERT_GE(hinted, 0) << "the hint rings an object";
  EXPECT_GT(sparks(), 0);
  TPoint at;
  ASSERT_TRUE(HOBot::PointOf(*scene, hinted, at));
  stack->ClickAt(at);
  frames(2);
  ASSERT_TRUE(scene->GetItemEntities()[static_cast<size_t>(hinted)].IsDisabled()) << "the bot found it";
  frames(2000 / kFrameMs);
  EXPECT_EQ(sparks(), 0) << "two seconds after the find the ring is gone";
  frames(2000 / kFrameMs);
  EXPECT_EQ(sparks(), 0) << "and stays gone";

  // The hint charges again (82 s), in larger steps, with nothing to see.
  stack->DrawEvery(0);
  for (int n = 0; n < 400 && scene->GetHintButton().IsPlaying(); ++n) stack->Frame(250, 0xFF000000);
  stack->DrawEvery(1);
  ASSERT_FALSE(scene->GetHintButton().IsPlaying());
  frames(2);
  stack->ClickAt(TPoint(static_cast<int32_t>(hintAt.x), static_cast<int32_t>(hintAt.y)));
  frames(2);
  ASSERT_GE(scene->GetHintedItem(), 0);
  frames(3000 / kFrameMs);
  EXPECT_GT(sparks(), 0) << "the ring still glows after 3 s";
  frames(7000 / kFrameMs);
  EXPECT_EQ(sparks(), 0) << "and is gone after 10 s";
  EXPECT_GE(scene->GetHintedItem(), 0) << "its object is still to find";
}

// The menu button is a picture of its own, clear of the circle within which
// the scene takes a click for the hint: a click on the hint's picture leaves
// the pause shut, a click on the menu's picture opens it.
TEST_F(HOCaveBot, TheMenusPictureOpensThePauseAndTheHintsPictureDoesNot) {
  NewGameAt(kVisit1);
  C_HOLogic* scene = OpenVisit();
  ASSERT_NE(scene, nullptr) << stack->ReadLog();
  TWindow* menu = stack->root->FindChild("ho_menu", -1);
  ASSERT_NE(menu, nullptr);
  const TWindow* picture = menu->FindChild("image0", -1);
  ASSERT_NE(picture, nullptr) << "the menu button shows a picture";
  const TRect r = picture->GetScreenRect();
  ASSERT_GT(r.right - r.left, 0);
  ASSERT_GT(r.bottom - r.top, 0);
  const TVec2 hint = scene->GetHintButton().GetPosition();
  const float dx = std::clamp(hint.x, static_cast<float>(r.left), static_cast<float>(r.right - 1)) - hint.x;
  const float dy = std::clamp(hint.y, static_cast<float>(r.top), static_cast<float>(r.bottom - 1)) - hint.y;
  EXPECT_GE(dx * dx + dy * dy, 33.0f * 33.0f) << "no pixel of the menu's picture is the hint's";

  TModalWindow* visit = stack->manager->GetTopModal();
  stack->ClickAt(TPoint(static_cast<int32_t>(hint.x), static_cast<int32_t>(hint.y)));
  for (int frame = 0; frame < kFramesPerAction; ++frame) Frame();
  EXPECT_EQ(stack->manager->GetTopModal(), visit) << "the hint opens no screen";

  stack->ClickAt(Middle(*picture));
  Frame();
  ASSERT_NE(stack->manager->GetTopModal(), nullptr);
  EXPECT_EQ(std::string(stack->manager->GetTopModal()->GetName().View()), kPauseScript);
  EXPECT_NE(stack->root->FindChild("pausedialog", -1), nullptr);
}

}  // namespace
