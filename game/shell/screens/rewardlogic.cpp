/*
 * Lets the player look over the jewellery earned so far and then leave for the map. Init makes one
 * hidden button per piece row and paints their masks on the click plane; the reward count then
 * decides which of them show. Mouse moves look the pointer up on that plane and open or clear the
 * dialog. Hover and exit work only in the idle state, which OnAnimate sets once the fade-in has
 * ended; the same function closes the screen when the fade-out has ended.
 */
#include "game/shell/screens/rewardlogic.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/rewarddialog.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/host/scriptcall.h"

namespace {

// StartFade and StepFade must get the same cover name, so both take it from here.
const char* const kCover = "fadebg";
// The text the screen script may give for a case with no piece in it.
const char* const kEmptyCaseText = "mrempty";

void InvalidateAll() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

}  // namespace

TWindow* C_RewardLogic::Create() { return new C_RewardLogic; }

C_RewardLogic::C_RewardLogic() { mBindings.Bind("ClickRewardExit", this, &C_RewardLogic::ClickRewardExit); }

void C_RewardLogic::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  BuildRewardButtons();
  ClearClickPlane(true);
  LoadEntityMasks(mPieces);
  PaintPictureMasks(mPieces);
  UpdateRewardButtons();
  SetHelpText();
  InvalidateAll();
  mTickCount = 0;
}

// Without a progress object there are no rows and the list stays empty. Each piece starts hidden,
// since only UpdateRewardButtons knows how many rewards were given.
void C_RewardLogic::BuildRewardButtons() {
  mPieces.clear();
  int32_t count = 0;
  const C_PlayerProgress* progress = GetPlayerProgress();
  const SceneElement* rows = progress ? progress->GetMenuElements(count, 2) : nullptr;
  for (int32_t r = 0; rows && r < count; ++r) {
    const SceneElement& row = rows[r];
    if (row.kind != kElemPiece) continue;
    C_ButtonEntity piece;
    piece.SetFromElement(row);
    piece.SetSpeedX(0).SetSpeedY(0).SetHidden(true);
    const TString picture(row.picture);
    // The row's picture is used as it stands for the normal look, and the suffixes are added to
    // that whole name: "a/b" gives "a/b_over.png" and "a/b_click.png".
    piece.SetPictures(picture, picture + "_over.png", picture + "_click.png");
    mPieces.push_back(piece);
  }
}

// With 2 rewards given, the pieces with ids 1 and 2 show and id 3 stays hidden. No progress object
// counts as 0 rewards.
void C_RewardLogic::UpdateRewardButtons() {
  const C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t given = progress ? progress->GetRewardCount() : 0;
  bool any = false;
  for (C_ButtonEntity& piece : mPieces) {
    piece.SetHidden(!IsRewardPieceShown(piece.GetId(), given));
    any = any || !piece.IsHidden();
  }
  // An empty case says so, rather than show nothing at all.
  ShowControl(GetParent(), kEmptyCaseText, !any);
}

void C_RewardLogic::SetHelpText() {
  SetScriptGlobal("gMG_HelpTitleStringID", kMapHelpTitleLabel);
  SetScriptGlobal("gMG_HelpBodyStringID", kRewardHelpBodyLabel);
}

// The index is a place in mPieces, while the dialog wants the piece's own id. Whether the piece is
// hidden is not checked here; OnMouseMove does that first. The anchor's fractions are cut off, so
// 412.8 becomes 412.
void C_RewardLogic::ShowReward(bool show, int32_t index) {
  if (!show || index < 0 || index >= static_cast<int32_t>(mPieces.size())) {
    ClearRewardDialog(GetParent());
    return;
  }
  const C_ButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  const TVec2& anchor = piece.GetEndPosition();
  ShowRewardDialog(GetParent(), piece.GetId(), TPoint(static_cast<int32_t>(anchor.x), static_cast<int32_t>(anchor.y)));
}

bool C_RewardLogic::OnMouseMove(TPoint point) {
  // Done before the idle check, so that no piece stays highlighted when the pointer moves during a
  // fade.
  for (C_ButtonEntity& piece : mPieces) piece.SetState(C_ButtonEntity::kNormal);
  if (mState != kStateIdle) return false;
  // Plane value 3 means mPieces[2]. A point outside every mask gives 0, hence -1, which the range
  // check below turns away.
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  if (index >= 0 && index < static_cast<int32_t>(mPieces.size()) && !mPieces[static_cast<size_t>(index)].IsHidden()) {
    ShowReward(true, index);
    mPieces[static_cast<size_t>(index)].SetState(C_ButtonEntity::kOver);
  } else {
    ShowReward(false, -1);
  }
  return false;
}

void C_RewardLogic::PostChildrenInit(const TWindowStyle& style) {
  ShowReward(false, -1);
  StartFade(false, kCover);
  InvalidateAll();
  TWindow::PostChildrenInit(style);
}

void C_RewardLogic::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  for (C_ButtonEntity& piece : mPieces) piece.Step(time);
  StepFade(time, kCover);
}

void C_RewardLogic::Draw() {
  TDraw2dScope scope;
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  for (C_ButtonEntity& piece : mPieces) piece.Draw(time);
}

// The faded-out state is left as it is after closing, so mClosing alone keeps later ticks from
// closing again.
bool C_RewardLogic::OnAnimate() {
  InvalidateAll();
  ++mTickCount;
  if (mState == kStateFadedIn || mState == 1) {
    mState = kStateIdle;
  } else if (mState == 4) {
    SetHelpText();
    mState = kStateIdle;
  } else if (mState == kStateFadedOut && !mClosing) {
    // Once: a second "back" would start the map's fade-in over again.
    mClosing = true;
    CloseScreenOf(this, true);
  }
  return true;
}

// Only starts the fade; OnAnimate closes the screen when it is over. Calls during either fade are
// ignored.
void C_RewardLogic::ClickRewardExit() {
  if (mState != kStateIdle) return;
  StartFade(true, kCover);
  // A press from here on is for the screen under this one.
  BeginClosingScreenOf(this);
}
