#include "tests/game/shell/storywalk.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/platform/platform.h"
#include "core/prefs/prefsdb.h"
#include "core/script/windowscript.h"
#include "core/settings/settingsfile.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/findpuzzle.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/minigames/findminigame.h"
#include "game/minigames/minigamebot.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/screens/cslogic.h"
#include "game/shell/screens/encyclopedia.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/screens/mainmenu.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/rewardlogic.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/progress/usersettings.h"
#include "platform/enginemain.h"
#include "platform/platformdata.h"
#include "support/pinlibraries.h"
#include "support/sdlinput.h"
#include "support/steppedframes.h"
#include "support/steppedsound.h"
#include "system/app/framework.h"
#include "tests/game/shell/hintpresser.h"

namespace storywalk {

Driver gDriver;

namespace {

// The run's sound, on the stepped clock; null on the real one.
SteppedSound* gSound = nullptr;

void TestUpdate(float seconds) {
  if (gSound) gSound->Step();
  GameUpdate(seconds);
  // The window exists: the driver libraries stay loaded for the leak check.
  if (++gDriver.updates == 1) PinLoadedLibraries();
  if (gDriver.onUpdate) gDriver.onUpdate(gDriver.updates);
  // A run that goes wrong ends on its own.
  if (gDriver.updates > gDriver.maxUpdates && gDriver.stuck.empty()) {
    gDriver.stuck = DescribeTop();
    TPlatform::GetInstance()->Quit(9);
  }
}

void TestRender() {
  GameRender();
  ++gDriver.renders;
  if (gDriver.onRender) gDriver.onRender(gDriver.renders);
}

uint32_t WindowId() { return SDL_GetWindowID(GetPlatformData()->GetFramework().Window().Handle()); }

// A mouse through SDL, for the puzzle bots.
PuzzlePointer SdlPointer() {
  PuzzlePointer pointer;
  pointer.down = [](const TPoint& at) {
    SdlInput input(WindowId());
    input.MoveTo(at.x, at.y);
    input.Button(SDL_BUTTON_LEFT, true);
  };
  pointer.move = [](const TPoint& at) { SdlInput(WindowId()).MoveTo(at.x, at.y); };
  pointer.up = [](const TPoint& at) {
    SdlInput input(WindowId());
    input.MoveTo(at.x, at.y);
    input.Button(SDL_BUTTON_LEFT, false);
  };
  return pointer;
}

// The puzzle screen of the top screen, or null.
C_PuzzleFrame* TopPuzzle() { return FindPuzzleIn(Top()); }
// The mini-game of the top screen, or null.
C_MiniGame* TopMiniGame() { return FindMiniGameIn(Top()); }

template <class Screen>
Screen* As(TWindow* window) {
  return window && window->IsKindOf(Screen::ClassId()) ? static_cast<Screen*>(window) : nullptr;
}

bool Contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Whether a screen in the window is still coming out of its cover.
bool FadingIn(const TWindow* window) {
  if (const auto* screen = dynamic_cast<const C_General*>(window); screen && screen->GetState() == C_General::kStateFadingIn)
    return true;
  for (const TWindow* child : window->GetChildren().Items())
    if (FadingIn(child)) return true;
  return false;
}

}  // namespace

int RunGame() {
  gDriver.updates = gDriver.renders = 0;
  static int shown = 0;
  shown = 0;
  const auto drawn = [] { return gDriver.drawEvery > 0 && ++shown % gDriver.drawEvery == 0; };
  sys::app::Framework::SetRenderFilter(gDriver.drawEvery == 1 ? nullptr : +drawn);
  gDriver.stuck.clear();
  // A restarted game finds the clock later than the last run left it, as a
  // monotonic clock would be.
  static uint32_t clockAt = 100000;
  std::optional<SteppedFrames> stepped;
  std::optional<SteppedSound> sound;
  if (!gDriver.realTime) {
    stepped.emplace(clockAt, gDriver.frameMs);
    gSound = &sound.emplace();
  }
  LoadSettingsXml();
  SetGameSettings();
  const std::string commandLine = "--multiple " + gDriver.options;
  const int code =
      EngineMain(commandLine.c_str(), 1, GameInit, GameEvent, TestRender, TestUpdate, GameShutdown, false);
  gSound = nullptr;
  sys::app::Framework::SetRenderFilter(nullptr);
  if (stepped) clockAt = stepped->Now() + 1000;
  return code;
}

TModalWindow* Top() {
  TWindowManager* manager = TWindowManager::Instance();
  return manager ? manager->GetTopModal() : nullptr;
}

std::string TopName() { return Top() ? std::string(Top()->GetName().View()) : std::string(); }

TWindow* FindInTop(const std::string& name) { return Top() ? Top()->FindChild(TString(name), -1) : nullptr; }

bool Click(const std::string& name) {
  TWindow* window = FindInTop(name);
  if (!window) return false;
  const TRect rect = window->GetScreenRect();
  SdlInput input(WindowId());
  input.MoveTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, false);
  return true;
}

void ClickAt(int x, int y) {
  SdlInput input(WindowId());
  input.MoveTo(x, y);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, false);
}

void UseAWindow() {
  if (C_UserSettings* settings = GetUserSettings())
    if (settings->IsFullScreen()) settings->ToggleFullScreen();
}

std::string DescribeTop() {
  std::string text = "top " + TopName();
  // Whether the screen script waits for a message, and the screens it has.
  if (auto* lua = dynamic_cast<TWindowScript*>(TWindowManager::Instance()->GetScript()))
    text += ", script waits " + std::to_string(lua->IsSuspended() && lua->GetWaitState() == TWindowScript::kWaiting) +
            ", modals " + std::to_string(TWindowManager::Instance()->GetModalStack().size());
  for (const auto& modal : TWindowManager::Instance()->GetModalStack())
    if (modal) text += " [" + std::string(modal->GetName().View()) + "]";
  if (C_PlayerProgress* progress = GetPlayerProgress()) {
    text += ", stage " + std::to_string(progress->GetCurrentStageIndex());
    text += ", held item " + std::to_string(progress->GetInventory().GetHeldItem());
  }
  if (C_HOLogic* scene = GetHOLogic()) {
    text += ", scene state " + std::to_string(scene->GetState());
    const HOTutorialState& t = scene->GetTutorial();
    if (scene->IsTutorialActive())
      text += ", tutorial step " + std::to_string(t.step) + (t.stepDone ? " done" : "") +
              (t.puzzleOpened ? ", its puzzle open" : "");
    text += ", listed left " + std::to_string(HOBot::NextListedItem(*scene));
    text += HOBot::IsItemFlying() ? ", an item flies" : "";
  }
  if (C_MiniGame* game = TopMiniGame()) text += ", mini-game state " + std::to_string(game->GetState());
  return text;
}

bool MenuPlayer::MenuReady() {
  TWindow* window = FindInTop("mainmenuwindow");
  TMainMenu* menu = window && window->IsKindOf(TMainMenu::ClassId()) ? static_cast<TMainMenu*>(window) : nullptr;
  return menu && menu->GetState() == TMainMenu::kStateIdle;
}

bool MenuPlayer::Step() {
  const std::string name = TopName();
  if (name == "mainmenu") {
    if (!clickedPlay && MenuReady()) clickedPlay = Click("play");
    return true;
  }
  if (name == "scripts/profiles.lua") {
    switch (dialogStep++) {
      case 0: Click("newname"); break;
      case 1: SdlInput(WindowId()).Text("Tester"); break;
      case 2: Click("create"); break;
      case 3: Click("ok"); break;
      default: break;
    }
    return true;
  }
  clickedPlay = false;
  dialogStep = 0;
  return false;
}

StoryWalk::StoryWalk() : bot([](const TPoint& at) { ClickAt(at.x, at.y); }), mPointer(SdlPointer()) {}

void StoryWalk::BeginRun() {
  mHandledSerial = -1;
  mLastAction = -100;
  mClosing = false;
}

void StoryWalk::StartTiming(int stage) {
  EndTiming();
  mTimedStage = stage;
  mTimedSince = std::chrono::steady_clock::now();
  mTimedUpdates = gDriver.updates;
}

void StoryWalk::EndTiming() {
  if (mTimedStage == -1) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mTimedSince).count();
  // A restart starts the frame count again.
  const int updates = gDriver.updates >= mTimedUpdates ? gDriver.updates - mTimedUpdates : gDriver.updates;
  auto entry = std::find_if(stageSeconds.begin(), stageSeconds.end(), [&](const auto& e) { return e.stage == mTimedStage; });
  if (entry == stageSeconds.end()) entry = stageSeconds.insert(stageSeconds.end(), StageTime{mTimedStage});
  entry->seconds += seconds;
  entry->updates += updates;
  mTimedStage = -1;
}

// A finished stage that unlocks an encyclopedia entry has unlocked it.
void StoryWalk::CheckUnlock(int stage) {
  const int32_t entry = gStageTable[stage].unlockEntry;
  if (entry == -1 || Contains(unlocked, entry)) return;
  // Stages name an entry by its index; the flags go by the table's rows.
  int row = -1;
  for (int i = 0; i < kEncyclopediaFlags; ++i)
    if (gEncyclopediaEntries[i].index == entry) row = i;
  if (GetPlayerProgress()->IsEncyclopediaEntryUnlocked(row))
    unlocked.push_back(entry);
  else
    failures.push_back("stage " + std::to_string(stage) + " did not unlock entry " + std::to_string(entry));
}

void StoryWalk::Step(int update) {
  if (mClosing) return;  // the window's close goes through the screens' quit
  if (mQuitPhase == 2 && TopName() == "mainmenu") {
    mQuitPhase = 0;
    quitAt.erase(quitAt.begin());
    ++quits;
    TPlatform::GetInstance()->Quit(0);
    return;
  }
  if (mMenu.Step()) return;
  TModalWindow* top = Top();
  // Between two stages only the game window, or the root screen, is up.
  if (!top || !top->GetParent()) return;
  const std::string name = TopName();
  if (name == "thegame") return;
  if (top->GetSerial() != mHandledSerial) {
    mHandledSerial = top->GetSerial();
    if (!NewScreen(name)) return;
  }
  // The last click is handled in the next frame; a screen in play takes the
  // next click in the frame after, a dialog or a map a little later.
  if (update - mLastAction < (FindInTop("hogamewindow") || TopPuzzle() || TopMiniGame() ? 2 : 10)) return;
  if (PlayRealScreen()) mLastAction = update;
}

// The stage bookkeeping when a screen comes up; false when the run ends.
bool StoryWalk::NewScreen(const std::string& name) {
  C_PlayerProgress* progress = GetPlayerProgress();
  // The encyclopedia and the reward screen lie above the map, no stage of their own.
  if (FindInTop("encyclopediawindow") || FindInTop("menurewardwindow")) return true;
  // The dialogs lie above the visit, and the visit is up again once they close.
  if (FindInTop("windialogok") || FindInTop("ingamedialogok") || FindInTop("hotspotdialogok") ||
      FindInTop("tutorialno") || TopPuzzle() || FindInTop("mghelpdialog") || FindInTop("okdialog") ||
      FindInTop("failsuccessdialog") || FindInTop("eyewindow") || (mQuitPhase == 1 && FindInTop("paused")))
    return true;
  const int stage = progress->GetCurrentStageIndex();
  // A mini-game or a visit is up again once its dialogs close.
  const bool again = mPendingRestart == -1 && !visited.empty() && mTimedStage == stage;
  if (again && (TopMiniGame() || FindInTop("hogamewindow"))) return true;
  if (mLastFinished != -1) {
    // A visit may have been left for the map; other stages end done.
    const int ended = mLastFinished;
    const bool visit = Contains(scenes, ended);
    const bool done = progress->GetStageProgress(ended).done;
    if (visit && done && !Contains(won, ended)) won.push_back(ended);
    if (done || !visit) CheckUnlock(ended);
  }
  if (stage == stopAt) {
    // Up once it has come out of its cover.
    if (Top() && FadingIn(Top())) return true;
    EndTiming();
    finished = true;
    TPlatform::GetInstance()->Quit(0);
    return false;
  }
  if (mLastFinished != -1) {
    // The stage before is stored as finished: the story is saved at the
    // stage it led to. A visit left for the map is saved as itself.
    const bool leftOpen = IsSceneStageKind(mLastFinishedKind) && !progress->GetStageProgress(mLastFinished).done;
    const int stored = GetUserSettings()->GetPrefs()->GetInt("actualidx", -1, kPrefsCurrentUser);
    if (stored != (leftOpen ? mLastFinished : stage))
      failures.push_back("stage " + std::to_string(mLastFinished) + " ended with " + std::to_string(stored) +
                         " saved, at stage " + std::to_string(stage));
    if (restartAfter.erase(mLastFinished)) {
      // The player closes the window on the screen that follows.
      mPendingRestart = stage;
      mResumeIsNew = true;
      mLastFinished = -1;
      mClosing = true;
      SdlInput(WindowId()).Window(SDL_WINDOWEVENT_CLOSE);
      return false;
    }
  }
  bool resumed = false;
  if (mPendingRestart != -1) {
    if (stage != mPendingRestart)
      failures.push_back("restarted at " + std::to_string(stage) + ", saved at " + std::to_string(mPendingRestart));
    if (!mStatesAtQuit.empty()) {
      const StageProgress& now = progress->GetStageProgress(stage);
      if (!std::equal(mStatesAtQuit.begin(), mStatesAtQuit.end(), std::begin(now.elementStates)))
        failures.push_back("stage " + std::to_string(stage) + " came back with other element states");
      else
        ++midVisitRestarts;
      mStatesAtQuit.clear();
    }
    mPendingRestart = -1;
    // A stage interrupted opens again, as resumed; one whose screen had just
    // come up is played now for the first time.
    resumed = !mResumeIsNew;
    mResumeIsNew = false;
  }
  const int kind = progress->GetStageKind();
  if (name == "selectionmap") {
    maps.insert(stage);
    mLastFinished = -1;
    return true;
  }
  // A visit left for the map, played on now.
  const bool returning = mLeftOpen.erase(stage) > 0;
  if (!resumed && !returning) visited.push_back(stage);
  mLastFinished = stage;
  mLastFinishedKind = kind;
  mVisitActions = 0;
  StartTiming(stage);
  if (name == "comicstrip") {
    if (!resumed) ++comics;
    mComicClicks = 0;
    return true;
  }
  if (FindInTop("hogamewindow")) {
    if (!Contains(scenes, stage)) scenes.push_back(stage);
    return true;
  }
  if (TopMiniGame()) {
    if (!Contains(miniGames, stage)) miniGames.push_back(stage);
    return true;
  }
  // Every stage has its real screen: anything else ends the run.
  failures.push_back("stage " + std::to_string(stage) + " opened the unknown screen " + name);
  TPlatform::GetInstance()->Quit(9);
  return false;
}

// Whether the player leaves the screen in play here; he then asks for the pause.
bool StoryWalk::QuitsHere() {
  if (mQuitPhase != 0 || quitAt.empty() || quitAt.front() != GetPlayerProgress()->GetCurrentStageIndex()) return false;
  mQuitPhase = 1;
  return true;
}

// One action on a puzzle screen or its dialogs; false when there is none.
bool StoryWalk::PlayPuzzle() {
  if (FindInTop("mghelpdialog")) return Click("close");
  if (FindInTop("okdialog")) return Click("ok");
  C_PuzzleFrame* puzzle = TopPuzzle();
  if (!puzzle) return false;
  // A scene's own puzzle counts once it is won.
  if (puzzle->GetState() == C_PuzzleFrame::kStateWon && Top()->GetSerial() != mWonSerial) {
    mWonSerial = Top()->GetSerial();
    ++puzzlesSolved;
  }
  if (!puzzle->IsPlaying()) return false;
  if (QuitsHere()) return Click("mg_menubutton");
  if (hints && hints->Puzzle(*puzzle, Top()->GetSerial(), GetPlayerProgress()->GetCurrentStageIndex())) return true;
  if (PuzzleBotStep(*puzzle, mPointer)) return true;
  if (++mIdleSteps > 200) {
    failures.push_back("the puzzle bot is stuck in stage " + std::to_string(GetPlayerProgress()->GetCurrentStageIndex()));
    mIdleSteps = 0;
  }
  return false;
}

// One bot action on a mini-game in play; the game may wait for its replay,
// its flight or its fade meanwhile.
bool StoryWalk::PlayMiniGame(C_MiniGame& game) {
  if (game.GetState() == C_MiniGame::kMGStatePlay && QuitsHere()) return Click("mg_menubutton");
  if (MiniGameBotStep(game, mPointer)) {
    mIdleSteps = 0;
    return true;
  }
  if (game.GetState() == C_MiniGame::kMGStatePlay && ++mIdleSteps > 400) {
    failures.push_back("the mini-game bot is stuck in stage " +
                       std::to_string(GetPlayerProgress()->GetCurrentStageIndex()));
    mIdleSteps = 0;
  }
  return false;
}

// One action on a visit in play; true when it acted.
bool StoryWalk::PlayScene(C_HOLogic& scene) {
  // The player clicks on while a found item flies; only the tutorial waits.
  if (scene.IsTutorialActive()) return !HOBot::IsItemFlying() && bot.TutorialStep(scene);
  if (scene.GetState() != C_HOLogic::kStatePlaying || scene.IsFinishPending()) return false;
  const int stage = GetPlayerProgress()->GetCurrentStageIndex();
  // The game ends here in the middle of the visit, its finds so far kept.
  if (auto restart = restartInVisit.find(stage); restart != restartInVisit.end() && mVisitActions >= restart->second) {
    restartInVisit.erase(restart);
    const StageProgress& visit = GetPlayerProgress()->GetStageProgress(stage);
    mStatesAtQuit.assign(std::begin(visit.elementStates), std::end(visit.elementStates));
    mPendingRestart = stage;
    mLastFinished = -1;
    TPlatform::GetInstance()->Quit(0);
    return true;
  }
  if (hints && hints->Scene(scene, Top()->GetSerial(), stage)) return true;
  if (bot.PlayStep(scene)) {
    ++mVisitActions;
    mIdleSteps = 0;
    return true;
  }
  // Nothing to do until the flying item lands in the bar.
  if (HOBot::IsItemFlying()) return false;
  if (!bot.failures.empty()) {
    failures.insert(failures.end(), bot.failures.begin(), bot.failures.end());
    bot.failures.clear();
  }
  // Nothing left to click: the last finds fade and the win follows, or
  // the visit waits for an item of another location: it is left for the
  // map once.
  if (++mIdleSteps <= 50) return false;
  mIdleSteps = 0;
  const bool hotspotShown = std::any_of(scene.GetHotspotEntities().begin(), scene.GetHotspotEntities().end(),
                                        [](const C_PictureEntity& h) { return !h.IsHidden(); });
  if (hotspotShown && !Contains(left, stage)) {
    left.push_back(stage);
    mLeftOpen.insert(stage);
    return Click("ho_map");
  }
  failures.push_back("the bot is stuck in stage " + std::to_string(stage));
  GetUserSettings()->SetTester(true);
  SdlInput(WindowId()).Press(SDL_SCANCODE_Q);
  return true;
}

// One action on the real screen on top once it is idle; true when it acted.
bool StoryWalk::PlayRealScreen() {
  if (auto* map = As<C_SelectionMap>(FindInTop("selectionmapwindow"))) return PlayMap(*map);
  if (auto* scene = As<C_HOLogic>(FindInTop("hogamewindow"))) return PlayScene(*scene);
  // A mini-game's result is read and closed; its help is closed as a puzzle's.
  if (FindInTop("failsuccessdialog")) return Click("failsuccessok");
  if (C_MiniGame* game = TopMiniGame()) return PlayMiniGame(*game);
  if (FindInTop("mghelpdialog") || FindInTop("okdialog") || TopPuzzle()) {
    const bool acted = PlayPuzzle();
    if (acted) mIdleSteps = 0;
    return acted;
  }
  mIdleSteps = 0;
  if (mQuitPhase == 1 && FindInTop("paused")) {
    mQuitPhase = 2;
    return Click("menu");
  }
  if (FindInTop("windialogok")) return Click("windialogok");
  // A close-up closes at a click anywhere in it.
  if (FindInTop("eyewindow")) {
    if (hints && hints->CloseUp(Top()->GetSerial(), GetPlayerProgress()->GetCurrentStageIndex())) return true;
    ClickAt(400, 300);
    return true;
  }
  // A start, reward or story dialog is read and closed; the tutorial is
  // declined, and its last page, which still shows, is clicked away.
  if (FindInTop("ingamedialogok")) return Click("ingamedialogok");
  if (FindInTop("hotspotdialogok")) return Click("hotspotdialogok");
  if (FindInTop("tutorialno")) return Click(acceptTutorial ? "tutorialyes" : "tutorialno");
  if (auto* comic = As<C_CSLogic>(FindInTop("comicstripwindow"))) {
    if (comic->GetState() != C_CSLogic::kStateIdle) return false;
    // A click anywhere but on the skip button goes on to the next shot.
    if (++mComicClicks > 40) failures.push_back("comic of stage " + std::to_string(visited.back()) + " never ends");
    ClickAt(400, 300);
    return true;
  }
  if (auto* book = As<C_Encyclopedia>(FindInTop("encyclopediawindow"))) {
    if (book->GetState() != C_Encyclopedia::kStateIdle) return false;
    if (!mEncyclopediaTurned) {
      mEncyclopediaTurned = true;
      return Click("encnext");
    }
    if (book->GetPages().GetCurrentPage() != 1) failures.push_back("the encyclopedia did not turn to page 1");
    return Click("encexit");
  }
  if (auto* rewards = As<C_RewardLogic>(FindInTop("menurewardwindow"))) {
    if (rewards->GetState() != C_RewardLogic::kStateIdle) return false;
    int shown = 0;
    for (const C_ButtonEntity& piece : rewards->GetPieces()) shown += !piece.IsHidden();
    if (shown != GetPlayerProgress()->GetRewardCount()) failures.push_back("reward pieces " + std::to_string(shown));
    return Click("mrexit");
  }
  return false;
}

// The pixel of a map control nearest its middle that its mask owns in the
// click plane; none when the plane gives it no pixel.
std::optional<TPoint> PointOnControl(const C_ButtonEntity& control) {
  const int left = static_cast<int>(control.GetPosition().x), top = static_cast<int>(control.GetPosition().y);
  const int w = control.GetPictureWidth(), h = control.GetPictureHeight();
  long best = -1;
  TPoint at;
  for (int y = std::max(top, 0); y < std::min(top + h, 600); ++y)
    for (int x = std::max(left, 0); x < std::min(left + w, 800); ++x) {
      if (GetClickId(TPoint(x, y)) != (control.GetId() & 0xFF)) continue;
      const long d = long(2 * x - 2 * left - w) * (2 * x - 2 * left - w) + long(2 * y - 2 * top - h) * (2 * y - 2 * top - h);
      if (best == -1 || d < best) {
        best = d;
        at = TPoint(x, y);
      }
    }
  if (best == -1) return std::nullopt;
  return at;
}

// A click on a map control where its mask owns the click plane.
bool StoryWalk::ClickControl(const C_ButtonEntity& control) {
  const std::optional<TPoint> at = PointOnControl(control);
  if (!at) {
    failures.push_back("no pixel of map control " + std::to_string(control.GetId()));
    return false;
  }
  ClickAt(at->x, at->y);
  return true;
}

bool StoryWalk::PlayMap(C_SelectionMap& map) {
  if (map.GetState() != C_SelectionMap::kStateIdle) return false;
  const C_SelectionMapState& state = map.GetMapState();
  if (state.IsFinalStep()) {
    EndTiming();
    finished = true;
    C_PlayerProgress* progress = GetPlayerProgress();
    rewardsAtEnd = progress->GetRewardCount();
    shownGemsAtEnd = progress->GetShownGems();
    for (int row = 0; row < kEncyclopediaFlags; ++row)
      if (!progress->IsEncyclopediaEntryUnlocked(row)) failures.push_back("entry " + std::to_string(row));
    TPlatform::GetInstance()->Quit(0);
    return true;
  }
  if (!state.HasSeveralLocations()) {
    if (state.GetContinueLocation() == -1) failures.push_back("a map of one location without one");
    return ClickControl(map.GetContinueButton());
  }
  if (!mEncyclopediaSeen) {
    mEncyclopediaSeen = true;
    return ClickControl(map.GetEncyclopediaHighlight());
  }
  if (!mRewardsSeen) {
    mRewardsSeen = true;
    return ClickControl(map.GetJewelryBag());
  }
  // The first open location in stage order; a visit left for the map waits
  // until it is the last one open.
  const C_PlayerProgress& progress = *GetPlayerProgress();
  const MapLocationState* waiting = nullptr;
  for (int i = 0; i < kStageCount; ++i) {
    const StageRecord& stage = gStageTable[i];
    if (stage.step != progress.GetCurrentStep() || stage.mapLocation == -1) continue;
    for (const MapLocationState& location : state.GetLocations())
      if (location.id == stage.mapLocation && !location.hidden && location.state != MapLocationState::kDone) {
        if (mLeftOpen.count(i)) {
          if (!waiting) waiting = &location;
          continue;
        }
        ClickAt(static_cast<int>(location.position.x), static_cast<int>(location.position.y));
        return true;
      }
  }
  if (waiting) {
    ClickAt(static_cast<int>(waiting->position.x), static_cast<int>(waiting->position.y));
    return true;
  }
  failures.push_back("a map without an open location");
  return true;
}

}  // namespace storywalk
