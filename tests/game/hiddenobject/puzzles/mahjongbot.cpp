/*
 * Chooses and makes the next click on a mahjong screen, reading the board afresh on each call and
 * keeping nothing between calls. MahjongBotStep clears a dialog out of the way first, then looks
 * through the free pairs for one that leaves another open. The screen itself holds a half-taken
 * pair as its selected tile, so a pair takes two calls: one selects a tile, the next finds that
 * selection and clicks its partner.
 */
#include "mahjongbot.h"

#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"

namespace {

bool IsFree(const C_MahjongBoard& board, int32_t tile) {
  if (!board.IsOnBoard(tile)) return false;
  const MahjongTile& t = board.GetTile(tile);
  // Cells are numbered along the rows: with nine columns, cell 40 is column 4, row 4.
  return board.IsTileFree(t.layer, t.cell % MahjongLayer::kColumns, t.cell / MahjongLayer::kColumns);
}

// Whether taking the pair leaves the board cleared or with a free pair.
bool KeepsAPair(const C_MahjongBoard& board, const std::pair<int32_t, int32_t>& pair) {
  // Tried on a copy, so the screen's own board keeps both tiles.
  C_MahjongBoard after = board;
  after.Remove(pair.first);
  after.Remove(pair.second);
  return after.HasFreePair();
}

// The middle of a window's screen rectangle.
TPoint Middle(const TWindow& window) {
  const TRect r = window.GetScreenRect();
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

TPoint MahjongTileMiddle(const C_MahjongBoard& board, int32_t tile) {
  const TPoint at = board.GetTilePosition(tile);
  return TPoint(at.x + C_MahjongBoard::kTileWidth / 2, at.y + C_MahjongBoard::kTileHeight / 2);
}

std::vector<std::pair<int32_t, int32_t>> MahjongFreePairs(const C_MahjongBoard& board) {
  std::vector<int32_t> free;
  for (int32_t tile = 0; tile < board.GetTileCount(); ++tile)
    if (IsFree(board, tile)) free.push_back(tile);
  std::vector<std::pair<int32_t, int32_t>> pairs;
  // Each pair comes once, earlier tile first: free tiles 3, 8 and 20 of one kind give (3, 8), (3,
  // 20) and (8, 20).
  for (size_t a = 0; a < free.size(); ++a)
    for (size_t b = a + 1; b < free.size(); ++b)
      if (board.GetTile(free[a]).kind == board.GetTile(free[b]).kind) pairs.emplace_back(free[a], free[b]);
  return pairs;
}

bool MahjongBotStep(C_MCG_MahjongLogic& screen, const PuzzlePointer& pointer) {
  if (screen.IsClosing()) return false;
  // A dialog above the board (the help, the notice of a redeal): its button.
  TWindowManager* manager = TWindowManager::Instance();
  TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
  // The board has a modal parent of its own, so only another window on top counts as a dialog.
  if (top && top != screen.FindModalParent()) {
    for (const char* name : {"ok", "close"})
      if (TWindow* button = top->FindChild(name, -1)) {
        pointer.move(Middle(*button));
        pointer.Click(Middle(*button));
        return true;
      }
    return false;
  }
  if (!screen.IsPlaying()) return false;
  const C_MahjongBoard& board = screen.GetBoard();
  const std::vector<std::pair<int32_t, int32_t>> pairs = MahjongFreePairs(board);
  const int32_t selected = screen.GetSelectedTile();
  int32_t target = -1;
  int32_t fallback = -1;
  for (const auto& pair : pairs) {
    // With tile 12 selected, only pairs holding 12 count, and of (5, 12) the next click is 5.
    if (selected >= 0 && pair.first != selected && pair.second != selected) continue;
    const int32_t next = selected < 0 ? pair.first : (pair.first == selected ? pair.second : pair.first);
    if (fallback < 0) fallback = next;
    if (KeepsAPair(board, pair)) {
      target = next;
      break;
    }
  }
  // When each candidate fails the look-ahead, the first one is taken anyway.
  if (target < 0) target = fallback;
  // A selection without a partner: let it go.
  if (target < 0 && selected >= 0) target = selected;
  if (target < 0) return false;
  const TPoint at = MahjongTileMiddle(board, target);
  pointer.move(at);
  pointer.Click(at);
  return true;
}
