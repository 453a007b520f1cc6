#pragma once
// C_MiniGame: what the mini-game screens share. The screen binds
// SendGameMessage while it lives and runs one update of its state machine
// every 16 ms: the cover fades in (35, 36), the short help opens (1, 2), its
// end starts play (4, 5), a win celebrates and opens the result dialog at the
// 250th update after it (9, 13), and the close of that dialog, "quit" or
// "skip" fade the cover back in (37, 38), after which the outcome goes to the
// story, exactly once. A help or pause opened during play remembers the
// state it interrupted and play resumes there. Each game adds its board and
// its own states.
#include <cstdint>
#include <functional>

#include "core/base/tstring.h"
#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"
#include "game/shell/screens/skipcover.h"

struct SceneElement;
struct SceneEffect;

class C_MiniGame : public C_General {
 public:
  // MiniGameState values every game shares; the fade states are C_General's.
  enum : int32_t {
    kMGStateOpenHelp = 1,
    kMGStateHelp = 2,
    kMGStateHelpClosed = 4,
    kMGStatePlay = 5,
    kMGStateWon = 9,
    kMGStateFailDialog = 12,
    kMGStateResultDialog = 13,
    kMGStatePause = 26,
  };
  // MiniGameExitReason values.
  enum : int32_t { kExitNone = -1, kExitQuit = 3, kExitSkip = 4, kExitResultClosed = 5 };
  static constexpr uint32_t kUpdateMs = 16;
  static constexpr int32_t kCelebrationEvery = 115;
  static constexpr int32_t kResultDialogAt = 250;

  // What tells the games apart in the shared protocol.
  struct Protocol {
    const char* cover;          // the faded picture window
    const char* helpTitle;      // string labels of the help dialog
    const char* helpBody;       // the full body; "_short" appended for the short one
    const char* successLabel;   // the result dialog's text
    bool bigPearl;              // one big pearl on "skip" and on the result's close
    bool stopMusic;             // the stage music stops at Init instead of playing
    bool pause = false;         // "startofpause" and "endofpause" hold and resume play
    bool quitAtOnce = false;    // "quit" ends the stage at once, not after the fade
  };

  ~C_MiniGame() override;

  // "quit", "skip", "startofhelp", "endofhelp", "endoffailsuccess",
  // "togglefullscreen", and in the games with a pause "startofpause" and
  // "endofpause"; any other text is ignored.
  virtual void SendGameMessage(const TString& message);
  // Sets the help dialog's labels: mode 0 the full body, 1 the short one,
  // anything else clears them.
  virtual void SetHelpTexts(int32_t mode);

  bool OnAnimate() override;
  // The frame move: the entities of EachEntity stepped in drawing order,
  // StepGame, the cover's fade. The draw: the same entities shown, DrawGame,
  // the effect root.
  void OnFrameMove() override;
  void Draw() override;

  const Protocol& GetProtocol() const { return mProtocol; }
  const C_SkipCover& GetSkipCover() const { return mSkipCover; }
  // Whether the screen has handed its outcome to the story.
  bool HasReported() const { return mReported; }
  // Whether "quit", "skip" or the result's close has started the way out.
  bool IsLeaving() const { return mLeaving; }
  // The play state a help or pause interrupted; -1 when none is open.
  int32_t GetResumeState() const { return mResumeState; }

 protected:
  explicit C_MiniGame(const Protocol& protocol);

  // The first steps of Init: the engine window's, the stage music (or its
  // stop), 16 ms updates, the default focus of the screen's modal window.
  void InitProtocolStart(const TWindowStyle& style);
  // The last steps: frame buttons disabled, the skip cover, the short help,
  // the cover's fade-in (state 35), tick 0, a repaint.
  void InitProtocolEnd();

  // One update's state action, after the tick count and the skip cover.
  // Games handle their own states and pass the rest on.
  virtual void StepState();
  // Whether the board is in one of its play states (help may open then).
  virtual bool IsPlayState(int32_t state) const { return state == kMGStatePlay; }
  // The state play starts or resumes in once the help has closed.
  virtual int32_t PlayStateAfterHelp() const { return kMGStatePlay; }
  // "endoffailsuccess" with no result dialog open: true when the game took
  // it (colour flood: its failure dialog ended, a new board).
  virtual bool OnFailDialogEnded() { return false; }
  // The result dialog's label; the protocol's unless a game picks by stage.
  virtual const char* SuccessLabel() const { return mProtocol.successLabel; }
  // A finished screen's outcome has been reported (the difference game
  // clears its exit reason here).
  virtual void OnReported() {}
  // Play holds (true) or resumes (false) for a pause; the state has changed.
  virtual void OnPauseChanged(bool /*paused*/) {}
  // The help opens (true) or has closed and play resumes (false).
  virtual void OnHelpChanged(bool /*open*/) {}

  // The win: frame buttons disabled, state 9, tick 0. The game plays its
  // own win effects.
  void EnterWon();
  // State 9's celebration and result dialog: the big effects every 115
  // updates (when asked), the dialog and state 13 at the 250th, with the
  // encyclopedia unlock when asked.
  void StepCelebration(bool effects, bool unlock);
  // Opens the result dialog with the label (state unchanged).
  void OpenResultDialog(const char* label);
  // Starts the way out with the exit reason; false when it had started.
  bool Leave(int32_t exitReason);

  // The board's entities in drawing order (later ones on top), the skip
  // cover among them; the frame move steps them and the draw shows them.
  virtual void EachEntity(const std::function<void(C_Entity&)>& visit) { visit(mSkipCover); }
  // What a game moves after its entities in a frame move (a flight, the
  // pond), and draws after them; nothing by default.
  virtual void StepGame(uint32_t time) { (void)time; }
  virtual void DrawGame(uint32_t time) { (void)time; }
  // The cover's fade step: the end of every frame move.
  void StepProtocolEnd(uint32_t time);
  // The effect root: the end of every Draw.
  void DrawProtocolEnd(uint32_t time);
  // The animation clock's time in milliseconds (0 without a task).
  uint32_t ClockTime();
  // The current stage's tables; null and 0 without one.
  const SceneElement* StageElements(int32_t& count) const;
  const SceneEffect* StageEffects(int32_t& count) const;
  // The window under which the screen's named windows lie.
  TWindow* NamedWindows() const { return GetParent(); }
  // A named window of the screen script, any depth below the parent.
  TWindow* FindNamed(const char* name) const;

  Protocol mProtocol;
  C_SkipCover mSkipCover;
  C_ScriptBindings mBindings;
  bool mLeaving = false;
  bool mReported = false;
  int32_t mResumeState = -1;  // the play state a help or pause interrupted

 private:
  // Hands the exit reason's outcome to the story, once.
  void Report();
};
