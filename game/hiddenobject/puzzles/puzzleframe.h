#pragma once
// C_PuzzleFrame: what the ten puzzle screens a hidden-object scene opens have
// in common. The screen binds SendGameMessage while it lives, ticks every 16
// ms through a small state machine, and ends in one of three ways: solved
// (the win celebration, then the close a family-fixed number of ticks later),
// quit (scene puzzles only: closed at once, the stored puzzle number kept so
// the scene reopens it) or, for the navigation boards, closed or skipped with
// the board's own buttons. The skip button's result ("endoffailsuccess")
// counts as solved. The scene learns the outcome through the progress: the
// scene-puzzle number goes back to -1 unless the player quit, and the
// navigation boards store their result code.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"
#include "game/shell/screens/general.h"
#include "game/shell/screens/noteballoon.h"
#include "game/shell/entities/pictureentity.h"
#include "game/shell/host/scriptbindings.h"
#include "game/shell/screens/skipcover.h"

struct SceneElement;

class C_PuzzleFrame : public C_General {
 public:
  enum class Family { kNavigation, kSpin, kInlay, kMahjong };
  enum : int32_t {
    kStateInit = 1,
    kStateHelp = 2,
    kStateHelpClosed = 4,
    kStatePlay = 5,
    kStateResult = 7,  // "endoffailsuccess": the skip's result dialog ended
    kStateNoPair = 8,  // mahjong: no free pair left
    kStateWon = 9,
    kStateQuit = 19,
    kStateClosed = 22,   // navigation: its close button
    kStateSkipped = 23,  // navigation: its skip button
  };
  static constexpr uint32_t kTickMs = 16;
  // The answer to a press on the skip button while it is still covered.
  static constexpr const char* kSkipNotReadySound = "027";
  static constexpr uint32_t kSkipNoteMs = C_NoteBalloon::kShownMs;

  ~C_PuzzleFrame() override;

  // "quit", "skip", "startofhelp", "endofhelp", "endoffailsuccess"; any other
  // text is ignored. The navigation boards ignore "quit".
  virtual void SendGameMessage(const TString& message);

  bool OnAnimate() override;

  Family GetFamily() const { return mFamily; }
  bool IsPlaying() const { return mState == kStatePlay; }
  // Whether the screen asked for its close (it goes with the next message pass).
  bool IsClosing() const { return mClosing; }
  int32_t GetCloseDelay() const { return mCloseDelay; }
  const C_SkipCover& GetSkipCover() const { return mSkipCover; }
  C_SkipCover& SkipCover() { return mSkipCover; }
  // Whether the note that the skip is still charging shows now.
  bool IsSkipNoteShown();
  // Whether the note that the hint cannot help here shows now.
  bool IsHintNoteShown();

 protected:
  // closeDelay: ticks from the win to the close. helpFirst: the screen opens
  // its help on its first tick.
  C_PuzzleFrame(Family family, int32_t closeDelay, bool helpFirst);

  // The first steps of Init: the engine window's, 16 ms ticks, the default
  // focus of the screen's modal window and, when asked, the normal pointer.
  void InitFrameStart(const TWindowStyle& style, bool normalPointer);
  // The last steps: the skip cover over the parent's skip button and the help
  // texts (scene puzzles), a repaint, state 1 and tick 0.
  void InitFrameEnd(const char* helpTitle, const char* helpBody);
  // A screen without its table closes at once, with a log line: a scene
  // puzzle as solved, a navigation board through CloseUnplayable.
  void CloseUnplayable(const char* what);

  // One tick of the state machine, after the tick count and the cover.
  virtual void StepState();
  // The family's win: scene puzzles disable their frame buttons and play the
  // small celebration; every family then waits in state 9 from tick 0.
  virtual void Win();
  // The skip's result, counted as solved. The player has seen the board
  // skipped in the result dialog: a navigation board, an inlay and the
  // mahjong close at once; a spinning picture wins, so that it shows itself
  // solved until the win's close.
  void EndSkipped();
  // Navigation: the result code stored before the close (solved or not).
  virtual void StoreNavResult(bool /*solved*/) {}

  // Help dialog opened in the screen ("scripts/mg_help.lua"); state 2.
  void OpenHelp();
  // Closes the screen's modal window, once.
  void Close();
  // The puzzle is over, and the scene plays on: unless it was quit, a scene
  // puzzle's stored number goes.
  void EndPuzzleNumber();
  // A press in play on the skip button while its cover shows: the button
  // cannot answer (it is disabled), so the screen does, with a sound and a
  // note above it. True when the press was such a one.
  bool AnswerCoveredSkip(TPoint point);
  // A release on the hint of the visit below, where this screen leaves it in
  // sight (off the frame's own buttons): the hint cannot help with a puzzle,
  // so the screen says so in a note above it. True when the release was such
  // a one.
  bool AnswerHintPress(TPoint point);
  // The end of every frame move: the skip cover and its note (scene puzzles).
  void StepFrameEnd(uint32_t time);
  // The end of every Draw: the skip cover and its note (scene puzzles), the
  // hint's note, the effect sprites.
  void DrawFrameEnd(uint32_t time);
  // The animation clock's time in milliseconds (0 without a task).
  uint32_t ClockTime();
  // The scene's element table of this screen: navigation boards by number
  // through GetNavPuzzleElements, scene puzzles through GetScenePuzzleElements.
  const SceneElement* ScenePuzzleTable(int32_t number, int32_t& count) const;
  const SceneElement* NavPuzzleTable(int32_t number, int32_t& count) const;
  // The window under which the frame buttons and the screen's windows lie.
  TWindow* ButtonParent() const;

  Family mFamily;
  int32_t mCloseDelay;
  bool mHelpFirst;
  bool mClosing = false;
  C_SkipCover mSkipCover;
  C_ScriptBindings mBindings;

 private:
  bool SkipNoteShownAt(uint32_t now) const;

  C_NoteBalloon mSkipNote;
  C_NoteBalloon mHintNote;
};
