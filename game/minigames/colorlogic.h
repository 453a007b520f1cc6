#pragma once
// C_MG_ColorLogic: the colour flood mini-game ("MG_ColorWindow"). The flooded
// region starts as the pond's centre cell; each move the player picks one of
// six colours with its button, the button's picture flies into the pond, a
// ripple spreads and the region takes the colour, absorbing every connected
// cell of it. Covering all 121 cells within 15 moves wins; the fifteenth
// move without it loses, and the failure dialog's close deals a new pond.
//
// A move: play (5) -> the picture flies (11) -> ripple and flood (10) ->
// play, won (9) or lost (8) -> failure dialog (12) -> new pond, help (1).
// A pick made while a move runs waits, pressed, and is played as the move
// ends; a later pick takes its place.
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/colorboard.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/bezierpath.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

class C_MG_ColorLogic : public C_MiniGame {
 public:
  enum : int32_t { kMGStateLost = 8, kMGStateFlood = 10, kMGStateFlight = 11 };
  static constexpr int32_t kMoves = 15;
  static constexpr int32_t kFailDialogEvery = 20;
  static constexpr float kFlightSpeed = 0.03f;
  static constexpr TPoint kFlightEnd = TPoint(260, 300);
  static constexpr TPoint kFlightControl = TPoint(310, 200);
  static constexpr int32_t kFlightLift = 100;  // the first control point lies this far up-left
  static constexpr TPoint kSplashPoint = TPoint(277, 303);
  static constexpr float kWaterScale = 2.0f;
  static constexpr float kWaterTurn = 0.0015f;
  static constexpr float kRippleAlpha = 0.6f;
  static constexpr float kRippleFade = -0.018f;
  static constexpr float kRippleGrowth = 0.1f;
  static constexpr float kRippleEnd = 4.5f;
  static constexpr float kWinPictureFade = 0.008f;
  static constexpr Protocol kProtocol = {"fadebg", kColorHelpTitleLabel, kColorHelpBodyLabel, kColorSuccessLabel,
                                         false, false};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_ColorLogic, TWindow, &C_MG_ColorLogic::Create)

  C_MG_ColorLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // The script's OnButton: nothing to do.
  void OnButton(int32_t) {}

  // The buttons, decorations, water, ripple and win picture from the stage's rows.
  void BuildFromElements();
  // A new random pond, 15 moves, the short help next (state 1).
  void NewBoard();
  void SeedBoard();
  // The cell entity of (column, row) in the colour's picture: appended, or
  // put in place of the cell with the same id.
  void SetCell(int32_t colour, int32_t column, int32_t row, bool append);
  // The grid colour, -1 outside the grid.
  int32_t GetCellColor(int32_t column, int32_t row) const { return mBoard.GetColour(column, row); }
  void UpdateStepCounter();
  // The picked button's picture starts flying into the pond.
  void StartFlight(int32_t button);
  // The region takes the colour (1-6); the pond is solved when it covers every cell.
  void FloodWithColor(int32_t colour);
  void PlaySplash(int32_t colour);

  // Read access for tests, bots and benchmarks.
  const C_ColorBoard& GetBoard() const { return mBoard; }
  const std::vector<C_PictureEntity>& GetCells() const { return mCells; }
  const std::vector<C_ButtonEntity>& GetButtons() const { return mButtons; }
  const std::vector<C_PictureEntity>& GetDecorations() const { return mDecorations; }
  const C_PictureStaticEntity& GetWater() const { return mWater; }
  const C_PictureStaticEntity& GetRipple() const { return mRipple; }
  const C_PictureEntity& GetWinPicture() const { return mWinPicture; }
  int32_t GetStepsLeft() const { return mStepsLeft; }
  bool IsSolved() const { return mSolved; }
  int32_t GetCellCount() const { return mCellCount; }
  int32_t GetFlightButton() const { return mFlightButton; }
  int32_t GetFlightColor() const { return mFlightColor; }
  // The button picked while a move runs, or -1.
  int32_t GetWaitingPick() const { return mWaitingPick; }

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepGame(uint32_t time) override;
  void DrawGame(uint32_t time) override;
  void StepState() override;
  bool OnFailDialogEnded() override;

 private:
  // The button under the point, or -1.
  int32_t ButtonAt(TPoint point) const;
  // Every button normal, but the waiting pick pressed.
  void ResetButtonStates();
  bool IsMoveRunning() const { return mState == kMGStateFlight || mState == kMGStateFlood; }
  // A pick now would wait for the running move: not after the last move or
  // one that covers the pond, which leave nothing to play it on.
  bool PickWouldWait() const { return IsMoveRunning() && !mSolved && mStepsLeft >= 1 && !IsLeaving(); }
  // The pick becomes a move: its picture flies, it costs a move.
  void StartMove(int32_t button);
  // One sixtieth of a second of the pond at the time: the flying picture in
  // state 11, the water, the ripple in state 10, the win picture.
  void StepPond(uint32_t time);
  // The flying picture, each step of state 11.
  void StepFlight(uint32_t time);
  // The water turns; in state 10 the ripple spreads and ends the move.
  void UpdatePond(uint32_t time);
  void EndMove();

  C_ColorBoard mBoard;
  std::vector<C_PictureEntity> mCells;
  std::vector<int32_t> mCellIndex =  // by cell id, into mCells; -1 for none
      std::vector<int32_t>(C_ColorBoard::kColumns * C_ColorBoard::kRows, -1);
  std::vector<C_ButtonEntity> mButtons;
  std::vector<C_PictureEntity> mDecorations;
  C_PictureStaticEntity mWater;
  C_PictureStaticEntity mRipple;
  C_PictureEntity mWinPicture;
  C_BezierPath mFlight;
  uint32_t mLastPondTime = 0;  // 0: the pond has not moved yet
  uint32_t mPondCarry = 0;     // sixtieths of a millisecond towards the next step
  int32_t mFlightButton = 0;
  int32_t mFlightColor = 0;
  int32_t mWaitingPick = -1;
  int32_t mStepsLeft = kMoves;
  bool mSolved = false;
  int32_t mCellCount = 0;
};
