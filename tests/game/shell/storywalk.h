#pragma once
// The whole story played by a bot through the game's real screens, headless,
// in the calling process: the game's entry runs with the driver's update and
// render callbacks, and the walk acts on the top screen once it is idle, by
// SDL events only. Shared by the game-run test and the story benchmark.
//
// Each run starts at the main menu: Play (a new profile the first time),
// then every screen as a player who knows the game plays it: the bot wins
// every hidden-object visit by its clicks (listed objects, carried items on
// their hotspots, the scenes' puzzles solved by their bots) and clicks the
// win dialog's OK; start, story and reward dialogs are closed with their OK;
// the cave's tutorial is declined or followed; a cut-scene is clicked
// through shot by shot; the map opens its first open location in the order
// of the stage table (or goes on through its continue button), the first map
// with several locations opens the encyclopedia (one page turned) and the
// reward screen before; a visit that cannot be won yet, as it waits for an
// item of a later location of its step, is left for the map once and played
// to its end when nothing else is open. The walk ends on the closing map,
// or once stopAt's screen is up (come out of its cover).
//
// Restarts: after a stage of restartAfter, once the next screen is up, by a
// close request of the window (the stage it led to comes back); in
// the middle of a visit of restartInVisit after that many bot actions; in a
// scene puzzle or a mini-game of quitAt through its pause and the main menu.
// The run then ends, and the next run must come back to where it ended.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/mathtypes.h"
#include "tests/game/hiddenobject/hobot.h"
#include "tests/game/hiddenobject/puzzles/puzzlebot.h"

class C_HOLogic;
class C_MiniGame;
class C_PuzzleFrame;
class C_SelectionMap;
class C_ButtonEntity;
class TModalWindow;
class TWindow;

namespace storywalk {

// What the caller does each frame, after the game's own update and render.
struct Driver {
  std::function<void(int)> onUpdate;
  std::function<void(int)> onRender;
  int updates = 0;
  int renders = 0;
  int maxUpdates = 20000;  // a run that takes more has gone wrong
  std::string stuck;  // where a run that did not end was
  // The game's clock advances by one frame's time each frame, with no wait
  // for the frame's period, and goes on from run to run, and the sound plays
  // each frame's time on it; realTime runs the game at its own pace on the
  // monotonic clock and the system's sound output instead.
  bool realTime = false;
  // On the stepped clock, each frame's length in ms; 0 a sixtieth of a
  // second, as the loop paces itself.
  uint32_t frameMs = 0;
  std::string options;  // more of the command line, as "options=cheatmode=1"
  // The loop draws every nth frame it could show: 1 each, 0 none. The game
  // moves alike either way; a run that reads no pixel draws few or none.
  int drawEvery = 1;
};
extern Driver gDriver;

// One run of the program's entry, as main does it, on the data folder
// "assets" beside the program, on the driver's clock; the game's exit code.
// A run of more than
// gDriver.maxUpdates updates ends with 9 and says where it stood in
// gDriver.stuck.
int RunGame();

TModalWindow* Top();
std::string TopName();
TWindow* FindInTop(const std::string& name);
// A left click at the middle of a window of the top screen.
bool Click(const std::string& name);
// A left click at a point of the game window.
void ClickAt(int x, int y);
// The pixel of a map control nearest its middle that it owns in the click
// plane; none when it owns none.
std::optional<TPoint> PointOnControl(const C_ButtonEntity& control);
// The player leaves full screen; the clicks are in window coordinates.
void UseAWindow();
// The top screen, the stage and a visit's state, for a run that does not end.
std::string DescribeTop();

// Starts the game from the main menu as a player does: once the menu has
// faded in, Play; without a profile the profile dialog opens, and the player
// clicks into the name field, types a name, makes the profile and takes it,
// one action per frame. Step answers true while it is busy with the menu.
struct MenuPlayer {
  bool clickedPlay = false;
  int dialogStep = 0;
  static bool MenuReady();
  bool Step();
};

struct StoryWalk {
  // Settings.
  std::set<int> restartAfter;
  std::map<int, int> restartInVisit;  // stage -> bot actions before the run ends
  std::vector<int> quitAt;            // stages whose first puzzle or mini-game is quit
  bool acceptTutorial = false;
  int stopAt = -1;  // a stage whose screen ends the walk
  // Presses the hint at every turn (tests/game/shell/hintpresser.h); none
  // when null.
  class HintPresser* hints = nullptr;

  // What was played.
  std::vector<int> visited;  // stages whose screens were played, in order of their first entry
  std::set<int> maps;
  std::vector<std::string> failures;
  bool finished = false;
  int comics = 0;
  HOBot bot;
  std::vector<int> scenes;     // stages played in the real hidden-object screen
  std::vector<int> won;        // visits that ended won
  std::vector<int> left;       // visits left for the map before they were won
  int puzzlesSolved = 0;       // scene and navigation puzzles, the tutorial's included
  std::vector<int> miniGames;  // stages played on their real mini-game screens
  int quits = 0;               // quits that ended at the main menu
  int midVisitRestarts = 0;    // visits that came back as they were left
  std::vector<int> unlocked;   // encyclopedia entries, in the order their stages unlocked them
  int rewardsAtEnd = -1;       // rewards taken, on the closing map
  int shownGemsAtEnd = -1;     // the gem counter, on the closing map
  // The wall time of each stage's screens from its first entry to the next
  // stage's (maps, dialogs and restarts included), in order of first entry.
  struct StageTime {
    int stage = -1;
    double seconds = 0;
    int updates = 0;  // the game's frames
  };
  std::vector<StageTime> stageSeconds;

  StoryWalk();
  // One frame's part; call from the driver's onUpdate. A new run must reset
  // handledSerial and lastAction (BeginRun does).
  void Step(int update);
  void BeginRun();
  // Closes the timing of the last stage.
  void EndTiming();

 private:
  bool NewScreen(const std::string& name);
  bool QuitsHere();
  bool PlayPuzzle();
  bool PlayMiniGame(C_MiniGame& game);
  bool PlayScene(C_HOLogic& scene);
  bool PlayRealScreen();
  bool ClickControl(const C_ButtonEntity& control);
  bool PlayMap(C_SelectionMap& map);
  void StartTiming(int stage);
  void CheckUnlock(int stage);

  MenuPlayer mMenu;
  PuzzlePointer mPointer;
  int mPendingRestart = -1;  // the stage to come back to after a restart
  bool mResumeIsNew = false;  // it came up just before the restart, unplayed
  bool mClosing = false;      // the window was asked to close
  std::vector<int32_t> mStatesAtQuit;  // a visit's element states when its run ended mid-visit
  int mLastFinished = -1;
  int mLastFinishedKind = -1;
  int mHandledSerial = -1;
  int mLastAction = -100;  // the update of the last click on a real screen
  int mComicClicks = 0;
  int mWonSerial = -1;
  int mQuitPhase = 0;  // 1 pause asked for, 2 main menu asked for
  bool mEncyclopediaSeen = false;
  bool mEncyclopediaTurned = false;
  bool mRewardsSeen = false;
  int mIdleSteps = 0;     // real-screen steps of a visit with nothing to do
  int mVisitActions = 0;  // bot actions in the visit on top since it came up
  std::set<int> mLeftOpen;  // visits left for the map and not yet won
  int mTimedStage = -1;
  std::chrono::steady_clock::time_point mTimedSince;
  int mTimedUpdates = 0;

 public:
  bool encyclopediaTurned() const { return mEncyclopediaTurned; }
  bool rewardsSeen() const { return mRewardsSeen; }
};

}  // namespace storywalk
