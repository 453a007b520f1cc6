#pragma once
// The inlay puzzles: a board with empty recesses and loose pieces around it.
// A piece is carried on a 40-pixel grid and stays where it is dropped only
// when its whole shape lies on still-empty recess; any other drop sends it
// back to its start. There is no table of right places: the drop test and
// the win are read off the click plane, where the board's mask (the
// recesses) is painted as 1 and every piece over it with its own value, so
// the board is full when no 1 is left.
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/pictureentity.h"

class C_MCG_InlayLogic : public C_PuzzleFrame {
 public:
  // Where pieces may be placed (left, top, right, bottom) and the grid.
  static constexpr int32_t kDropLeft = 100, kDropTop = 120, kDropRight = 700, kDropBottom = 450;
  static constexpr int32_t kGrid = 40;
  static constexpr const char* kFitSound = "050";
  static constexpr const char* kRejectSound = "027";

  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // True when no click-plane pixel holds 1: every recess is covered.
  bool IsBoardCovered() const;
  bool IsValidPiece(int32_t index) const;
  // Clears the click plane (keeping the loaded masks) and paints the
  // pictures, then the pieces, each with its list index + 1; with load the
  // masks are read first.
  void RefreshClickPlane(bool load);
  // Where piece index lies for the pointer: held at the point where it was
  // taken (a piece not held, at its centre), then snapped as SnapPlace does.
  TVec2 SnapPiecePosition(int32_t index, const TPoint& point) const;
  // A top-left corner of piece index moved to the nearest grid point, then
  // kept inside the drop area (left and top first, so a piece wider than the
  // area ends at right - width).
  TVec2 SnapPlace(int32_t index, const TVec2& topLeft) const;
  // Where the pointer holds piece index, from its top-left corner.
  TVec2 GrabOffset(int32_t index) const;
  // Both lists anew from the screen's element table; nothing without one.
  void BuildPieces();

  int32_t GetTableNumber() const { return mTableNumber; }
  // Index 0 is the board (disabled), then the pieces.
  const std::vector<C_MCGButtonEntity>& GetPieces() const { return mPieces; }
  const std::vector<C_PictureEntity>& GetPictures() const { return mPictures; }
  // The held piece's index, or -1.
  int32_t SelectedPiece() const;

 protected:
  C_MCG_InlayLogic(int32_t tableNumber, int32_t closeDelay, bool helpFirst, const char* name);

 private:
  int32_t mTableNumber;
  const char* mName;
  std::vector<C_MCGButtonEntity> mPieces;
  std::vector<C_PictureEntity> mPictures;
  TVec2 mGrab;  // the held piece's offset from its top-left corner to the pointer
};

// The first forge's inlay: table 4, the help opens first.
class C_MCG_InlayHALogic : public C_MCG_InlayLogic {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_InlayHALogic, TWindow, &C_MCG_InlayHALogic::Create)
  C_MCG_InlayHALogic();
};

// The palace garden's inlay: table 5, closes 250 ticks after the win.
class C_MCG_InlayPGLogic : public C_MCG_InlayLogic {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_InlayPGLogic, TWindow, &C_MCG_InlayPGLogic::Create)
  C_MCG_InlayPGLogic();
};

// The palace hall's inlay: table 6.
class C_MCG_InlayPHLogic : public C_MCG_InlayLogic {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MCG_InlayPHLogic, TWindow, &C_MCG_InlayPHLogic::Create)
  C_MCG_InlayPHLogic();
};
