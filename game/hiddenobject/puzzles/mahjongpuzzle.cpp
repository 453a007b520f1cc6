/*
 * Runs the mahjong screen on top of C_MahjongBoard, which holds the rules, while this class holds
 * one picture per tile under the same index. Init builds and shuffles the board; mouse moves and
 * clicks then change only picture tags, until a matching pair is removed from the board and its
 * pictures start to fade. OnFrameMove steps the fades and places the two highlight frames by those
 * tags. The state decides the rest: play ends in a win once every picture is hidden, and a board
 * without a free pair leads to a notice and a new deal.
 */
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"

#include "core/base/log.h"
#include "core/base/random.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/widgets/image.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"

namespace {

// The notice needs no answer: closing it sends nothing, and play goes on
// with the new deal.
constexpr const char* kNoPairNotice = "DisplayDialog{ 'scripts/ok.lua', body = ..., title = '' }";

}  // namespace

TWindow* C_MCG_MahjongLogic::Create() { return new C_MCG_MahjongLogic; }

C_MCG_MahjongLogic::C_MCG_MahjongLogic() : C_PuzzleFrame(Family::kMahjong, kCloseDelay, true) {}

TRandom& C_MCG_MahjongLogic::DealRandom() {
  if (TPlatform* platform = TPlatform::GetInstance()) return platform->GetRandom();
  // Static, so the returned reference stays valid and the generator's state carries over from one
  // deal to the next.
  static TRandom fallback;
  return fallback;
}

void C_MCG_MahjongLogic::Init(const TWindowStyle& style) {
  InitFrameStart(style, false);
  SetBackground();
  BuildBoard();
  Shuffle();
  for (C_PictureEntity* highlight : {&mHover, &mSelect}) {
    highlight->SetPicturePath(TString(highlight == &mHover ? kMahjongHoverPicture : kMahjongSelectPicture));
    highlight->SetId(0).SetTag(-1).SetHidden(true);
  }
  InitFrameEnd(kMahjongHelpTitleLabel, kMahjongHelpBodyLabel);
}

void C_MCG_MahjongLogic::SetBackground() {
  TWindow* parent = ButtonParent();
  TWindow* window = parent ? parent->FindChild(kMahjongBackgroundWindow, -1) : nullptr;
  // The class is checked first because the static_cast below checks nothing itself.
  if (!window || !window->IsKindOf(TImage::ClassId())) {
    WriteLog("Warning: the mahjong screen has no picture window \"%s\"", kMahjongBackgroundWindow);
    return;
  }
  const C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t number = progress ? progress->GetScenePuzzleIndex() : -1;
  static_cast<TImage*>(window)->SetTexture(TTexture::Get(TString(MahjongBackground(number))), 1.0f);
}

void C_MCG_MahjongLogic::BuildBoard() {
  const C_PlayerProgress* progress = GetPlayerProgress();
  // Without progress the number is -1, for which FindLayout falls back to layout 8.
  const int32_t number = progress ? progress->GetScenePuzzleIndex() : -1;
  const MahjongLayoutLayer* layer0 = nullptr;
  const MahjongLayoutLayer* layer1 = nullptr;
  // Cleared before the lookup, so a missing layout leaves no pictures; StepState tests for that
  // and does not take the empty list for a win.
  mTiles.clear();
  if (!C_MahjongBoard::FindLayout(number, layer0, layer1)) {
    WriteLog("Warning: the mahjong layout of puzzle %d is missing", number);
    return;
  }
  mBoard.Build(*layer0, *layer1);
  mTiles.resize(static_cast<size_t>(mBoard.GetTileCount()));
  for (int32_t i = 0; i < mBoard.GetTileCount(); ++i) {
    C_PictureEntity& tile = mTiles[static_cast<size_t>(i)];
    const int32_t kind = mBoard.GetTile(i).kind;
    tile.SetPicturePath(TString(MahjongTilePicture(kind)));
    // The id holds the kind, which PickTile compares for a match. The tag holds the pointer state:
    // -1 for none, 0 under the pointer, 1 selected.
    tile.SetId(kind).SetTag(-1).SetHidden(false);
  }
  PlaceTiles();
}

void C_MCG_MahjongLogic::Shuffle() {
  // Both frames still lie where tiles were before the shuffle, so they are hidden until
  // OnFrameMove places them again.
  mHover.SetHidden(true);
  mSelect.SetHidden(true);
  mBoard.ShuffleToFreePair(DealRandom());
  PlaceTiles();
}

void C_MCG_MahjongLogic::PlaceTiles() {
  for (int32_t i = 0; i < mBoard.GetTileCount(); ++i) {
    const MahjongTile& place = mBoard.GetTile(i);
    const TPoint at = mBoard.GetTilePosition(i);
    // Picture i stays with board tile i, as a shuffle changes a tile's place and not its number.
    // The end position carries layer and cell as plain numbers: layer 1, cell 11 is stored as (1,
    // 11), which is no screen point.
    mTiles[static_cast<size_t>(i)]
        .SetPosition(TVec2(static_cast<float>(at.x), static_cast<float>(at.y)))
        .SetEndPosition(TVec2(static_cast<float>(place.layer), static_cast<float>(place.cell)));
  }
}

int32_t C_MCG_MahjongLogic::GetSelectedTile() const {
  for (size_t i = 0; i < mTiles.size(); ++i) {
    const C_PictureEntity& tile = mTiles[i];
    // A nonzero alpha speed marks a tile that was taken and is fading, which can no longer be the
    // selected one.
    if (!tile.IsHidden() && tile.GetAlphaSpeed() == 0 && tile.GetTag() == 1) return static_cast<int32_t>(i);
  }
  return -1;
}

// Serves both hovering and clicking, and returns true only when a click took a pair. The board
// chooses the cell; the picture's tag, id and alpha speed decide what happens to it.
bool C_MCG_MahjongLogic::PickTile(const TPoint& point, bool click) {
  int32_t layer = 0, cell = 0;
  if (!mBoard.PickCell(point, layer, cell)) return false;
  const int32_t index = mBoard.GetLayer(layer).tileIndex[cell];
  if (index < 0 || index >= static_cast<int32_t>(mTiles.size())) return false;
  C_PictureEntity& tile = mTiles[static_cast<size_t>(index)];
  if (tile.IsHidden() || tile.GetAlphaSpeed() != 0) return false;
  if (!click) {
    // Only an unmarked tile gets the hover tag; a selected one keeps its 1 when the pointer passes
    // over it.
    if (tile.GetTag() == -1) tile.SetTag(0);
    return false;
  }
  const int32_t selected = GetSelectedTile();
  if (selected == index) {
    // A second click puts the tile down again; it gets 0 and not -1 because the pointer is still
    // on it.
    tile.SetTag(0);
    return false;
  }
  if (selected < 0) {
    tile.SetTag(1);
    PlaySound(TString("040"), false);
    return false;
  }
  C_PictureEntity& other = mTiles[static_cast<size_t>(selected)];
  if (other.GetId() != tile.GetId()) {
    // On a mismatch the first tile is let go, and the clicked one is only hovered, not selected:
    // it takes another click to select it.
    other.SetTag(-1);
    tile.SetTag(0);
    return false;
  }
  PlaySound(TString("037"), false);
  for (C_PictureEntity* taken : {&other, &tile}) {
    // From here the alpha speed keeps both pictures out of picking and selection, though they stay
    // visible until the fade ends.
    taken->SetTag(-1).SetAlphaSpeed(kFadeSpeed);
    PlayEffectAt(TString(kMahjongDustEffect), taken->GetPosition());
  }
  // Both leave the board at once, without waiting for the fade, so the caller's HasFreePair
  // already judges the board without them.
  mBoard.Remove(selected);
  mBoard.Remove(index);
  return true;
}

bool C_MCG_MahjongLogic::OnMouseDown(TPoint point) { return AnswerCoveredSkip(point); }

bool C_MCG_MahjongLogic::OnMouseMove(TPoint point) {
  // Old hover marks are dropped in every state, so none stays behind when the pointer leaves the
  // board or play stops.
  for (C_PictureEntity& tile : mTiles)
    if (tile.GetTag() == 0) tile.SetTag(-1);
  if (mState == kStatePlay && C_MahjongBoard::kPointerRect.Contains(point)) PickTile(point, false);
  return false;
}

bool C_MCG_MahjongLogic::OnMouseUp(TPoint point) {
  // Only the state changes here; StepState shows the notice and deals again. After the last pair
  // HasFreePair is true, so play goes on until the win.
  if (mState == kStatePlay && C_MahjongBoard::kPointerRect.Contains(point))
    if (PickTile(point, true) && !mBoard.HasFreePair()) mState = kStateNoPair;
  return false;
}

bool C_MCG_MahjongLogic::AllTilesHidden() const {
  for (const C_PictureEntity& tile : mTiles)
    if (!tile.IsHidden()) return false;
  return true;
}

void C_MCG_MahjongLogic::ShowNoPairNotice() {
  RunScriptCode(kNoPairNotice, "mahjong notice", {TString(kMahjongFailLabel)});
}

void C_MCG_MahjongLogic::StepState() {
  switch (mState) {
    case kStatePlay:
      // The win waits for the pictures and not for the board, so the last pair finishes fading
      // first.
      if (!mTiles.empty() && AllTilesHidden()) Win();
      break;
    case kStateNoPair:
      ShowNoPairNotice();
      // Rebuilt from the layout before the shuffle, so the tiles already taken come back and the
      // new deal is a full one.
      BuildBoard();
      Shuffle();
      mState = kStatePlay;
      mTickCount = 0;
      break;
    default:
      C_PuzzleFrame::StepState();
      break;
  }
}

void C_MCG_MahjongLogic::Win() {
  mSolved = true;
  C_PuzzleFrame::Win();
}

// Visits the layers from the bottom up, so drawing in this order puts upper tiles over lower ones.
// Each cell yields at most one picture: the tile lying in it, or else the one last taken from it
// while that still fades, with the flag set to true.
void C_MCG_MahjongLogic::EachTile(const std::function<void(C_PictureEntity&, bool)>& visit) {
  for (int32_t l = 0; l < C_MahjongBoard::kLayers; ++l) {
    const MahjongLayer& layer = mBoard.GetLayer(l);
    if (layer.empty) continue;
    for (int32_t cell = 0; cell < MahjongLayer::kCells; ++cell) {
      const int32_t index = layer.tileIndex[cell];
      if (index >= 0 && index < static_cast<int32_t>(mTiles.size())) {
        visit(mTiles[static_cast<size_t>(index)], false);
        continue;
      }
      const int32_t removed = layer.removedIndex[cell];
      if (removed < 0 || removed >= static_cast<int32_t>(mTiles.size())) continue;
      C_PictureEntity& fading = mTiles[static_cast<size_t>(removed)];
      if (!fading.IsHidden() && fading.GetAlphaSpeed() != 0) visit(fading, true);
    }
  }
}

void C_MCG_MahjongLogic::OnFrameMove() {
  const uint32_t time = ClockTime();
  // Both frames start hidden on each pass and are shown again only if a tile with the matching tag
  // turns up below.
  mHover.SetHidden(true);
  mSelect.SetHidden(true);
  const TVec2 inset(kHighlightInset, kHighlightInset);
  EachTile([&](C_PictureEntity& tile, bool fading) {
    tile.Step(time);
    if (fading) {
      // Hiding the picture ends its visits by EachTile and lets AllTilesHidden become true.
      if (tile.GetAlpha() <= 0) tile.SetHidden(true);
    } else if (tile.GetTag() == 0) {
      mHover.SetPosition(tile.GetPosition() - inset).SetHidden(false);
    } else if (tile.GetTag() == 1) {
      // Centred on the tile like the hover frame: both are a tile and a margin.
      mSelect.SetPosition(tile.GetPosition() - inset).SetHidden(false);
      mSelect.Step(time);
    }
  });
  mHover.Step(time);
  StepFrameEnd(time);
}

void C_MCG_MahjongLogic::Draw() {
  TDraw2dScope scope;
  const uint32_t time = ClockTime();
  EachTile([&](C_PictureEntity& tile, bool fading) {
    // The selection frame is drawn right after its own tile, so tiles visited later, including
    // those of upper layers, lie over it.
    tile.Draw(time);
    if (!fading && tile.GetTag() == 1) mSelect.Draw(time);
  });
  // Drawn after every tile, so no tile covers the hover frame.
  mHover.Draw(time);
  DrawFrameEnd(time);
}
