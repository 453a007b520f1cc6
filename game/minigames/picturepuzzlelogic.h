#pragma once
// C_MG_PicturePuzzleLogic ("MG_PicturepuzzleWindow"): a jigsaw. The pieces of
// one of four pictures lie scattered around the empty frame, each plain or
// mirrored. The left button drags a piece; an unmirrored piece let go within
// 30 pixels of its snap point comes to rest in its place and takes no more
// input. The right button turns a loose piece's mirroring one step on (none,
// vertical, both, horizontal) and lays it under the cursor, so a piece that
// becomes unmirrored near its snap point is placed at once. The last piece
// placed wins; the game cannot be lost.
#include <cstdint>
#include <vector>

#include "core/base/classidentity.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/minigame.h"
#include "game/shell/entities/buttonentity.h"

class C_MG_PicturePuzzleLogic : public C_MiniGame {
 public:
  // The area a piece's top-left corner stays in while it is dragged; pieces
  // may stick out past the right and bottom screen edges.
  static constexpr int32_t kDragLeft = 40, kDragTop = 65, kDragRight = 760, kDragBottom = 570;
  // A drop counts when the cursor is less than this far from the snap point.
  static constexpr float kSnapDistance = 30;
  static constexpr Protocol kProtocol = {"fadebg", kPicturePuzzleHelpTitleLabel, kPicturePuzzleHelpBodyLabel,
                                         kPicturePuzzleSuccessLabels[3], false, false};

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_MG_PicturePuzzleLogic, TWindow, &C_MG_PicturePuzzleLogic::Create)
  C_MG_PicturePuzzleLogic();

  void Init(const TWindowStyle& style) override;
  bool OnMouseDown(TPoint point) override;
  // The right button's release (code 0) turns the piece under the cursor.
  bool OnMouseButton(TPoint point, int code) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;

  // A start mirroring from the platform's random numbers, each of the four
  // with a chance of one in four: FlipModeFromRandom of the next number.
  static int32_t RandomFlipMode();
  // By the number modulo 1000: below 250 horizontal (3), below 500 vertical
  // (1), below 750 both (2), else none (0).
  static int32_t FlipModeFromRandom(uint32_t value);
  // The mirroring after one right-click: 0 -> 1 -> 2 -> 3 -> 0.
  static int32_t NextFlipMode(int32_t mode) { return mode >= 3 || mode < 0 ? 0 : mode + 1; }
  // Squared distance below 900.
  static bool IsNearTarget(const TVec2& snapPoint, TPoint cursor);
  bool IsValidPiece(int32_t index) const { return index >= 0 && index < GetPieceCount(); }
  // Every piece lies in its place (true for a board without pieces).
  bool AllPiecesPlaced() const;
  // The piece centred under the cursor, its top-left corner kept within the
  // drag area.
  TVec2 GetFollowPosition(const C_ButtonEntity& piece, TPoint cursor) const;
  // Where a drop leaves the piece: centred on its snap point when the drop
  // places it, else the follow position.
  TVec2 GetDropPosition(const C_ButtonEntity& piece, TPoint cursor) const;
  // Lays the piece down at the cursor: placed when unmirrored and near its
  // snap point. The last one placed wins; otherwise the masks are painted anew.
  void DropPiece(int32_t index, TPoint cursor);

  // What the tests, the bot and the bench read.
  int32_t GetPieceCount() const { return static_cast<int32_t>(mPieces.size()); }
  const C_ButtonEntity& GetPiece(int32_t index) const { return mPieces[static_cast<size_t>(index)]; }
  const std::vector<C_ButtonEntity>& GetPieces() const { return mPieces; }
  // The piece being dragged, -1 for none.
  int32_t GetHeldPiece() const;
  // For the tests: a piece's mirroring as if it had started so.
  void SetPieceFlipMode(int32_t index, int32_t mode);

 protected:
  void EachEntity(const std::function<void(C_Entity&)>& visit) override;
  // By the stage's name: one text per picture.
  const char* SuccessLabel() const override;

 private:
  void BuildFromElements();
  void PaintPieceMasks();

  std::vector<C_ButtonEntity> mPieces;
};
