// The screens on their named controls, driven headless through their own
// operations and animation steps: the location map, the comic strip, the
// encyclopedia, the reward screen, the credits and the congratulations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/tables.h"
#include "game/shell/screens/congratulations.h"
#include "game/shell/screens/credits.h"
#include "game/shell/screens/cslogic.h"
#include "game/shell/screens/encyclopedia.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/rewardlogic.h"
#include "game/shell/screens/selectionmap.h"
#include "screentesting.h"

namespace {

// Adds a player progress to the window tree. It is created after the tree and deleted before it,
// so during teardown the screens outlive the progress for a moment.
class ScreenWindows : public ScreenControlsTest {
 protected:
  void SetUp() override {
    ScreenControlsTest::SetUp();
    progress = CreatePlayerProgress();
  }
  void TearDown() override {
    DeletePlayerProgress();
    ScreenControlsTest::TearDown();
  }
  // A fresh fixture, for the next case of a table.
  void Restart() {
    // Screens and windows from the case before are gone after this, while the controls and
    // progress fields point to new objects. It ends with SetUp because the test framework still
    // runs its own TearDown after the last case.
    TearDown();
    SetUp();
  }
  template <class Screen>
  Screen* Open() {
    // Does by hand the steps a screen goes through when it is made: create, join the tree, Init,
    // then PostChildrenInit. The named controls are added and the progress is prepared before this
    // call, because the tests check what the screen shows right after opening.
    auto* screen = static_cast<Screen*>(Screen::Create());
    controls->AddChild(screen, true);
    const TMapWindowStyle style{{"name", "screen"}, {"w", 800}, {"h", 600}};
    screen->Init(style);
    screen->PostChildrenInit(style);
    return screen;
  }
  // The map stage of the first step with that many stages.
  static int MapOfStepWith(int stages) {
    for (int i = 0; i < kStageCount; ++i) {
      const StageRecord& stage = gStageTable[i];
      if (stage.kind != kStageSelectionMap) continue;
      // Counts all stages that share the map's step, the map itself included. So 1 means a step
      // with nothing but its map, and 2 a map with one other stage.
      int count = 0;
      for (int j = 0; j < kStageCount; ++j) count += gStageTable[j].step == stage.step;
      // A request for 3 also accepts larger steps: a step of five stages matches 3, but never 1 or
      // 2.
      if (count == stages || (stages == 3 && count > 2)) return i;
    }
    // Callers that depend on a particular kind of step check for this value, since it is no valid
    // stage index.
    return -1;
  }
  // Rewards cannot be set directly here, so gems are added one by one and a reward is taken after
  // each, until the count is reached. A count of 0 adds nothing.
  void GiveRewards(int count) {
    TString text, head;
    // The limit of 200 gems ends the loop if the count never gets there.
    for (int gems = 0; progress->GetRewardCount() < count && gems < 200; ++gems) {
      progress->AddGem(0);
      progress->TakeNextReward(text, head);
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller has to
    // check the count again.
    ASSERT_EQ(progress->GetRewardCount(), count) << "the reward counter stopped advancing";
  }

  C_PlayerProgress* progress = nullptr;
};

// --- The location map

class SelectionMap : public ScreenWindows {
 protected:
  // Only the controls that the tests look at or the map works on are made; their order here also
  // sets their places in the window list.
  void AddMapControls() {
    AddTexts({"sm_name", "sm_hint", "sm_gameback", "sm_outro_line0", "sm_outro_line1", "sm_outro_line2",
              "sm_outro_line3", "sm_outro_line4", "sm_outro_line5", "sm_outro_line6"});
    AddImages({"sm_hintbg", "sm_outro", "sm_pearl1", "sm_pearl2", "sm_pearl3", "sm_pearl4", "sm_pearl5", "smfadebg"});
    AddButtons({"sm_wpbutton1", "sm_wpbutton2", "sm_wpbutton3", "sm_wpbutton4"});
  }
  // The stage is set before the map opens, because what the map shows depends on the step of the
  // current stage.
  C_SelectionMap* OpenMap(int mapStage) {
    progress->SetCurrentStageIndex(mapStage);
    AddMapControls();
    return Open<C_SelectionMap>();
  }
};

// One kind of step and what the map must show for it.
struct MapCase {
  int stages;  // of the step; 3 stands for more than two
  bool fullGems;
  bool continueShown, gamebackShown, outroShown, rewardLinesShown, locationsShown;
};

// A step with more than two stages shows locations to choose from, one with two offers the
// continue button, and one with the map alone shows the outro. The last case repeats the outro
// with many gems, which adds the reward lines and the wallpaper buttons.
TEST_F(SelectionMap, WhatEachKindOfStepShows) {
  for (const MapCase& c : {MapCase{3, false, false, false, false, false, true},
                           MapCase{2, false, true, true, false, false, false},
                           MapCase{1, false, false, false, true, false, false},
                           MapCase{1, true, false, false, true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.stages) + (c.fullGems ? " full" : ""));
    // The gems are given before the map opens, as the checks below read the map just as it opened.
    if (c.fullGems) for (int gem = 0; gem < 100; ++gem) progress->AddGem(0);
    const int mapStage = MapOfStepWith(c.stages);
    ASSERT_NE(mapStage, -1);
    C_SelectionMap* map = OpenMap(mapStage);
    EXPECT_EQ(progress->GetCurrentStageIndex(), mapStage) << "the map's own stage stays current";
    EXPECT_EQ(!map->GetContinueButton().IsHidden(), c.continueShown);
    EXPECT_EQ(Shown("sm_gameback"), c.gamebackShown);
    EXPECT_EQ(Shown("sm_outro"), c.outroShown);
    EXPECT_EQ(Shown("sm_outro_line4"), c.outroShown);
    EXPECT_EQ(Shown("sm_outro_line5"), c.rewardLinesShown);
    EXPECT_EQ(Shown("sm_wpbutton4"), c.rewardLinesShown);
    // One visible button is enough for a step with locations, since some of its locations may be
    // hidden; in the other cases every button must be hidden.
    bool anyShown = false;
    for (const C_ButtonEntity& button : map->GetLocationButtons()) anyShown |= !button.IsHidden();
    EXPECT_EQ(anyShown, c.locationsShown);
    for (const C_PictureEntity& picture : map->GetPictures()) EXPECT_EQ(!picture.IsHidden(), c.stages == 3);
    EXPECT_EQ(map->GetState(), C_General::kStateFadingIn);
    Restart();
  }
}

// With a count of 3, pearl 3 shows and pearls 4 and 5 do not. Each open location's label is the
// number still to find: with 7 to find and 2 found it would read 5.
TEST_F(SelectionMap, PearlsUpToTheCountAndTheOpenLocationsShowWhatIsLeftToFind) {
  progress->SetBigPearlCount(3);
  C_SelectionMap* map = OpenMap(MapOfStepWith(3));
  EXPECT_TRUE(Shown("sm_pearl3"));
  EXPECT_FALSE(Shown("sm_pearl4"));
  EXPECT_FALSE(Shown("sm_pearl5"));
  int open = 0;
  for (const MapLocationState& location : map->GetMapState().GetLocations()) {
    if (location.hidden) continue;
    ++open;
    int toFind = 0, found = 0;
    progress->GetLocationFoundCounts(toFind, found, location.id);
    EXPECT_EQ(Text(location.label), std::to_string(toFind - found));
  }
  // Buttons and locations are matched by index, so both lists must keep the same order.
  for (size_t i = 0; i < map->GetLocationButtons().size(); ++i) {
    const MapLocationState& location = map->GetMapState().GetLocations()[i];
    EXPECT_EQ(map->GetLocationButtons()[i].IsLabelShown(), location.labelShown);
    if (location.labelShown) {
      EXPECT_EQ(Text(map->GetLocationButtons()[i].GetLabel()), Text(location.label));
    }
  }
  // A step with more than two stages has at least two besides its map. The check also makes sure
  // that the loop above did compare some labels.
  EXPECT_GE(open, 2);
}

// Takes the first location that is not hidden, tests the edge of its hover circle, and then
// follows a click on it through the fade-out to the outcome.
TEST_F(SelectionMap, HoverWithinFortyTwoPixelsAndAClickPlaysTheLocation) {
  C_SelectionMap* map = OpenMap(MapOfStepWith(3));
  // Skips the fade-in; no fade steps are run in this test.
  map->SetState(C_SelectionMap::kStateIdle);
  const MapLocationState* open = nullptr;
  for (const MapLocationState& location : map->GetMapState().GetLocations())
    if (!location.hidden && !open) open = &location;
  ASSERT_NE(open, nullptr);
  // The casts drop any fraction, so the distances of 42 and 41 pixels below are exact only for
  // locations at whole positions.
  const TPoint at(static_cast<int>(open->position.x), static_cast<int>(open->position.y));
  map->OnMouseMove(TPoint(at.x + 42, at.y));
  EXPECT_EQ(Label("sm_name"), "") << "exactly 42 pixels away is outside";
  map->OnMouseMove(TPoint(at.x + 41, at.y));
  EXPECT_NE(Label("sm_name"), "");
  // The pointer leads into the map's own list, so the id is copied before the click acts on the
  // map.
  const int id = open->id;
  map->OnMouseUp(at);
  EXPECT_EQ(map->GetExitReason(), C_SelectionMap::kExitPlay);
  EXPECT_EQ(map->GetState(), C_General::kStateFadingOut);
  EXPECT_EQ(gStageTable[progress->GetCurrentStageIndex()].mapLocation, id);
  // Jumps to the end of the fade-out. The next animation step then carries out the exit: it sets
  // the outcome and clears the exit reason.
  map->SetState(C_General::kStateFadedOut);
  map->OnAnimate();
  EXPECT_EQ(progress->GetOutcome(), kOutcomeStay);
  EXPECT_EQ(map->GetExitReason(), C_SelectionMap::kExitNone);
}

TEST_F(SelectionMap, HintsBesideTheMouseAndWallpaperChoices) {
  C_SelectionMap* map = OpenMap(MapOfStepWith(1));
  // The background goes 30 pixels right of and 15 below the mouse, so (100, 100) gives (130, 115).
  // The text starts 67 pixels right of the mouse for this hint and 65 for the pearls, so the text
  // offset belongs to the hint.
  map->ShowHint(C_SelectionMap::kHintEncyclopedia, TPoint(100, 100));
  EXPECT_TRUE(Shown("sm_hintbg"));
  EXPECT_EQ(Get("sm_hintbg")->GetRect().left, 130);
  EXPECT_EQ(Get("sm_hintbg")->GetRect().top, 115);
  EXPECT_EQ(Get("sm_hint")->GetRect().left, 167);
  EXPECT_EQ(Label("sm_hint"), "sm_encyclopedia");
  map->ShowHint(C_SelectionMap::kHintPearls, TPoint(100, 100));
  EXPECT_EQ(Get("sm_hint")->GetRect().left, 165);
  map->ShowHint(C_SelectionMap::kHintNone, TPoint(100, 100));
  EXPECT_FALSE(Shown("sm_hintbg"));
  EXPECT_EQ(Label("sm_hint"), "");
  map->SendGameMessage("startwpbutton3");
  EXPECT_EQ(map->GetWallpaperChoice(), 3);
  // A number without a wallpaper button is ignored, and the earlier choice stays.
  map->SendGameMessage("startwpbutton9");
  EXPECT_EQ(map->GetWallpaperChoice(), 3);
}

// Leaving the map has two stages: a control or message sets the exit reason and starts the
// fade-out, and the outcome follows only once the map has faded out.
TEST_F(SelectionMap, ExitsByTheControlsAndTheMessages) {
  C_SelectionMap* map = OpenMap(MapOfStepWith(2));
  // The continue location is -1 when there is none, which would make the check after the loop
  // meaningless.
  const int location = map->GetMapState().GetContinueLocation();
  ASSERT_NE(location, -1);
  map->SendGameMessage("quit");
  EXPECT_EQ(map->GetExitReason(), C_SelectionMap::kExitNone) << "quit while fading in does nothing";

  struct Exit {
    int value;
    int reason;
  };
  // The pearl area is the one control here that leads nowhere, so the map must stay idle. The
  // continue button comes last, so that the stage it picks is still the current one after the
  // loop.
  for (const Exit& exit : {Exit{map->GetEncyclopediaHighlight().GetId(), C_SelectionMap::kExitEncyclopedia},
                           Exit{map->GetJewelryBag().GetId(), C_SelectionMap::kExitReward},
                           Exit{map->GetPearlArea().GetId(), C_SelectionMap::kExitNone},
                           Exit{map->GetContinueButton().GetId(), C_SelectionMap::kExitPlay}}) {
    // Each click needs a fresh start, because an exit before it has left the map fading out with
    // its reason set.
    map->SetState(C_SelectionMap::kStateIdle);
    map->SetExitReason(C_SelectionMap::kExitNone);
    map->ClickPlaneValue(exit.value);
    EXPECT_EQ(map->GetExitReason(), exit.reason) << exit.value;
    EXPECT_EQ(map->GetState(), exit.reason == C_SelectionMap::kExitNone ? C_SelectionMap::kStateIdle
                                                                       : C_General::kStateFadingOut);
  }
  EXPECT_EQ(gStageTable[progress->GetCurrentStageIndex()].mapLocation, location) << "continue opens the location";

  map->SetState(C_SelectionMap::kStateIdle);
  map->SetExitReason(C_SelectionMap::kExitNone);
  map->SendGameMessage("quit");
  EXPECT_EQ(map->GetExitReason(), C_SelectionMap::kExitQuit);
  map->SetState(C_General::kStateFadedOut);
  map->OnAnimate();
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu);
  EXPECT_EQ(map->GetState(), C_General::kStateFadedOut) << "faded out until a message brings it back";
  // The same map window is used again after another screen, so it fades in anew and returns to
  // idle by the usual steps.
  map->SendGameMessage("back");
  EXPECT_EQ(map->GetState(), C_General::kStateFadingIn);
  map->OnAnimate();
  map->SetState(C_General::kStateFadedIn);
  map->OnAnimate();
  EXPECT_EQ(map->GetState(), C_SelectionMap::kStateIdle);
}

// --- The comic strip

class ComicStrip : public ScreenWindows {
 protected:
  // The stage must be current before the screen opens, as it decides which comic is played. A name
  // that is not in the table leaves the current stage as it was.
  C_CSLogic* OpenComic(const char* stageName) {
    for (int i = 0; i < kStageCount; ++i)
      if (std::string(gStageTable[i].name) == stageName) progress->SetCurrentStageIndex(i);
    AddTexts({"cs_text"});
    // One image for each portrait in the table, so a new portrait needs no change here.
    for (const CutScenePortrait& portrait : gCutScenePortraits) AddImages({portrait.name});
    AddImages({"fadebg"});
    return Open<C_CSLogic>();
  }
};

// Runs the comics of stages cs_001 to cs_009, whose indexes in the shot table run from 0 to 8.
TEST_F(ComicStrip, ClicksPlayEveryShotToTheEndAndTheStageEnds) {
  for (int comic = 1; comic <= 9; ++comic) {
    SCOPED_TRACE(comic);
    C_CSLogic* screen = OpenComic(("cs_00" + std::to_string(comic)).c_str());
    EXPECT_EQ(screen->GetPlayer().GetComicIndex(), comic - 1);
    int shots = 0;
    // The expected number of clicks comes from the table, so the test follows changes to the
    // comics.
    for (const ComicShot& shot : gComicShots) shots += shot.comic == comic - 1;
    ASSERT_GT(shots, 0);
    EXPECT_FALSE(screen->GetPlayer().GetPanels().empty()) << "the first shot is built";
    screen->OnMouseUp(TPoint(400, 300));
    EXPECT_EQ(screen->GetPlayer().GetShotOrdinal(), 0) << "a click while fading in does nothing";
    screen->SetState(C_CSLogic::kStateIdle);
    // Shot 0 is up from the start, so a comic of three shots takes clicks 1 and 2 to reach
    // ordinals 1 and 2, and a third click to end.
    for (int click = 1; click < shots; ++click) {
      screen->OnMouseUp(TPoint(400, 300));
      EXPECT_EQ(screen->GetPlayer().GetShotOrdinal(), click);
      EXPECT_EQ(screen->GetState(), C_CSLogic::kStateIdle);
    }
    screen->OnMouseUp(TPoint(400, 300));
    EXPECT_EQ(screen->GetState(), C_General::kStateFadingOut) << "past the last shot the comic ends";
    screen->SetState(C_General::kStateFadedOut);
    screen->OnAnimate();
    EXPECT_EQ(progress->GetOutcome(), kOutcomeCutSceneEnded);
    Restart();
  }
}

// Unlike a click on the page, EndComic is accepted during the fade-in.
TEST_F(ComicStrip, SkipEndsTheComicOnceEvenWhileFadingIn) {
  C_CSLogic* screen = OpenComic("cs_002");
  ASSERT_EQ(screen->GetState(), C_General::kStateFadingIn);
  screen->EndComic();
  EXPECT_EQ(screen->GetState(), C_General::kStateFadingOut);
  // Half alpha serves as a marker: starting a fade-out would set the cover back to alpha 0, so a
  // value still at 0.5 shows that no fade was started.
  static_cast<TImage*>(Get("fadebg"))->SetAlpha(0.5f);
  screen->EndComic();
  EXPECT_EQ(static_cast<TImage*>(Get("fadebg"))->GetAlpha(), 0.5f) << "a second skip starts no new fade";
}

TEST_F(ComicStrip, TheStageEndsOnceSoTheNextStagesScreensStay) {
  C_CSLogic* screen = OpenComic("cs_003");
  screen->SetState(C_General::kStateFadedOut);
  screen->OnAnimate();
  ASSERT_EQ(progress->GetOutcome(), kOutcomeCutSceneEnded);
  // The screen goes at the end of the frame; the next stage's screen may be up before.
  TModalWindow* next = Push("next");
  // Clears the outcome as if the ended stage had been dealt with. A second animation step of the
  // old screen must then neither set it again nor close the new top screen.
  progress->SetOutcome(kOutcomeNone);
  screen->OnAnimate();
  EXPECT_EQ(manager->GetTopModal(), next);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
}

TEST_F(ComicStrip, PortraitsAndSubtitleShowOnTheirWindows) {
  C_CSLogic* screen = OpenComic("cs_001");
  const char* name = gCutScenePortraits[0].name;
  screen->ShowPortrait(name);
  EXPECT_TRUE(Shown(name));
  screen->SetText("hello");
  EXPECT_EQ(Label("cs_text"), "hello");
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // subtitle is the first name, that is, the topmost control. The space in the pattern rules out
  // longer names with the same beginning.
  EXPECT_EQ(Order().rfind("cs_text ", 0), 0u) << "the subtitle is drawn on top";
  screen->HidePortraits();
  EXPECT_FALSE(Shown(name));
}

// --- The encyclopedia

class Encyclopedia : public ScreenWindows {
 protected:
  C_Encyclopedia* OpenBook() {
    AddButtons({"pagesecrets", "pagegods", "pagecreatures"});
    AddTexts({"txt1", "txt2", "txtlabel1", "txtlabel2", "pagenumberleft", "pagenumberright", "lockedleft",
              "lockedright", "secretstxt", "godstxt", "creaturestxt"});
    AddImages({"ornamentleft", "ornamentright", "enctp1", "enctp2", "enctp3", "encfadebg"});
    return Open<C_Encyclopedia>();
  }
  // The numbers of the page-turn images that show now, or a dash for none, so that a whole turn
  // can be compared as one string.
  std::string Frame() const {
    std::string frames;
    for (int frame = 1; frame <= 3; ++frame)
      if (Shown(("enctp" + std::to_string(frame)).c_str())) frames += std::to_string(frame);
    return frames.empty() ? "-" : frames;
  }
};

TEST_F(Encyclopedia, OpensOnTheGodsAndTurnsPagesWithThreeFramesEachWay) {
  C_Encyclopedia* book = OpenBook();
  // The books are numbered 1 for secrets, 2 for gods and 3 for creatures.
  EXPECT_EQ(book->GetPages().GetOpenBook(), 2);
  EXPECT_TRUE(Toggled("pagegods"));
  EXPECT_EQ(Label("pagenumberleft"), "1");
  book->ClickEncyclopediaNext();
  EXPECT_EQ(book->GetPages().GetCurrentPage(), 0) << "Next before the fade-in ends does nothing";
  book->SetState(C_General::kStateFadedIn);
  book->OnAnimate();
  ASSERT_EQ(book->GetState(), C_Encyclopedia::kStateIdle);

  book->ClickEncyclopediaNext();
  EXPECT_EQ(book->GetState(), C_EncyclopediaPages::kStateTurningForward);
  std::string frames;
  // Sixteen steps cover a whole turn forward; steps left over find the book idle and change
  // nothing.
  for (int step = 0; step < 16; ++step) {
    book->OnAnimate();
    // Adds a frame only when it differs from the last one noted, so the result gives the order of
    // the frames and not how long each stays.
    if (frames.empty() || frames.back() != Frame().back()) frames += Frame();
  }
  EXPECT_EQ(frames, "-123-") << "frame 0 shows none of the three";
  EXPECT_EQ(book->GetState(), C_Encyclopedia::kStateIdle);
  EXPECT_EQ(book->GetPages().GetCurrentPage(), 1);
  // Each page index covers two printed pages: index 0 has 1 on the left, and index 1 has 3.
  EXPECT_EQ(Label("pagenumberleft"), "3");

  book->ClickEncyclopediaPrev();
  EXPECT_EQ(Frame(), "3") << "a turn back shows its last frame at once";
  book->ClickEncyclopediaExit();
  EXPECT_EQ(book->GetState(), C_EncyclopediaPages::kStateTurningBack) << "no exit during a turn";
  for (int step = 0; step < 12; ++step) book->OnAnimate();
  EXPECT_EQ(book->GetState(), C_Encyclopedia::kStateIdle);
  EXPECT_EQ(book->GetPages().GetCurrentPage(), 0);
  book->ClickEncyclopediaPrev();
  EXPECT_EQ(book->GetState(), C_Encyclopedia::kStateIdle) << "Prev on the first page does nothing";
  book->ClickEncyclopediaExit();
  EXPECT_EQ(book->GetState(), C_General::kStateFadingOut);
}

TEST_F(Encyclopedia, LockedEntriesShowTheOverlayAndEachBookEndsOnItsLastPage) {
  C_Encyclopedia* book = OpenBook();
  // The book buttons work during the fade-in, while Next does not; that is why the loop below sets
  // the idle state before it turns pages.
  book->ClickCreatures();  // creatures are locked in a new game
  EXPECT_TRUE(Toggled("pagecreatures") || !Toggled("pagegods"));
  EXPECT_FALSE(Toggled("pagegods"));
  EXPECT_TRUE(Shown("lockedleft"));
  EXPECT_FALSE(Shown("txt1"));
  for (int category = 1; category <= 3; ++category) {
    if (category == 1) book->ClickSecrets();
    if (category == 2) book->ClickGods();
    if (category == 3) book->ClickCreatures();
    book->SetState(C_Encyclopedia::kStateIdle);
    for (int turn = 0; turn < 20; ++turn) {
      book->ClickEncyclopediaNext();
      // Lets the turn finish, so that the next click finds the book idle again. Twenty clicks must
      // bring each book to its last page and not beyond it.
      for (int step = 0; step < 16; ++step) book->OnAnimate();
    }
    EXPECT_EQ(book->GetPages().GetCurrentPage(), C_EncyclopediaPages::GetLastPage(category)) << category;
  }
}

// --- The reward screen

TEST_F(ScreenWindows, RewardPiecesShowByTheRewardsGiven) {
  // None, some and all of the five pieces.
  for (int rewards : {0, 3, 5}) {
    SCOPED_TRACE(rewards);
    // Given before the screen opens, since the pieces are checked as they were set up at opening.
    GiveRewards(rewards);
    ASSERT_EQ(progress->GetRewardCount(), rewards);
    AddImages({"mrdialog", "mrmaia", "fadebg"});
    AddTexts({"mrtitle", "mrbody"});
    auto* screen = Open<C_RewardLogic>();
    ASSERT_EQ(screen->GetPieces().size(), 5u);
    // A piece shows once the number of rewards reaches its id: with 3 rewards a piece with id 3
    // shows, and one with id 4 stays hidden.
    for (const C_ButtonEntity& piece : screen->GetPieces()) EXPECT_EQ(piece.IsHidden(), piece.GetId() > rewards);
    EXPECT_FALSE(Shown("mrdialog"));
    screen->ClickRewardExit();
    EXPECT_EQ(screen->GetState(), C_General::kStateFadingIn) << "no exit while fading in";
    screen->SetState(C_RewardLogic::kStateIdle);
    // The dialog must open in all three cases, even when no reward has been given yet.
    screen->ShowReward(true, 3);  // the necklace
    EXPECT_TRUE(Shown("mrdialog"));
    EXPECT_EQ(Get("mrdialog")->GetRect().left, 100);
    EXPECT_EQ(Get("mrdialog")->GetRect().top, 400);
    screen->OnMouseMove(TPoint(5, 5));  // outside every piece
    EXPECT_FALSE(Shown("mrdialog"));
    screen->ClickRewardExit();
    EXPECT_EQ(screen->GetState(), C_General::kStateFadingOut);
    Restart();
  }
}

// --- The credits

TEST_F(ScreenWindows, CreditsRunOnlyWhenFadedInAndWrapAfterTheLastLine) {
  AddTexts({"title", "name"});
  AddImages({"fadebg"});
  auto* credits = Open<C_Credits>();
  credits->ClickCreditsExit();
  EXPECT_EQ(credits->GetState(), C_General::kStateFadingIn) << "no exit while fading in";
  credits->OnAnimate();
  EXPECT_EQ(credits->GetTicker().GetScale(), 0) << "no line grows while fading in";
  credits->SetState(C_General::kStateFadedIn);
  credits->OnAnimate();
  ASSERT_EQ(credits->GetState(), C_Credits::kStateIdle);
  for (int tick = 0; tick < 111; ++tick) credits->OnAnimate();
  EXPECT_EQ(credits->GetTicker().GetLineIndex(), 1) << "111 ticks a line";
  // Together with the 111 ticks above this makes 13 * 111 = 1443 ticks, one full round of the 13
  // lines.
  for (int tick = 0; tick < 12 * 111; ++tick) credits->OnAnimate();
  EXPECT_EQ(credits->GetTicker().GetLineIndex(), 0) << "after the 13th line the 1st";
  // Moves some ticks into the line, so that the scale is compared in the middle of it and not at
  // its start.
  for (int tick = 0; tick < 10; ++tick) credits->OnAnimate();
  credits->ClickCreditsExit();
  EXPECT_EQ(credits->GetState(), C_General::kStateFadingOut);
  const float scale = credits->GetTicker().GetScale();
  credits->OnAnimate();
  EXPECT_EQ(credits->GetTicker().GetScale(), scale) << "the line stops growing";
}

// --- The congratulations

TEST_F(ScreenWindows, CongratulationsWaitForOneClickAfterTheFadeIn) {
  progress->SetCurrentStageIndex(1);
  AddImages({"congfadebg"});
  auto* screen = Open<C_Congratulations>();
  screen->OnMouseUp(TPoint(10, 10));
  EXPECT_EQ(screen->GetState(), C_General::kStateFadingIn) << "a click while fading in is ignored";
  screen->SetState(C_General::kStateFadedIn);
  screen->OnAnimate();
  screen->OnMouseUp(TPoint(10, 10));
  EXPECT_EQ(screen->GetState(), C_General::kStateFadingOut);
  // Half alpha is again the marker: a second fade-out would start the cover over from 0.
  static_cast<TImage*>(Get("congfadebg"))->SetAlpha(0.5f);
  screen->OnMouseUp(TPoint(10, 10));
  EXPECT_EQ(static_cast<TImage*>(Get("congfadebg"))->GetAlpha(), 0.5f) << "further clicks are ignored";
  screen->SetState(C_General::kStateFadedOut);
  screen->OnAnimate();
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu);
}

}  // namespace
