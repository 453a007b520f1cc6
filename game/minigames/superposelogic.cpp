/*
 * Lets the player restore a chest by hand: mouse events choose the tool, rub dirt away and carry
 * pieces, while the per-update step only moves the game between states. mTool is what the hand
 * holds and mStage whose turn it is; a press takes a tool only when the two allow it, and
 * FinishToolStage changes both together. Moving the mouse judges whether the held piece fits and
 * shows it in the piece's state, and the next press lays it by that state. Solving only sets a
 * flag, which StepState picks up at a later update. Init must build the entities and load their
 * masks before the click plane is painted.
 */
#include "game/minigames/superposelogic.h"

#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/sprites/sprite.h"
#include "core/windows/windowmanager.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/screens/customcursor.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"

namespace {

// Where the chest's clean sparks rise when the last dirt has gone.
const TVec2 kChestCleanPoint(468, 246);

TVec2 Point2(const TPoint& p) { return TVec2(static_cast<float>(p.x), static_cast<float>(p.y)); }

// Does nothing when there are no user settings, so callers need no check of their own, not even
// the destructor.
void SetCursorKind(int32_t kind) {
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kind, false);
}

// The over and pressed paths are derived from the normal picture's path, so a table row names just
// one picture for all three faces.
void SetFaces(C_ButtonEntity& entity, const char* picture, const char* over, const char* pressed) {
  const std::string path = GraphicsPicture(picture);
  entity.SetPictures(TString(path.c_str()), TString(PictureVariant(path, over).c_str()),
                     TString(PictureVariant(path, pressed).c_str()));
}

}  // namespace

TWindow* C_MG_SuperposeLogic::Create() { return new C_MG_SuperposeLogic; }

C_MG_SuperposeLogic::C_MG_SuperposeLogic() : C_MiniGame(kProtocol) {}

C_MG_SuperposeLogic::~C_MG_SuperposeLogic() {
  SetCursorKind(kCursorNormal);
  // The window manager deletes its top windows when it goes; ours only while it still lists it.
  TWindowManager* manager = TWindowManager::Instance();
  if (mToolCursor && manager && manager->GetTopWindows().Contains(mToolCursor)) delete mToolCursor;
}

void C_MG_SuperposeLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  // The held piece is an index into mPieces, so it is dropped before the list is rebuilt; an old
  // index could point past the new end.
  mHeldPiece = -1;
  mChestOpen = false;
  BuildFromElements();
  LoadEntityMasks(mPieces);
  LoadEntityMask(mBrush);
  LoadEntityMask(mBigForceps);
  LoadEntityMask(mSmallForceps);
  RepaintClickPlane();
  mSlots.Reset();
  // A repeated Init keeps the cursor window it already has. A new one is made invisible before it
  // joins the top windows, as no tool is in the hand yet.
  if (!mToolCursor)
    if (TWindowManager* manager = TWindowManager::Instance()) {
      mToolCursor = new TCustomCursor;
      mToolCursor->RemoveFlags(TWindow::kVisible);
      manager->AddTopWindow(mToolCursor);
    }
  InitProtocolEnd();
  // -1 is neither a tool nor kToolNone, so ToolEntity answers null for it. The open-help step
  // replaces both values before the first tool can be taken.
  mTool = -1;
  mStage = -1;
}

// Rebuilds the lists from the stage's table; a null table leaves them empty. Row order matters for
// pieces: the click plane knows a piece by its list position + 1, while the id from the row serves
// to tell the pearls from the rest.
void C_MG_SuperposeLogic::BuildFromElements() {
  mPieces.clear();
  mPictures.clear();
  mDirt.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t i = 0; rows && i < count; ++i) {
    const SceneElement& e = rows[i];
    const TVec2 pos = Point2(e.pos);
    switch (e.kind) {
      case kElemPiece: {
        // The second point is the centre of the piece's place, not a speed.
        C_ButtonEntity piece;
        piece.SetId(e.id).SetCode(e.code).SetName(TString(e.name)).SetInteractive(e.interactive != 0);
        piece.SetExtraPoint(e.speed);
        piece.SetPosition(pos).SetStartPosition(pos).SetEndPosition(Point2(e.endPos));
        SetFaces(piece, e.picture, kSuperposeSelectEnding, kSuperposeClickEnding);
        mPieces.push_back(piece);
        break;
      }
      case kElemPicture:
      // Dirt and plain pictures are built alike and differ only in the list they join: dirt is
      // rubbed away, pictures stay out of sight until the chest opens.
      case kElemDirt: {
        C_PictureEntity picture;
        picture.SetPicturePath(TString(GraphicsPicture(e.picture).c_str()));
        picture.SetId(e.id).SetCode(e.code).SetName(TString(e.name)).SetInteractive(e.interactive != 0);
        picture.SetSpeedX(static_cast<float>(e.speed.x)).SetSpeedY(static_cast<float>(e.speed.y));
        picture.SetPosition(pos);
        (e.kind == kElemDirt ? mDirt : mPictures).push_back(picture);
        break;
      }
      case kElemBrush:
      case kElemForcepsBig:
      case kElemForcepsSmall: {
        C_ButtonEntity& tool = e.kind == kElemBrush ? mBrush : e.kind == kElemForcepsBig ? mBigForceps : mSmallForceps;
        // The tools are members and not list entries, so each starts again from a default entity;
        // otherwise the hidden flag of a finished stage would carry over.
        tool = C_ButtonEntity();
        tool.SetId(e.id).SetCode(e.code).SetName(TString(e.name)).SetInteractive(e.interactive != 0);
        tool.SetSpeedX(static_cast<float>(e.speed.x)).SetSpeedY(static_cast<float>(e.speed.y));
        tool.SetPosition(pos).SetStartPosition(pos);
        // The pressed face of a tool is its cursor picture, which TakeTool hands to the cursor
        // window.
        SetFaces(tool, e.picture, kSuperposeSelectEnding, kSuperposeCursorEnding);
        break;
      }
      default:
        break;
    }
  }
}

// Runs at Init and after a piece is laid, but not when one is lifted. A lifted piece therefore
// keeps its area at the tray place, and PickPiece can send it back there without repainting.
void C_MG_SuperposeLogic::RepaintClickPlane() {
  ClearClickPlane(false);
  PaintEntities(GetClickPlane(), mPieces, false, false, false);
  PaintEntityMask(mBrush);
  PaintEntityMask(mBigForceps);
  PaintEntityMask(mSmallForceps);
}

// The brush gets 0 like an empty hand, because it lifts no pieces.
int32_t C_MG_SuperposeLogic::ToolCode(int32_t tool) {
  if (tool == kToolBigForceps) return kSuperposeBigForcepsCode;
  if (tool == kToolSmallForceps) return kSuperposeSmallForcepsCode;
  return 0;
}

// Null for kToolNone, kStageDone and the -1 set by Init. RestoreCursor uses that as its test for
// an empty hand; TakeTool does not check, so it must be given one of the three tools.
C_ButtonEntity* C_MG_SuperposeLogic::ToolEntity(int32_t tool) {
  switch (tool) {
    case kToolBrush: return &mBrush;
    case kToolBigForceps: return &mBigForceps;
    case kToolSmallForceps: return &mSmallForceps;
    default: return nullptr;
  }
}

void C_MG_SuperposeLogic::ShowNormalCursor() {
  if (mToolCursor) mToolCursor->RemoveFlags(TWindow::kVisible);
  SetCursorKind(kCursorNormal);
}

// Needed after a pause or the help, both of which force the normal cursor. mTool is untouched by
// them, so it still tells which cursor belongs back; a game being left keeps the normal one.
void C_MG_SuperposeLogic::RestoreCursor() {
  if (!ToolEntity(mTool) || mLeaving) {
    ShowNormalCursor();
    return;
  }
  SetCursorKind(kCursorNone);
  if (mToolCursor) mToolCursor->AddFlags(TWindow::kVisible);
}

void C_MG_SuperposeLogic::TakeTool(int32_t tool, TPoint point) {
  C_ButtonEntity* entity = ToolEntity(tool);
  SetCursorKind(kCursorNone);
  entity->SetState(C_ButtonEntity::kClicked);
  mTool = tool;
  PlaySound(kSuperposeToolSound, false);
  // Without a cursor window the tool still counts as taken; it just has no picture in the hand.
  if (!mToolCursor) return;
  // The tool's own picture in the hand, held at the point the tool works with.
  const TPoint hot = tool == kToolBrush         ? kSuperposeBrushHotSpot
                     : tool == kToolBigForceps ? kSuperposeBigForcepsHotSpot
                                               : kSuperposeSmallForcepsHotSpot;
  mToolCursor->SetPicture(TSprite::Create(0, entity->GetClickPicture()), Point2(hot));
  mToolCursor->AddFlags(TWindow::kVisible);
  // Puts the cursor window at the press at once; it would otherwise appear at its old place until
  // the mouse next moves.
  mToolCursor->OnMouseMove(point);
}

// Each mouse handler calls this first, even outside play, so that no hover face is left behind. It
// also resets the held piece, which is why PlaceHeldPiece has to look at the previous state.
void C_MG_SuperposeLogic::ResetButtonStates() {
  for (C_ButtonEntity& piece : mPieces) piece.SetState(C_ButtonEntity::kNormal);
  for (int32_t tool : {kToolBrush, kToolSmallForceps, kToolBigForceps})
    if (tool != mTool) ToolEntity(tool)->SetState(C_ButtonEntity::kNormal);
}

bool C_MG_SuperposeLogic::OnMouseDown(TPoint point) {
  ResetButtonStates();
  if (mState != kMGStatePlay) return false;
  // A press that lays the piece is used up. If the piece does not fit, the press goes on and may
  // lift another piece in exchange.
  if (mHeldPiece >= 0 && PlaceHeldPiece()) return false;
  const int32_t id = GetClickId(point);
  // With an empty hand only the tool whose turn it is can be taken. Presses on the other two do
  // nothing.
  if (mTool == kToolNone) {
    if (id == kSuperposeBrushId && mStage == kToolBrush) TakeTool(kToolBrush, point);
    if (id == kSuperposeBigForcepsId && mStage == kToolBigForceps) TakeTool(kToolBigForceps, point);
    if (id == kSuperposeSmallForcepsId && mStage == kToolSmallForceps) TakeTool(kToolSmallForceps, point);
    return false;
  }
  if (mTool != kToolBigForceps && mTool != kToolSmallForceps) return false;
  // Click ids start at 1, so id 1 is mPieces[0]. This also turns away 0 and ids beyond the list.
  if (id < 1 || id > static_cast<int32_t>(mPieces.size())) return false;
  const C_ButtonEntity& piece = mPieces[static_cast<size_t>(id - 1)];
  // Interactive means still in the tray: pieces in the hand or already laid fail here, as do
  // pieces meant for the other forceps.
  if (piece.IsInteractive() && piece.GetCode() == ToolCode(mTool)) PickPiece(id - 1, point);
  return false;
}

void C_MG_SuperposeLogic::PickPiece(int32_t index, TPoint point) {
  if (mHeldPiece >= 0) {
    // The piece in the forceps goes back to the tray.
    C_ButtonEntity& held = mPieces[static_cast<size_t>(mHeldPiece)];
    held.SetInteractive(true);
    held.SetState(C_ButtonEntity::kNormal);
    held.SetPosition(held.GetStartPosition());
  }
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  piece.SetInteractive(false);
  piece.SetState(C_ButtonEntity::kClicked);
  // The piece's corner sits at the pointer for now; the first CarryPiece centres it.
  piece.SetPosition(Point2(point));
  mHeldPiece = index;
}

// Needs a held piece, since the index is not checked here. On false nothing has changed and the
// piece stays in the hand.
bool C_MG_SuperposeLogic::PlaceHeldPiece() {
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(mHeldPiece)];
  // What the player saw decides: the piece showed that it fits.
  if (piece.GetPreviousState() != C_ButtonEntity::kClicked) return false;
  TVec2 place = piece.GetEndPosition();
  // Pearls of one colour are interchangeable, so their place comes from the slot marked during the
  // last move and not from the piece's own end position.
  if (piece.GetId() == kSuperposeBluePearlId || piece.GetId() == kSuperposeWhitePearlId) {
    TPoint corner;
    const auto colour =
        piece.GetId() == kSuperposeBluePearlId ? C_SuperposeSlots::Colour::kBlue : C_SuperposeSlots::Colour::kWhite;
    if (!mSlots.TakeMarked(colour, corner)) return false;
    place = Point2(corner);
  }
  piece.SetState(C_ButtonEntity::kNormal);
  PlayEffectAt(kSuperposePlacedEffect, place + piece.GetHalfSize());
  PlaySound(kSuperposePlacedSound, false);
  piece.SetPosition(place);
  mHeldPiece = -1;
  // The piece has a new position, and the click plane must follow it.
  RepaintClickPlane();
  if (AreToolPiecesPlaced()) {
    FinishToolStage();
    PlaySound(kSuperposeToolSound, false);
    ShowNormalCursor();
  }
  return true;
}

// Pieces become non-interactive when lifted, so a held one would count as placed; the caller
// clears mHeldPiece first. It must also run before FinishToolStage, which resets mTool and with it
// the code looked for.
bool C_MG_SuperposeLogic::AreToolPiecesPlaced() const {
  const int32_t code = ToolCode(mTool);
  for (const C_ButtonEntity& piece : mPieces)
    if (piece.IsInteractive() && piece.GetCode() == code) return false;
  return true;
}

// The order of the stages is not the order of their numbers: brush 1, big forceps 3, small forceps
// 2, done 4. The finished tool is hidden and the hand emptied, so the player has to take the next
// one.
void C_MG_SuperposeLogic::FinishToolStage() {
  switch (mTool) {
    case kToolBrush:
      mStage = kToolBigForceps;
      mBrush.SetHidden(true);
      break;
    case kToolBigForceps:
      mStage = kToolSmallForceps;
      mBigForceps.SetHidden(true);
      break;
    case kToolSmallForceps:
      mStage = kStageDone;
      mSmallForceps.SetHidden(true);
      mSolved = true;
      break;
    default:
      return;
  }
  mTool = kToolNone;
}

bool C_MG_SuperposeLogic::OnMouseMove(TPoint point) {
  ResetButtonStates();
  if (mState != kMGStatePlay) return false;
  if (mTool == kToolBrush) {
    RubDirt(point);
    return false;
  }
  // Carrying comes before the hover test. The held piece is not interactive, so the test cannot
  // overwrite the state that CarryPiece has just set.
  if (mHeldPiece >= 0) CarryPiece(point);
  const int32_t id = GetClickId(point);
  if (mTool == kToolNone) {
    if (id == kSuperposeBrushId && mStage == kToolBrush) mBrush.SetState(C_ButtonEntity::kOver);
    if (id == kSuperposeBigForcepsId && mStage == kToolBigForceps) mBigForceps.SetState(C_ButtonEntity::kOver);
    if (id == kSuperposeSmallForcepsId && mStage == kToolSmallForceps) mSmallForceps.SetState(C_ButtonEntity::kOver);
  } else if (id >= 1 && id <= static_cast<int32_t>(mPieces.size())) {
    C_ButtonEntity& piece = mPieces[static_cast<size_t>(id - 1)];
    if (piece.IsInteractive() && piece.GetCode() == ToolCode(mTool)) piece.SetState(C_ButtonEntity::kOver);
  }
  return false;
}

void C_MG_SuperposeLogic::CarryPiece(TPoint point) {
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(mHeldPiece)];
  // The position is set before the fit is tested, because a blue pearl is tested by its rectangle,
  // which moves with it.
  piece.SetPosition(Point2(point) - piece.GetHalfSize());
  bool fits = false;
  if (mTool == kToolSmallForceps && piece.GetId() == kSuperposeBluePearlId) {
    fits = mSlots.MarkBlue(piece.GetRect());
  } else if (mTool == kToolSmallForceps && piece.GetId() == kSuperposeWhitePearlId) {
    fits = mSlots.MarkWhite(point);
  } else {
    const TPoint target = piece.GetExtraPoint();
    const int32_t dx = point.x - target.x, dy = point.y - target.y;
    // The limit itself does not fit. For the big forceps an offset of 15 and 20 gives 225 + 400 =
    // 625 and fails, while 15 and 19 gives 586 and fits.
    fits = dx * dx + dy * dy < (mTool == kToolBigForceps ? kBigFit2 : kSmallFit2);
  }
  piece.SetState(fits ? C_ButtonEntity::kClicked : C_ButtonEntity::kNormal);
}

void C_MG_SuperposeLogic::RubDirt(TPoint point) {
  // Holding the brush still does not rub.
  if (point == mLastBrushPoint) return;
  mLastBrushPoint = point;
  // Holds until some overlay still has alpha left after this step, including overlays the brush is
  // not touching.
  bool clean = true;
  for (C_PictureEntity& dirt : mDirt) {
    float alpha = dirt.GetAlpha();
    // Skipping finished overlays makes the clean effect and sound play once for each.
    if (!(alpha > 0)) continue;
    const TRect rect = dirt.GetRect();
    if (rect.Contains(point)) {
      alpha -= kRubStep;
      // The last step can overshoot below zero, so alpha is clamped. Zero also passes the dust
      // test below, so dust and clean effect come together.
      if (!(alpha > 0)) {
        alpha = 0;
        const TPoint centre((rect.right - rect.left) / 2 + rect.left, (rect.bottom - rect.top) / 2 + rect.top);
        PlayEffectAt(kSuperposeOverlayCleanEffect, Point2(centre));
        PlaySound(kSuperposeOverlayCleanSound, false);
      }
      dirt.SetAlpha(alpha);
      // With the alpha kept as a float the dust comes at steps 10, 20, 30, 40, 50 and 51.
      if (static_cast<int32_t>(alpha * 100) % 20 == 0) {
        PlayEffectAt(kSuperposeDustEffect, Point2(point));
        PlaySound(kSuperposeDustSound, false);
      }
    }
    if (alpha > 0) clean = false;
  }
  if (!clean) return;
  FinishToolStage();
  PlayEffectAt(kSuperposeChestCleanEffect, kChestCleanPoint);
  PlaySound(kSuperposeToolSound, false);
  ShowNormalCursor();
}

bool C_MG_SuperposeLogic::OnMouseUp(TPoint point) {
  ResetButtonStates();
  if (mState != kMGStatePlay) return false;
  // The tool in the hand keeps its pressed face; a piece let go of shows its own.
  const int32_t id = GetClickId(point);
  // ResetButtonStates passes over the tool in the hand, so its face is handled here.
  if (C_ButtonEntity* tool = ToolEntity(mTool))
    if (id == tool->GetId()) tool->SetState(C_ButtonEntity::kClicked);
  if (id >= 1 && id <= static_cast<int32_t>(mPieces.size()))
    mPieces[static_cast<size_t>(id - 1)].SetState(C_ButtonEntity::kNormal);
  return false;
}

// Leaves out what should not be visited: the pictures while the chest is closed and the tool in
// the hand. The held piece is skipped in the list and visited last, after everything it is carried
// across.
void C_MG_SuperposeLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  visit(mSkipCover);
  for (size_t i = 0; i < mPieces.size(); ++i)
    if (static_cast<int32_t>(i) != mHeldPiece) visit(mPieces[i]);
  if (mChestOpen)
    for (C_PictureEntity& picture : mPictures) visit(picture);
  for (C_PictureEntity& dirt : mDirt) visit(dirt);
  // The tool in the hand is the cursor window's; the held piece lies under it.
  C_ButtonEntity* held = mHeldPiece >= 0 ? &mPieces[static_cast<size_t>(mHeldPiece)] : nullptr;
  if (mTool == kToolSmallForceps) {
    if (held) visit(*held);
  } else if (mTool == kToolBigForceps) {
    visit(mSmallForceps);
    if (held) visit(*held);
  } else {
    // No piece is held here, since only forceps lift pieces and a stage ends with its last piece
    // laid. Finished tools may still be visited, but they are hidden.
    visit(mBigForceps);
    visit(mSmallForceps);
    if (mTool != kToolBrush) visit(mBrush);
  }
}

void C_MG_SuperposeLogic::SendGameMessage(const TString& message) {
  // Compared with the value after the base call, so only the message that starts the leaving
  // switches the cursor.
  const bool leaving = mLeaving;
  C_MiniGame::SendGameMessage(message);
  // The way out shows the normal cursor over the fading screen.
  if (mLeaving && !leaving) ShowNormalCursor();
}

void C_MG_SuperposeLogic::OnPauseChanged(bool paused) {
  if (paused) {
    ShowNormalCursor();
  } else {
    RestoreCursor();
  }
}

void C_MG_SuperposeLogic::OnHelpChanged(bool open) {
  if (open) {
    ShowNormalCursor();
  } else {
    RestoreCursor();
  }
}

void C_MG_SuperposeLogic::StepState() {
  switch (mState) {
    case kMGStateOpenHelp:
      // Gives the game its defined start, an empty hand with the brush's turn, in place of the -1
      // values from Init.
      mTool = kToolNone;
      mStage = kToolBrush;
      C_MiniGame::StepState();
      break;
    case kMGStatePlay:
      // Set by the mouse handlers through FinishToolStage; the win itself waits for this update.
      if (!mSolved) break;
      EnterWon();
      ShowNormalCursor();
      PlayWinEffectsBig();
      break;
    case kMGStateWon:
      // The chest opens at the first update of 20 after the last piece.
      if (mChestOpen || mTickCount % kOpenWait != 0) break;
      mChestOpen = true;
      // The celebration counts its updates from zero. Leaving kMGStateWon here also keeps the
      // unlock and the sound from repeating.
      mTickCount = 0;
      mState = kStateCelebrating;
      if (C_PlayerProgress* progress = GetPlayerProgress()) progress->UnlockEncyclopediaEntry();
      PlaySound(kSuperposeChestOpenSound, false);
      break;
    case kStateCelebrating:
      StepCelebration(true, false);
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
}
