#pragma once
// C_MG_ShuffleLogic ("MG_ShuffleWindow"): a picture cut into 24 square tiles
// lies on a 6 x 4 grid with every tile out of its place. The player clicks
// one tile, then another, and the two change places; a tile that arrives in
// its home cell locks there. All 24 locked wins; the game cannot be lost.
// "quit" ends the stage at once, without waiting for the fade.
//
// The tiles are kept by the cell they occupy and are dealt anew at every
// Init; cells are found arithmetically (no click plane).
#include <array>
#include <cstdint>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/minigames/shuffleboard.h"
#include "game/shell/entities/pictureentity.h"

class C_MG_ShuffleLogic : public C_MiniGame {
 public:
  static constexpr int32_t kTileCount = C_ShuffleBoard::kCellCount;
  static constexpr Protocol kProtocol = {"fadebg", kShuffleHelpTitleLabel, kShuffleHelpBodyLabel,
                                         kShuffleSuccessLabel, false, false, false, true};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_ShuffleLogic, TWindow, &C_MG_ShuffleLogic::Create)

  C_MG_ShuffleLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  static int32_t CellFromPoint(TPoint point) { return C_ShuffleBoard::CellFromPoint(point); }
  static TVec2 GetCellPosition(int32_t cell) { return C_ShuffleBoard::CellPosition(cell); }
  // All 24 tiles are locked.
  bool AllTilesLocked() const;
  // The tile in the cell lies in its home cell; false outside 0-23.
  bool IsTileHome(int32_t cell) const;
  // Hidden when show is false or the cell is outside 0-23, else over the cell.
  void ShowHoverMarker(bool show, int32_t cell);
  // Hidden when show is false or no cell is chosen, else over the chosen cell.
  void ShowSelectionMarker(bool show);
  // The tile of the cell and the chosen one change places; those that land
  // home lock. Drops the choice; the last lock wins.
  void SwapWithSelected(int32_t cell);
  // The tiles from the stage's rows, dealt so that none starts home, and the markers.
  void BuildFromElements();

  // Read access for the tests, the bot and the bench.
  const C_PictureEntity& GetTile(int32_t cell) const { return mTiles[static_cast<size_t>(cell)]; }
  // The cell of the first tile chosen, -1 for none.
  int32_t GetSelectedCell() const { return mSelectedCell; }
  const C_PictureEntity& GetSelectionMarker() const { return mSelectionMarker; }
  const C_PictureEntity& GetHoverMarker() const { return mHoverMarker; }
  // Whether the tile in the cell wears its not-yet-home overlay.
  bool IsOverlayShown(int32_t cell) const { return mOverlayShown[static_cast<size_t>(cell)]; }

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;

 private:
  void SetOverlay(int32_t cell, bool shown);
  // Locks the tile in the cell when it is home; true when it locked.
  bool LockIfHome(int32_t cell);

  int32_t mSelectedCell = -1;
  C_PictureEntity mSelectionMarker;
  C_PictureEntity mHoverMarker;
  // Indexed by the cell each tile lies in, with the overlay flags beside.
  std::array<C_PictureEntity, kTileCount> mTiles;
  std::array<bool, kTileCount> mOverlayShown{};
};
