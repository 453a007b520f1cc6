/*
 * Plays a pile-cutting board on the shared mini-game state machine. Stage rows become branches and
 * pictures, and the branches are painted into a click plane that turns a mouse position into a
 * branch number. Releasing the mouse over the uppermost branch left hides it and repaints the
 * plane. When none is left the screen enters the won state, where StepState counts updates to show
 * the pictures, celebrate and hand back to the base class.
 */
#include "game/minigames/mikadologic.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"

namespace {

TString Text(const std::string& text) { return TString(text.c_str()); }

// The note stands above the scissors, this far above the click.
constexpr int32_t kNoteAbove = 24;

// The scissors stand in for the pointer during play: the shell's cursor
// comes back for dialogs and after the game.
void ShowCursor(int32_t kind) {
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kind, false);
}

}  // namespace

TWindow* C_MG_MikadoLogic::Create() { return new C_MG_MikadoLogic; }

C_MG_MikadoLogic::C_MG_MikadoLogic() : C_MiniGame(kProtocol) {}

// Masks and click plane both work on the finished branch list, so they follow BuildFromElements.
// InitProtocolEnd stays last because it starts the fade-in and sets the tick count to 0.
void C_MG_MikadoLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildFromElements();
  LoadEntityMasks(mBranches);
  RepaintClickPlane();
  BuildScissors();
  InitProtocolEnd();
}

// Table order is the pile: a later branch row lands further back in mBranches and counts as lying
// higher. Without stage rows the loop is skipped and the board stays empty.
void C_MG_MikadoLogic::BuildFromElements() {
  mBranches.clear();
  mPictures.clear();
  mEffects.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t r = 0; rows && r < count; ++r) {
    const SceneElement& e = rows[r];
    const TVec2 pos(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
    if (e.kind == kElemPiece) {
      const ElementPictures pictures = MikadoBranchPictures(e);
      C_ButtonEntity branch;
      branch.SetPosition(pos);
      branch.SetSpeedX(static_cast<float>(e.speed.x)).SetSpeedY(static_cast<float>(e.speed.y));
      branch.SetPictures(Text(pictures.picture), Text(PictureVariant(pictures.picture, kMikadoSelectPng)),
                         Text(PictureVariant(pictures.picture, kClickPng)));
      branch.SetName(TString(e.name));
      // The pile's order, not the table's id: the click plane names branches by it.
      branch.SetId(r);
      branch.SetState(C_ButtonEntity::kNormal);
      branch.SetDisabled(false);
      branch.SetCentred(false);
      mBranches.push_back(branch);
    } else if (e.kind == kElemPicture) {
      C_PictureEntity picture;
      picture.SetPosition(pos);
      picture.SetSpeedX(static_cast<float>(e.speed.x)).SetSpeedY(static_cast<float>(e.speed.y));
      picture.SetInteractive(e.interactive != 0).SetCode(e.code);
      picture.SetPicturePath(Text(GraphicsPicture(e.picture)));
      picture.SetName(TString(e.name)).SetId(e.id);
      // Pictures hidden here stay so until the won state shows them all.
      picture.SetHidden(e.visibleAtStart == 0);
      mPictures.push_back(picture);
    }
  }
  int32_t effectCount = 0;
  const SceneEffect* effects = StageEffects(effectCount);
  TFxSpriteAnimTask* task = GetFxSpriteAnimTask();
  for (int32_t i = 0; effects && i < effectCount; ++i)
    mEffects.push_back(CreateFxSprite(1, TString(effects[i].script), task));
  if (task)
    if (TAnimTask* own = GetAnimTask()) task->SetClock(own->GetClock());
}

void C_MG_MikadoLogic::BuildScissors() {
  mScissors = C_ButtonEntity();
  mScissors.SetExtraValue(0);
  mScissors.SetPosition(TVec2(400, 300));
  mScissors.SetSpeedX(0).SetSpeedY(0);
  mScissors.SetPictures(TString(kMikadoScissorsOpen), TString(kMikadoScissorsClosed), TString(kMikadoScissorsClosed));
  mScissors.SetState(C_ButtonEntity::kNormal);
  mScissors.SetName(TString("")).SetId(0);
  mScissors.SetDisabled(false).SetHidden(false);
  mScissors.SetCentred(false);
}

// Later branches overwrite earlier ones where they cross, so a click names
// the uppermost branch that is still there.
void C_MG_MikadoLogic::RepaintClickPlane() {
  ClearClickPlane(false);
  PaintEntities(GetClickPlane(), mBranches, false, true, false);
}

// With ten branches, index 7 passes only when 8 and 9 are cut, and index 9 passes at once. Whether
// the branch itself is cut is not tested here.
bool C_MG_MikadoLogic::IsTopBranch(int32_t index) const {
  if (index < 0 || index >= GetBranchCount()) return false;
  for (int32_t later = index + 1; later < GetBranchCount(); ++later)
    if (!IsBranchCut(later)) return false;
  return true;
}

bool C_MG_MikadoLogic::AreAllBranchesCut() const {
  if (mBranches.empty()) return false;
  for (const C_ButtonEntity& branch : mBranches)
    if (!branch.IsHidden()) return false;
  return true;
}

int32_t C_MG_MikadoLogic::GetTopBranch() const {
  for (int32_t i = GetBranchCount() - 1; i >= 0; --i)
    if (!IsBranchCut(i)) return i;
  return -1;
}

// The scissors go last to be drawn above everything else on the board. This override replaces the
// base version, so it has to visit mSkipCover itself.
void C_MG_MikadoLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  for (C_PictureEntity& picture : mPictures) visit(picture);
  for (C_ButtonEntity& branch : mBranches) visit(branch);
  visit(mSkipCover);
  visit(mScissors);
}

void C_MG_MikadoLogic::StepGame(uint32_t time) {
  for (const std::shared_ptr<TFxSprite>& effect : mEffects)
    if (effect) effect->FrameMove(TDrawParams(), -1);
  mNote.Step(time);
}

// Runs after the entities are drawn, so the effects cover the branches and the note covers the
// effects.
void C_MG_MikadoLogic::DrawGame(uint32_t time) {
  for (const std::shared_ptr<TFxSprite>& effect : mEffects)
    if (effect) effect->Draw(TDrawParams(), -1);
  mNote.Draw(time);
}

bool C_MG_MikadoLogic::OnMouseMove(TPoint point) {
  // Cleared before the state check, so a move outside play also removes a highlight left over from
  // play.
  for (C_ButtonEntity& branch : mBranches) branch.SetState(C_ButtonEntity::kNormal);
  if (mState != kMGStatePlay) return false;
  mScissors.SetPosition(TVec2(static_cast<float>(point.x - kMikadoScissorsHotX),
                              static_cast<float>(point.y - kMikadoScissorsHotY)));
  // Any branch under the blades lights up, whether it can be cut or not.
  const int32_t id = GetClickId(point);
  // Plane numbers start at 1: number 3 is mBranches[2], and 0 is no branch.
  if (id >= 1 && id <= GetBranchCount()) mBranches[static_cast<size_t>(id - 1)].SetState(C_ButtonEntity::kOver);
  return false;
}

bool C_MG_MikadoLogic::OnMouseDown(TPoint) {
  if (mState == kMGStatePlay) mScissors.SetState(C_ButtonEntity::kClicked);
  return false;
}

// The cut happens on release; the press only closes the blades. The branch is looked up at the
// release point, wherever the press was.
bool C_MG_MikadoLogic::OnMouseUp(TPoint point) {
  if (mState != kMGStatePlay) return false;
  mScissors.SetState(C_ButtonEntity::kNormal);
  const int32_t id = GetClickId(point);
  if (id < 1 || id > GetBranchCount()) return false;
  if (!IsTopBranch(id - 1)) {
    // Nothing is cut, and nothing else changes; the note says why.
    mNote.Show(kMikadoNotOnTopLabel, TPoint(point.x, point.y - kNoteAbove), ClockTime(),
               C_NoteBalloon::Anchor::kBottomMiddle);
    return false;
  }
  mNote.Hide();
  Cut(id - 1, point);
  if (!AreAllBranchesCut()) return false;
  ShowCursor(kCursorNormal);
  mScissors.SetHidden(true);
  // EnterWon sets the tick count to 0, which starts the wait for the gate. The effects are played
  // here because StepCelebration first plays them at tick 115 of its own count.
  EnterWon();
  PlayWinEffectsBig();
  return false;
}

// The hidden flag is the record of a cut that IsBranchCut reads. It must be set before the
// repaint, or the plane would still name this branch.
void C_MG_MikadoLogic::Cut(int32_t index, TPoint point) {
  C_ButtonEntity& branch = mBranches[static_cast<size_t>(index)];
  branch.SetHidden(true);
  branch.SetDisabled(true);
  PlayEffectAt(TString(kMikadoLeafEffect), TVec2(static_cast<float>(point.x), static_cast<float>(point.y)));
  PlaySound(TString(kMikadoCutSound), false);
  RepaintClickPlane();
}

void C_MG_MikadoLogic::SendGameMessage(const TString& message) {
  // Comparing the states before and after lets only an "endofhelp" that really closed the help
  // hide the cursor. The next StepState repeats both calls when it resumes play, which does no
  // harm.
  const int32_t before = mState;
  C_MiniGame::SendGameMessage(message);
  // The frame's buttons come back as the help closes, not an update later.
  if (message == "endofhelp" && before == kMGStateHelp && mState == kMGStateHelpClosed) {
    ShowCursor(kCursorNone);
    SetGameButtonsEnabled(true);
  }
}

void C_MG_MikadoLogic::OnHelpChanged(bool open) { ShowCursor(open ? kCursorNormal : kCursorNone); }

void C_MG_MikadoLogic::OnPauseChanged(bool paused) { ShowCursor(paused ? kCursorNormal : kCursorNone); }

void C_MG_MikadoLogic::StepState() {
  switch (mState) {
    case kMGStateWon:
      // The last cut's celebration plays first; the gate opens 20 updates on.
      if (mTickCount % kGateWait != 0) break;
      for (C_PictureEntity& picture : mPictures) picture.SetHidden(false);
      PlaySound(TString(kMikadoGateSound), false);
      // The celebration counts from 0 again, so its dialog opens 20 + 250 = 270 updates after the
      // last cut, about 4.3 seconds at 16 ms each.
      mTickCount = 0;
      mState = kStateCelebrating;
      if (C_PlayerProgress* progress = GetPlayerProgress()) progress->UnlockEncyclopediaEntry();
      break;
    case kStateCelebrating:
      // The entry was already unlocked when the gate opened, so the second argument asks for no
      // unlock.
      StepCelebration(true, false);
      break;
    case kStateFadedOut:
      // Leaving by "quit" or "skip" does not pass through the win, so the normal cursor is
      // restored here before the base class reports.
      ShowCursor(kCursorNormal);
      C_MiniGame::StepState();
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
}
