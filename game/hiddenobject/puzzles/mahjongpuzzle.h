#pragma once
// C_MCG_MahjongLogic ("MCG_MahjongWindow"): the mahjong board a scene opens
// as its puzzles 6, 7 and 8, one layout each (any other number plays 8's).
// The player takes free tiles in pairs of one picture; a removal that leaves
// no free pair shows a notice and deals the whole board again. Every deal is
// shuffled until a free pair lies open. The board is solved once the last
// pair has faded; the skip's result counts as solved too.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/hiddenobject/puzzles/mahjongboard.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/shell/entities/pictureentity.h"

class TRandom;

class C_MCG_MahjongLogic : public C_PuzzleFrame {
 public:
  static constexpr int32_t kCloseDelay = 230;
  static constexpr float kFadeSpeed = -0.05f;
  // The highlight pictures lie this far up and left of their tile.
  static constexpr float kHighlightInset = 6;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_MahjongLogic, TWindow, &C_MCG_MahjongLogic::Create)

  C_MCG_MahjongLogic();

  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // The layout of the stored scene-puzzle number, every tile in place.
  void BuildBoard();
  // Shuffles the board until a free pair lies open (bounded) and hides the highlights.
  void Shuffle();
  // Hover or click at a point of the board; true when a click took a pair.
  bool PickTile(const TPoint& point, bool click);
  bool HasFreePair() const { return mBoard.HasFreePair(); }
  // The tile with tag 1 (shown, not fading); -1 for none.
  int32_t GetSelectedTile() const;

  bool IsSolved() const { return mSolved; }
  const C_MahjongBoard& GetBoard() const { return mBoard; }
  const std::vector<C_PictureEntity>& GetTiles() const { return mTiles; }
  const C_PictureEntity& GetHoverPicture() const { return mHover; }
  const C_PictureEntity& GetSelectPicture() const { return mSelect; }
  // The random source of the deals: the platform's, so a test can seed it.
  static TRandom& DealRandom();

 protected:
  void StepState() override;
  void Win() override;

 private:
  // The tiles the board shows, layer by layer and cell by cell: each cell's
  // own, or a removed one still fading (fading true).
  void EachTile(const std::function<void(C_PictureEntity&, bool fading)>& visit);
  void SetBackground();
  void PlaceTiles();
  bool AllTilesHidden() const;
  void ShowNoPairNotice();

  bool mSolved = false;
  C_MahjongBoard mBoard;
  std::vector<C_PictureEntity> mTiles;
  C_PictureEntity mHover;
  C_PictureEntity mSelect;
};
