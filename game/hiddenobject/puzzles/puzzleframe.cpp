/*
 * Carries a puzzle screen from its first tick to its close. Script messages, and the mouse code of
 * the screens, mostly just set mState; OnAnimate counts the tick and lets StepState act on that
 * state, so a reaction comes with the next tick. A screen calls InitFrameStart, sets up its board,
 * then calls InitFrameEnd, which starts the state machine. Each ending runs through Close, which
 * updates the progress before the window goes. Navigation boards take their own branches
 * throughout, as they have a result code instead of a scene-puzzle number and no skip cover.
 */
#include "game/hiddenobject/puzzles/puzzleframe.h"

#include "core/base/task.h"
#include "core/base/log.h"
#include "core/script/windowscript.h"
#include "core/sprites/sprite.h"
#include "core/render/renderer.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/progress/usersettings.h"

namespace {

constexpr const char* kHelpScript = "DoModal('scripts/mg_help.lua')";
// The note rides just above the skip button.
constexpr int32_t kNoteGap = 4;

}  // namespace

C_PuzzleFrame::C_PuzzleFrame(Family family, int32_t closeDelay, bool helpFirst)
    : mFamily(family), mCloseDelay(closeDelay), mHelpFirst(helpFirst) {
  mBindings.Bind("SendGameMessage", this, &C_PuzzleFrame::SendGameMessage);
}

C_PuzzleFrame::~C_PuzzleFrame() {
  // A close of its own told the progress already.
  if (!mClosing) EndPuzzleNumber();
}

void C_PuzzleFrame::SendGameMessage(const TString& message) {
  if (message == "quit") {
    if (mFamily != Family::kNavigation && mState != kStateQuit) mState = kStateQuit;
  } else if (message == "skip") {
    // The skip button's own path runs through the result dialog.
  } else if (message == "startofhelp") {
    // StepState does nothing in this state, so the board waits until "endofhelp" arrives.
    mState = kStateHelp;
  } else if (message == "endofhelp") {
    mState = kStateHelpClosed;
  } else if (message == "endoffailsuccess") {
    mState = kStateResult;
  }
}

void C_PuzzleFrame::InitFrameStart(const TWindowStyle& style, bool normalPointer) {
  TWindow::Init(style);
  // This tick is the unit of mCloseDelay: 230 ticks make about 3.7 seconds.
  SetAnimTiming(kTickMs, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  if (normalPointer)
    if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
}

void C_PuzzleFrame::InitFrameEnd(const char* helpTitle, const char* helpBody) {
  if (mFamily != Family::kNavigation) {
    mSkipCover.Init(ButtonParent());
    // Through the API: the texts never become Lua source.
    if (TWindowScript* script = TWindowScript::Instance()) {
      // Both globals are written even for a null text, so those of an earlier puzzle do not stay
      // behind.
      script->SetGlobalString("gMG_HelpTitleStringID", helpTitle ? helpTitle : "");
      script->SetGlobalString("gMG_HelpBodyStringID", helpBody ? helpBody : "");
    }
  }
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  mState = kStateInit;
  mTickCount = 0;
}

void C_PuzzleFrame::CloseUnplayable(const char* what) {
  WriteLog("Warning: the puzzle screen %s has no table to play; it closes", what);
  if (mFamily == Family::kNavigation) {
    StoreNavResult(false);
  } else if (C_PlayerProgress* progress = GetPlayerProgress()) {
    // Cleared directly, whatever mState is; EndPuzzleNumber would keep the number in kStateQuit.
    progress->SetScenePuzzleIndex(-1);
  }
  Close();
}

bool C_PuzzleFrame::OnAnimate() {
  ++mTickCount;
  if (mFamily != Family::kNavigation) mSkipCover.Update(mTickCount, ButtonParent(), false);
  // Ticks can still arrive between Close and the destruction of the window; the check keeps them
  // from storing a result or ending the puzzle again.
  if (!mClosing) StepState();
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  return true;
}

void C_PuzzleFrame::StepState() {
  const bool navigation = mFamily == Family::kNavigation;
  switch (mState) {
    case kStateInit:
      if (mHelpFirst) {
        OpenHelp();
      } else {
        mState = kStatePlay;
      }
      break;
    case kStateHelpClosed:
      mState = kStatePlay;
      break;
    case kStateResult:
      EndSkipped();
      break;
    case kStateWon:
      // Win sets the count to 0 and OnAnimate raises it before this test, so a delay of 100 closes
      // on the hundredth tick after the win. The first condition also keeps a zero delay out of
      // the modulo.
      if (mCloseDelay > 0 && mTickCount % mCloseDelay == 0) {
        // Stored before the close, so the scene finds the result code in place when it steps on
        // top again.
        if (navigation) StoreNavResult(true);
        Close();
      }
      break;
    case kStateQuit:
      // mState must still be kStateQuit inside Close, because EndPuzzleNumber reads it to keep the
      // stored number.
      if (!navigation) Close();
      break;
    case kStateClosed:
      if (navigation) {
        StoreNavResult(false);
        Close();
      }
      break;
    case kStateSkipped:
      if (navigation) {
        StoreNavResult(true);
        Close();
      }
      break;
    default:
      break;
  }
}

void C_PuzzleFrame::Win() {
  if (mFamily != Family::kNavigation) {
    SetPuzzleButtonsEnabled(false);
    PlayWinEffectsSmall();
  }
  mState = kStateWon;
  // Without the reset the close could come far too early: a win at tick 399 with a delay of 100
  // would close on the very next tick.
  mTickCount = 0;
}

void C_PuzzleFrame::EndSkipped() {
  // The board counts as solved, and the scene plays on.
  switch (mFamily) {
    case Family::kNavigation:
      // The next tick handles this state, storing the board as solved and closing.
      mState = kStateSkipped;
      break;
    case Family::kSpin:
      Win();
      break;
    case Family::kInlay:
    case Family::kMahjong:
      SetPuzzleButtonsEnabled(false);
      // mState is not kStateQuit on this path, so Close clears the stored puzzle number.
      Close();
      break;
  }
}

void C_PuzzleFrame::OpenHelp() {
  // Set before the script runs, so that a message sent from within it is not overwritten, and so
  // that the next tick does not find kStateInit and open the help again.
  mState = kStateHelp;
  if (TWindowManager* manager = TWindowManager::Instance()) manager->RunScriptInWindow(this, kHelpScript);
}

void C_PuzzleFrame::Close() {
  if (mClosing) return;
  // Also tells the destructor that the number is dealt with; clearing it again there could wipe
  // one stored since.
  mClosing = true;
  // Told now, not when the window goes: the scene may step on top again
  // before the closed screen is destroyed, and must see the puzzle as over.
  EndPuzzleNumber();
  CloseScreenOf(this, false);
}

void C_PuzzleFrame::EndPuzzleNumber() {
  if (mFamily != Family::kNavigation && mState != kStateQuit)
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetScenePuzzleIndex(-1);
}

bool C_PuzzleFrame::AnswerCoveredSkip(TPoint point) {
  if (mFamily == Family::kNavigation || mState != kStatePlay || mSkipCover.IsHidden()) return false;
  TWindow* parent = ButtonParent();
  TWindow* button = parent ? parent->FindChild("mg_skipbutton", -1) : nullptr;
  // An enabled button answers its own press, so the screen steps in only while it is disabled.
  if (!button || button->HasFlags(kEnabled)) return false;
  const TRect rect = button->GetScreenRect();
  if (!rect.Contains(ClientToScreen(point))) return false;

  PlaySound(kSkipNotReadySound, false);
  // The note hangs from the button's top right corner: a right edge of 700 and a top of 500 give
  // (700, 496).
  mSkipNote.Show(kSkipNotReadyLabel, TPoint(rect.right, rect.top - kNoteGap), ClockTime());
  return true;
}

bool C_PuzzleFrame::AnswerHintPress(TPoint point) {
  if (mState != kStatePlay) return false;
  const char* label = mFamily == Family::kNavigation ? kNavHintNoteLabel
                      : mFamily == Family::kSpin     ? kSpinHintNoteLabel
                                                     : nullptr;
  C_HOLogic* scene = GetHOLogic();
  // The point goes through screen coordinates because this window and the scene each have their
  // own client origin.
  const TPoint at = ClientToScreen(point);
  // Inlays and the mahjong have no label, so they leave the release unanswered.
  if (!label || !scene || !scene->IsOverHintButton(scene->ScreenToClient(at))) return false;
  if (TWindow* parent = ButtonParent())
    for (const char* name : {"mg_skipbutton", "mg_helpbutton", "mg_menubutton"})
      if (TWindow* button = parent->FindChild(name, -1); button && button->GetScreenRect().Contains(at)) return false;
  // Above the hint's caption, at the hint's right edge.
  const C_AnimButtonEntity& hint = scene->GetHintButton();
  // Half the width is added to the hint's x to reach its right edge: 400 with a picture 90 wide
  // gives 445.
  const TPoint corner(static_cast<int32_t>(hint.GetPosition().x) + hint.GetPictureWidth() / 2,
                      static_cast<int32_t>(scene->GetHintOnCaption().GetPosition().y) - kNoteGap);
  mHintNote.Show(label, corner, ClockTime());
  return true;
}

bool C_PuzzleFrame::IsHintNoteShown() { return mHintNote.IsShownAt(ClockTime()); }

// Tied to the cover as well as to its own time, so the note goes as soon as the skip is ready.
bool C_PuzzleFrame::SkipNoteShownAt(uint32_t now) const { return !mSkipCover.IsHidden() && mSkipNote.IsShownAt(now); }

bool C_PuzzleFrame::IsSkipNoteShown() { return SkipNoteShownAt(ClockTime()); }

void C_PuzzleFrame::StepFrameEnd(uint32_t time) {
  if (mFamily != Family::kNavigation) {
    mSkipCover.Step(time);
    if (SkipNoteShownAt(time)) mSkipNote.Step(time);
  }
  if (mHintNote.IsShownAt(time)) mHintNote.Step(time);
  if (mEffectRoot) mEffectRoot->FrameMove(TDrawParams(), -1);
}

void C_PuzzleFrame::DrawFrameEnd(uint32_t time) {
  if (mFamily != Family::kNavigation) {
    // Drawn from back to front: the cover, its note, the hint's note, and the effects on top.
    mSkipCover.Draw(time);
    if (SkipNoteShownAt(time)) mSkipNote.Draw(time);
  }
  if (mHintNote.IsShownAt(time)) mHintNote.Draw(time);
  if (mEffectRoot) mEffectRoot->Draw(TDrawParams(), -1);
}

uint32_t C_PuzzleFrame::ClockTime() {
  TAnimTask* task = GetAnimTask();
  return task ? task->GetTime() : 0;
}

const SceneElement* C_PuzzleFrame::ScenePuzzleTable(int32_t number, int32_t& count) const {
  // Zeroed first, so a caller looping over count reads no rows when there is no progress.
  count = 0;
  const C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetScenePuzzleElements(count, number) : nullptr;
}

const SceneElement* C_PuzzleFrame::NavPuzzleTable(int32_t number, int32_t& count) const {
  count = 0;
  const C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetNavPuzzleElements(count, number) : nullptr;
}

TWindow* C_PuzzleFrame::ButtonParent() const { return GetParent(); }
