#pragma once
// C_MG_PathfinderLogic ("MG_PathfinderWindow"): six pearls wait above a board
// of path tiles. A click turns a tile a quarter; after every turn the ways
// from the top edge are traced, and a pearl whose column now has a way out
// through the bottom edge rolls along it tile by tile (state 15), then on a
// curve to its place below the board (state 16). When every pearl is home
// the tiles fade and the game is won. It cannot be lost.
//
// Help and pause freeze the pearls and resume the state they interrupted,
// so a rolling pearl goes on from where it stood. The tiles are members of
// the screen, rebuilt from the layout at every Init.
#include <array>
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/minigames/pathfinderboard.h"
#include "game/shell/entities/bezierpath.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

class C_MG_PathfinderLogic : public C_MiniGame {
 public:
  enum : int32_t { kStateRolling = 15, kStateArriving = 16 };
  // Pearls roll this many pixels a draw; the last curve moves this share of
  // itself every 20 ms; the tiles fade by this much a draw after the win.
  static constexpr float kRollSpeed = 2;
  static constexpr float kFinalRollSpeed = 0.02f;
  static constexpr float kTileFadeSpeed = -0.04f;

  static constexpr Protocol kProtocol = {"fadebg", kPathfinderHelpTitleLabel, kPathfinderHelpBodyLabel,
                                         kPathfinderSuccessLabel, true, false, true};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_PathfinderLogic, TWindow, &C_MG_PathfinderLogic::Create)

  C_MG_PathfinderLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // Read access for the tests, the bot and the bench.
  const C_PathfinderBoard& GetBoard() const { return mBoard; }
  const C_MCGButtonEntity& GetTile(int32_t row, int32_t column) const {
    return mTiles[static_cast<size_t>(row * kPathfinderColumns + column)];
  }
  const std::vector<C_PictureStaticEntity>& GetPearls() const { return mPearls; }
  // The pearl waiting over the column (its tag), or null.
  const C_PictureStaticEntity* PearlOfColumn(int32_t column) const;
  // Every pearl has arrived (and is disabled).
  bool AreAllPearlsHome() const;

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  void StepState() override;
  bool IsPlayState(int32_t state) const override {
    return state == kMGStatePlay || state == kStateRolling || state == kStateArriving;
  }
  void OnPauseChanged(bool paused) override { FreezePearls(paused); }
  void OnHelpChanged(bool open) override { FreezePearls(open); }

 private:
  void BuildPearls();
  void BuildTiles();
  void RaiseBoardMask();
  // The tile's picture and rotation follow its type.
  void ShowTileType(int32_t row, int32_t column);
  void RotateTile(int32_t row, int32_t column);
  void RecomputePaths();
  C_PictureStaticEntity* FindPearl(int32_t column);
  // One update of the rolling pearl; false once it has left the last tile.
  bool AdvanceRolling();
  void StartFinalRoll();
  // One step of the curve to the pearl's place; false once it is home.
  bool StepFinalRoll();
  void FreezePearls(bool frozen);
  void FadeOutTiles();

  C_PathfinderBoard mBoard;
  std::array<C_MCGButtonEntity, kPathfinderCells> mTiles;
  std::vector<C_PictureStaticEntity> mPearls;
  C_BezierPath mRollPath;
};
