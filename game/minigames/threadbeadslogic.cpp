/*
 * Runs a bead-chaining game as a state machine over two records of the same beads: mBeads holds
 * the moving sprites, mBoard the id and kind recorded for each cell. In play the mouse handlers
 * build a chain; its release removes beads, credits mKindCounts and switches to settling. Settle
 * drops the columns row by row until none has a gap, then chooses between the win, play and a new
 * deal. Between steps beads are known by id, because adding to or erasing from mBeads can move
 * them in memory.
 */
#include "game/minigames/threadbeadslogic.h"

#include <algorithm>

#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "game/content/records.h"

namespace {

TString Graphics(const char* picture) { return TString(GraphicsPicture(picture).c_str()); }

// Guards the use of a kind as an array index, so a negative kind must fail too.
bool IsBeadKind(int32_t kind) { return kind >= 0 && kind < kThreadbeadsKinds; }

}  // namespace

TWindow* C_MG_ThreadbeadsLogic::Create() { return new C_MG_ThreadbeadsLogic; }

C_MG_ThreadbeadsLogic::C_MG_ThreadbeadsLogic() : C_MiniGame(kProtocol) {}

void C_MG_ThreadbeadsLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  mNextBeadId = 0;
  BuildFromElements();
  NewBoard();
  InitProtocolEnd();
}

C_PictureEntity C_MG_ThreadbeadsLogic::MakePicture(const SceneElement& row) const {
  C_PictureEntity picture;
  picture.SetPosition(TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
  // The table holds speeds in hundredths: 250 becomes 2.5.
  picture.SetSpeedX(static_cast<float>(row.speed.x) / 100).SetSpeedY(static_cast<float>(row.speed.y) / 100);
  picture.SetCode(row.code);
  picture.SetHidden(row.visibleAtStart == 0);
  picture.SetPicturePath(Graphics(row.picture));
  picture.SetName(TString(row.name)).SetId(row.id).SetTag(row.id);
  return picture;
}

void C_MG_ThreadbeadsLogic::BuildFromElements() {
  // Targets are counted up from the rows below, so they must restart at 0 or a second Init would
  // double them.
  mKindCounts.fill(ThreadbeadsKindCount());
  mStringSlots.clear();
  mDecor.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t i = 0; rows && i < count; ++i) {
    const SceneElement& row = rows[i];
    if (row.kind == kElemPicture) {
      C_PictureEntity slot = MakePicture(row);
      // AwardBeads finds slots by kind and group: group 1 is the first bead revealed on a string.
      // A row with a kind out of range still becomes a picture but adds to no target.
      slot.SetKind(row.subCode).SetGroup(row.group);
      if (IsBeadKind(row.subCode)) ++mKindCounts[static_cast<size_t>(row.subCode)].target;
      mStringSlots.push_back(slot);
    } else if (row.kind == kElemOverlay) {
      mDecor.push_back(MakePicture(row));
    }
  }
}

// Only the cells are emptied, not mBeads, so a redeal must clear that list first or the old beads
// would be recorded again. The string counts are untouched.
void C_MG_ThreadbeadsLogic::NewBoard() {
  mBoard.ClearCells(true);
  for (int32_t c = 0; c < C_ThreadbeadsBoard::kColumns; ++c) CreateBead(c);
  RecordAllBeads();
  ResetSelection();
}

const char* C_MG_ThreadbeadsLogic::PickBeadPicture(int32_t& kind) {
  TPlatform* platform = TPlatform::GetInstance();
  const uint32_t random = platform ? platform->Random() : 0;
  // The remainder is taken on the unsigned number, so the kind cannot be negative. Without a
  // platform it is 0.
  kind = static_cast<int32_t>(random % kThreadbeadsKinds);
  return kThreadbeadsBeadPictures[kind];
}

// The bead enters mBeads only; its cell learns of it at the next recording. The push may
// reallocate the list, so a bead pointer taken before this call must not be used after it.
int32_t C_MG_ThreadbeadsLogic::CreateBead(int32_t column) {
  const int32_t id = mNextBeadId++;
  C_ButtonEntity bead;
  bead.SetPosition(C_ThreadbeadsBoard::BeadPosition(column, 0));
  bead.SetEndPosition(TVec2()).SetSpeedX(0).SetSpeedY(0);
  int32_t kind = 0;
  const std::string picture = PickBeadPicture(kind);
  bead.SetPictures(TString(picture.c_str()), TString(PictureVariant(picture, kOverPng).c_str()),
                   TString(PictureVariant(picture, kClickPng).c_str()));
  bead.SetState(C_ButtonEntity::kNormal);
  bead.SetName(TString());
  bead.SetHidden(false).SetGroup(kind).SetId(id);
  bead.SetCentred(true);
  mBeads.push_back(bead);
  return id;
}

void C_MG_ThreadbeadsLogic::DropBead(int32_t id, float speed) {
  C_ButtonEntity* bead = FindBeadById(id);
  // A speed other than 0 marks a falling bead. Settling asks again while it falls, and a second
  // drop would move its end position further down.
  if (!bead || bead->GetSpeedY() != 0) return;
  bead->SetEndPosition(bead->GetPosition() + TVec2(0, C_ThreadbeadsBoard::kPitch));
  bead->SetSpeedY(speed);
}

// Gaps among the beads above move down with them. With gaps in rows 5 and 3, the beads in rows 4,
// 2, 1 and 0 each fall one row, which leaves row 4 as the lowest gap for the next round.
void C_MG_ThreadbeadsLogic::DropColumnAbove(int32_t column, int32_t row) {
  for (int32_t r = row - 1; r >= 0; --r) {
    const ThreadbeadsCell& cell = mBoard.GetCell(column, r);
    if (cell.kind != -1) {
      DropBead(cell.beadId, kFallSpeed);
    } else if (r == 0) {
      // The new bead counts as in row 0 until it arrives below, so calls made during its fall find
      // the cell taken and create no second one.
      DropBead(CreateBead(column), kFallSpeed);
    }
  }
}

bool C_MG_ThreadbeadsLogic::SettleColumn(int32_t column) {
  if (column < 0 || column >= C_ThreadbeadsBoard::kColumns) return false;
  // Beads that have landed since the last update changed rows, and the search below reads only the
  // cells.
  RecordColumn(column);
  // The lowest gap is enough, since one drop moves everything above it. Row 0 is left out: an
  // empty spawn cell is no gap.
  for (int32_t r = C_ThreadbeadsBoard::kRows - 1; r >= 1; --r) {
    if (mBoard.GetCell(column, r).kind != -1) continue;
    DropColumnAbove(column, r);
    return true;
  }
  return false;
}

void C_MG_ThreadbeadsLogic::RecordAllBeads() {
  for (const C_ButtonEntity& bead : mBeads) {
    const TPoint cell = C_ThreadbeadsBoard::CellOfPosition(bead.GetPosition());
    mBoard.SetCell(cell.x, cell.y, bead.GetId(), bead.GetGroup());
  }
}

void C_MG_ThreadbeadsLogic::RecordColumn(int32_t column) {
  // Without this a bead that moved down would stay recorded in its old row as well.
  mBoard.ClearColumn(column, true);
  for (const C_ButtonEntity& bead : mBeads) {
    const TPoint cell = C_ThreadbeadsBoard::CellOfPosition(bead.GetPosition());
    if (cell.x == column) mBoard.SetCell(cell.x, cell.y, bead.GetId(), bead.GetGroup());
  }
}

C_ButtonEntity* C_MG_ThreadbeadsLogic::FindBeadById(int32_t id) {
  if (id == -1) return nullptr;
  for (C_ButtonEntity& bead : mBeads)
    if (bead.GetId() == id) return &bead;
  return nullptr;
}

C_ButtonEntity* C_MG_ThreadbeadsLogic::GetBeadAtCell(const TPoint& cell) {
  if (!C_ThreadbeadsBoard::IsValidCell(cell)) return nullptr;
  return FindBeadById(mBoard.GetCell(cell.x, cell.y).beadId);
}

void C_MG_ThreadbeadsLogic::AddLinkPicture(bool horizontal, const TPoint& point) {
  C_PictureEntity link;
  link.SetPicturePath(TString(horizontal ? kThreadbeadsRopeHorizontal : kThreadbeadsRopeVertical));
  link.SetPosition(TVec2(static_cast<float>(point.x), static_cast<float>(point.y)));
  link.SetSpeedX(0).SetSpeedY(0);
  link.SetName(TString()).SetHidden(false);
  mLinks.push_back(link);
}

void C_MG_ThreadbeadsLogic::ExtendChain(const TPoint& cell) {
  if (!mBoard.ExtendChain(cell)) return;
  RebuildLinks();
}

void C_MG_ThreadbeadsLogic::RebuildLinks() {
  mLinks.clear();
  const std::vector<TPoint> cells = mBoard.ChainCells();
  for (const TPoint& from : cells) {
    const TPoint to = mBoard.GetCell(from.x, from.y).next;
    // The rope ends at the first next cell that is off the board or in the spawn row.
    if (!C_ThreadbeadsBoard::IsValidCell(to) || to.y == 0) break;
    const int32_t x = C_ThreadbeadsBoard::kPitch * from.x, y = C_ThreadbeadsBoard::kPitch * from.y;
    if (to.x > from.x) {
      // Offsets for opposite directions differ by 47, so with a pitch of 47 a link lies at the
      // same spot either way: from column 2 to 3 x is 94 + 63 = 157, from 3 to 2 it is 141 + 16 =
      // 157.
      AddLinkPicture(true, TPoint(x + 63, y + 88));
    } else if (to.x < from.x) {
      AddLinkPicture(true, TPoint(x + 16, y + 88));
    } else if (to.y > from.y) {
      AddLinkPicture(false, TPoint(x + 40, y + 111));
    } else {
      AddLinkPicture(false, TPoint(x + 40, y + 64));
    }
  }
}

void C_MG_ThreadbeadsLogic::FinishChain() {
  const ThreadbeadsChain chain = mBoard.GetChain();
  if (chain.length < 3) {
    mBoard.ClearChainMarks();
  } else {
    // All awards of one release share these flags, so a chain that fills several strings plays
    // each sound once.
    bool revealSoundPending = true, completeSoundPending = true;
    // A chain of jokers alone gives every string three beads.
    if (chain.kind == kThreadbeadsJoker)
      for (int32_t k = 0; k < kThreadbeadsKinds; ++k) AwardBeads(k, 3, revealSoundPending, completeSoundPending);
    // RemoveChain reads the chain from mBoard, so it must run before ResetSelection. For jokers
    // alone it counts 0, and the award below does nothing.
    const int32_t threaded = RemoveChain();
    AwardBeads(chain.kind, threaded, revealSoundPending, completeSoundPending);
    mState = kStateSettle;
  }
  mLinks.clear();
  ResetSelection();
}

// Two beads and a joker count 2; if the sweep then finds four more of the kind, the result is 6,
// two full threes.
int32_t C_MG_ThreadbeadsLogic::RemoveChain() {
  int32_t count = 0;
  bool jokerSeen = false;
  for (const TPoint& cell : mBoard.ChainCells()) {
    if (const C_ButtonEntity* bead = GetBeadAtCell(cell)) {
      const TVec2 at = bead->GetPosition();
      auto found = std::find_if(mBeads.begin(), mBeads.end(),
                                [&at](const C_ButtonEntity& b) { return b.GetPosition() == at; });
      if (found != mBeads.end()) {
        if (found->GetGroup() == kThreadbeadsJoker) {
          jokerSeen = true;
        } else {
          ++count;
        }
        PlayEffectAt(TString(kThreadbeadsMatchEffect), found->GetPosition());
        mBeads.erase(found);
      }
    }
    mBoard.ClearCell(cell.x, cell.y);
  }
  if (!jokerSeen) return count;
  // A joker sweeps every other bead of the chain's kind off the board.
  const int32_t kind = mBoard.GetChain().kind;
  for (auto it = mBeads.begin(); it != mBeads.end();) {
    if (it->GetGroup() != kind) {
      ++it;
      continue;
    }
    if (kind != kThreadbeadsJoker) ++count;
    const TVec2 at = it->GetPosition();
    TPoint cell;
    if (!C_ThreadbeadsBoard::CellFromPoint(TPoint(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)), cell)) {
      ++it;
      continue;
    }
    PlayEffectAt(TString(kThreadbeadsMatchEffect), at);
    // The iterator continues from what erase returns, as the old one is no longer valid.
    it = mBeads.erase(it);
    mBoard.ClearCell(cell.x, cell.y);
  }
  return count;
}

// Leftovers carry over: with 4 threaded before and 5 now, (4 % 3 + 5) / 3 = 2 beads are revealed
// and threaded becomes 9. The joker kind is never awarded, so a string slot of that kind in the
// stage rows would keep the game from being won.
void C_MG_ThreadbeadsLogic::AwardBeads(int32_t kind, int32_t count, bool& revealSoundPending,
                                       bool& completeSoundPending) {
  if (!IsBeadKind(kind) || kind == kThreadbeadsJoker) return;
  ThreadbeadsKindCount& counts = mKindCounts[static_cast<size_t>(kind)];
  if (counts.shown >= counts.target) return;
  const int32_t add = (counts.threaded % 3 + count) / 3;
  counts.threaded += count;
  int32_t newShown = counts.shown + add;
  if (newShown >= counts.target) {
    // The cap matters because AllKindsComplete tests for equality.
    newShown = counts.target;
    if (completeSoundPending) {
      PlaySound(TString(kThreadbeadsCompleteSound), false);
      completeSoundPending = false;
    }
  }
  for (int32_t place = counts.shown; place < newShown; ++place) {
    for (C_PictureEntity& slot : mStringSlots) {
      // Places count from 0 but slot groups from 1. Slots that share a kind and group appear
      // together.
      if (slot.GetKind() != kind || slot.GetGroup() != place + 1) continue;
      slot.SetHidden(false);
      PlayEffectAt(TString(kThreadbeadsRevealEffect), slot.GetPosition() + slot.GetHalfSize());
    }
    ++counts.shown;
    if (revealSoundPending) {
      PlaySound(TString(kThreadbeadsRevealSound), false);
      revealSoundPending = false;
    }
  }
}

// A kind without slots has 0 of 0 shown and counts as complete.
bool C_MG_ThreadbeadsLogic::AllKindsComplete() const {
  return std::all_of(mKindCounts.begin(), mKindCounts.end(),
                     [](const ThreadbeadsKindCount& k) { return k.shown == k.target; });
}

int32_t C_MG_ThreadbeadsLogic::PlaceBead(int32_t column, int32_t row, int32_t kind) {
  if (!C_ThreadbeadsBoard::IsValidCell(column, row) || !IsBeadKind(kind)) return -1;
  const int32_t id = CreateBead(column);
  // The bead just pushed is the last one. Its random kind and spawn position are replaced below.
  // The cell should be empty beforehand, as a bead already there stays in mBeads.
  C_ButtonEntity& bead = mBeads.back();
  bead.SetPosition(C_ThreadbeadsBoard::BeadPosition(column, row));
  const std::string picture = kThreadbeadsBeadPictures[kind];
  bead.SetPictures(TString(picture.c_str()), TString(PictureVariant(picture, kOverPng).c_str()),
                   TString(PictureVariant(picture, kClickPng).c_str()));
  bead.SetGroup(kind);
  mBoard.SetCell(column, row, id, kind);
  return id;
}

void C_MG_ThreadbeadsLogic::RemoveAllBeads() {
  mBeads.clear();
  mBoard.ClearCells(true);
  mLinks.clear();
  ResetSelection();
}

// The visitor must not add to or erase from these lists while the loops run over them.
void C_MG_ThreadbeadsLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  for (C_ButtonEntity& bead : mBeads) visit(bead);
  for (C_PictureEntity& link : mLinks) visit(link);
  for (C_PictureEntity& slot : mStringSlots) visit(slot);
  for (C_PictureEntity& decor : mDecor) visit(decor);
  visit(mSkipCover);
}

bool C_MG_ThreadbeadsLogic::OnMouseDown(TPoint point) {
  if (mState != kMGStatePlay || mBoard.GetChain().dragging) return false;
  TPoint cell;
  if (C_ThreadbeadsBoard::CellFromPoint(point, cell)) mBoard.StartChain(cell);
  return false;
}

bool C_MG_ThreadbeadsLogic::OnMouseMove(TPoint point) {
  if (mState != kMGStatePlay) return false;
  // Done before the board test, so the highlight also goes when the pointer leaves the board.
  for (C_ButtonEntity& bead : mBeads)
    if (!bead.IsDisabled()) bead.SetState(C_ButtonEntity::kNormal);
  TPoint cell;
  if (!C_ThreadbeadsBoard::CellFromPoint(point, cell)) return false;
  if (mBoard.GetChain().dragging) {
    if (mBoard.CanExtendChain(cell)) ExtendChain(cell);
  } else if (C_ButtonEntity* bead = GetBeadAtCell(cell)) {
    if (!bead->IsDisabled()) bead->SetState(C_ButtonEntity::kOver);
  }
  return false;
}

// The release point is ignored: a chain also ends when the button comes up off the board.
bool C_MG_ThreadbeadsLogic::OnMouseUp(TPoint) {
  if (mState != kMGStatePlay || !mBoard.GetChain().dragging) return false;
  FinishChain();
  return false;
}

void C_MG_ThreadbeadsLogic::Settle() {
  bool falling = false;
  // Every column settles in each update, not only up to the first that moves.
  for (int32_t c = 0; c < C_ThreadbeadsBoard::kColumns; ++c)
    if (SettleColumn(c)) falling = true;
  if (falling) return;
  // Tested before the search for a move, so a full necklace wins even on a board with no move
  // left.
  if (AllKindsComplete()) {
    EnterWon();
    PlayWinEffectsBig();
  } else {
    mState = HasPossibleMove() ? static_cast<int32_t>(kMGStatePlay) : static_cast<int32_t>(kStateNewBoard);
  }
}

void C_MG_ThreadbeadsLogic::StepState() {
  switch (mState) {
    case kStateSettle:
      Settle();
      break;
    case kStateNewBoard:
      mBeads.clear();
      NewBoard();
      // A new deal fills only the spawn row, so settling must fill the rest before play.
      mState = kStateSettle;
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
}
