/*
 * Plays a game of repeating tunes: the orbs light up in a random order, and the player clicks them
 * in the same order. StepState moves between replay, play and the pauses after an answer;
 * OnMouseUp passes the clicked orb to CheckOrb, and Answer turns the result into the next state.
 * The replay and the player's answers share one index in the current sequence, so each phase has
 * to leave it where the next one starts. Finished sequences open their doors through a flag that
 * StepGame picks up.
 */
#include "game/minigames/memorylogic.h"

#include <cstdio>
#include <string>

#include "core/base/task.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/widgets/image.h"
#include "core/windows/windowmanager.h"
#include "game/content/records.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"

namespace {

std::string Numbered(const char* format, int32_t n) {
  // Longer names are cut to 31 characters and the closing zero.
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// Changes both flags together, so a hidden window is disabled too. A window that wasn't found is
// ignored.
void SetShown(TWindow* window, bool show) {
  if (!window) return;
  if (show) {
    window->AddFlags(TWindow::kEnabled | TWindow::kVisible);
  } else {
    window->RemoveFlags(TWindow::kEnabled | TWindow::kVisible);
  }
}

}  // namespace

const C_MiniGame::Protocol C_MG_MemoryLogic::kProtocol = {
    "fadebg", kMemoryHelpTitleLabel, kMemoryHelpBodyLabel, kMemorySuccessLabel, true, true};

TWindow* C_MG_MemoryLogic::Create() { return new C_MG_MemoryLogic; }

C_MG_MemoryLogic::C_MG_MemoryLogic() : C_MiniGame(kProtocol) {
  mBindings.Bind("OnButton", this, &C_MG_MemoryLogic::OnButton);
}

C_MG_MemoryLogic::~C_MG_MemoryLogic() = default;

void C_MG_MemoryLogic::OnButton(int32_t) {}

void C_MG_MemoryLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  ShowListener(false);
  ShowTurn();
  ShowProgressLamps(0);
  mSequenceIndex = 0;
  // Makes the first StepGame set every door from its sequence's done flag, so doors opened in an
  // earlier game close again.
  mDoorsDirty = true;
  InitSequences();
  BuildFromElements();
  InitProtocolEnd();
}

// Draws new tunes at each Init; only lengths and doors come from the table. The same orb may come
// up twice running. Without a platform every slot is orb 0.
void C_MG_MemoryLogic::InitSequences() {
  TPlatform* platform = TPlatform::GetInstance();
  for (int32_t r = 0; r < kMemorySequenceCount; ++r) {
    MemorySequence& s = mSequences[r];
    s = MemorySequence();
    s.length = gMemorySequenceTable[r].length;
    for (int32_t i = 0; i < s.length; ++i)
      s.slots[i] = platform ? static_cast<int32_t>(platform->Random() % kMemoryOrbCount) : 0;
    s.door = gMemorySequenceTable[r].door;
  }
}

void C_MG_MemoryLogic::BuildFromElements() {
  mOrbs.clear();
  mEffects.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t r = 0; rows && r < count; ++r) {
    const ElementPictures pictures = MemoryOrbPictures(rows[r]);
    // Rows without an orb picture are skipped, so an orb's place in mOrbs can differ from its row,
    // which is kept as its id. Sequences and FindOrbAt count by place in mOrbs.
    if (pictures.picture.empty()) continue;
    C_ButtonEntity orb;
    orb.SetFromElement(rows[r]);
    orb.SetPictures(TString(pictures.picture.c_str()), TString(PictureVariant(pictures.picture, kOverPng).c_str()),
                    TString(PictureVariant(pictures.picture, kClickPng).c_str()));
    orb.SetId(r);
    mOrbs.push_back(orb);
  }
  int32_t effectCount = 0;
  const SceneEffect* effects = StageEffects(effectCount);
  TFxSpriteAnimTask* task = GetFxSpriteAnimTask();
  for (int32_t i = 0; effects && i < effectCount; ++i)
    mEffects.push_back(CreateFxSprite(1, TString(effects[i].script), task));
  // The sparkles stand still while the screen's clock is paused.
  if (task)
    if (TAnimTask* own = GetAnimTask()) task->SetClock(own->GetClock());
}

// Null once the last sequence is done, because CheckOrb then leaves mSequenceIndex at
// kMemorySequenceCount. Callers have to test for it.
MemorySequence* C_MG_MemoryLogic::Current() {
  return mSequenceIndex >= 0 && mSequenceIndex < kMemorySequenceCount ? &mSequences[mSequenceIndex] : nullptr;
}

int32_t C_MG_MemoryLogic::FindOrbAt(TPoint point) const {
  const int64_t limit = static_cast<int64_t>(kMemoryOrbRadius) * kMemoryOrbRadius;
  for (size_t i = 0; i < mOrbs.size(); ++i) {
    const TVec2& p = mOrbs[i].GetPosition();
    const double dx = static_cast<double>(p.x) - point.x, dy = static_cast<double>(p.y) - point.y;
    // Compares squared distances, which needs no root. A point exactly at the radius misses, and
    // where two orbs overlap the first in the list wins.
    if (dx * dx + dy * dy < static_cast<double>(limit)) return static_cast<int32_t>(i);
  }
  return -1;
}

// Lighting the orbs also starts every orb's sound at once; any other state is silent.
void C_MG_MemoryLogic::SetAllOrbs(int32_t state) {
  for (C_ButtonEntity& orb : mOrbs) {
    orb.SetState(state);
    if (state == C_ButtonEntity::kClicked) PlaySound(orb.GetSoundName(), false);
  }
}

void C_MG_MemoryLogic::ResetOrbs() {
  for (C_ButtonEntity& orb : mOrbs) orb.SetState(C_ButtonEntity::kNormal);
}

void C_MG_MemoryLogic::ShowListener(bool show) { SetShown(FindNamed(kMemoryListenerText), show); }

void C_MG_MemoryLogic::ShowTurn() {
  TWindow* text = FindNamed(kMemoryTurnText);
  const bool show = mState == kMGStatePlay;
  // StepState calls this on each run, so the flags are touched only when the visibility really
  // changes.
  if (text && text->HasFlags(TWindow::kVisible) != show) SetShown(text, show);
}

// Mode 0 hides all lamps, mode 2 shows the progress, and other values do nothing.
void C_MG_MemoryLogic::ShowProgressLamps(int32_t mode) {
  if (mode != 0 && mode != 2) return;
  const MemorySequence* s = Current();
  for (int32_t i = 0; i < kMemoryLampCount; ++i) {
    TWindow* window = FindNamed(Numbered(kMemoryLampFormat, i + 1).c_str());
    if (!window) continue;
    if (mode == 0 || !s || i >= s->length) {
      SetShown(window, false);
      continue;
    }
    // Places already answered show their orb's colour and the rest are grey. With length 4 and
    // index 2, lamps 1 and 2 are coloured, 3 and 4 grey, and any further ones hidden.
    const int32_t orb = i < s->index ? s->Slot(i) : -1;
    const char* picture = orb >= 0 && orb < kMemoryOrbCount ? kMemoryLampPictures[orb] : kMemoryGreyLamp;
    if (window->IsKindOf(TImage::ClassId()))
      static_cast<TImage*>(window)->SetTexture(TTexture::Get(picture), 1.0f);
    SetShown(window, true);
  }
}

// Shows one window of each door's pair. If either is missing the pair is left alone, so a door
// never ends up with neither picture.
void C_MG_MemoryLogic::UpdateDoors() {
  for (const MemorySequence& s : mSequences) {
    TWindow* closed = FindNamed(Numbered(kMemoryClosedDoorFormat, s.door).c_str());
    TWindow* open = FindNamed(Numbered(kMemoryOpenDoorFormat, s.door).c_str());
    if (!closed || !open) continue;
    SetShown(open, s.done);
    SetShown(closed, !s.done);
  }
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

// Plays the tune one step per call and returns true when it is over. Index -1 means not started, 0
// to length - 1 is the note being played, and length means finished. Each note stays lit for
// kOrbLitMs, then the orbs stay dark for kOrbGapMs before the next.
bool C_MG_MemoryLogic::ReplayStep() {
  MemorySequence* s = Current();
  if (!s) return true;
  const uint32_t t = ClockTime();
  if (s->index < 0) {
    s->index = 0;
    if (const int32_t o = s->Slot(0); o >= 0 && o < static_cast<int32_t>(mOrbs.size())) {
      mOrbs[o].SetState(C_ButtonEntity::kClicked);
      PlaySound(mOrbs[o].GetSoundName(), false);
    }
    mLastReplayTime = t;
    return false;
  }
  if (s->index < s->length) {
    const int32_t o = s->Slot(s->index);
    if (o < 0 || o >= static_cast<int32_t>(mOrbs.size())) {
      // A board without that orb: the place passes unseen.
      ++s->index;
      return false;
    }
    C_ButtonEntity& orb = mOrbs[o];
    if (orb.GetState() == C_ButtonEntity::kClicked) {
      // The unsigned difference stays right even when the clock value wraps past its maximum.
      if (t - mLastReplayTime >= kOrbLitMs) {
        // The index moves on when the light goes out, so the next call already waits for the
        // following note. The dark gap is what makes the same orb twice in a row look like two
        // notes.
        ++s->index;
        mLastReplayTime = t;
        orb.SetState(C_ButtonEntity::kNormal);
      }
    } else if (orb.GetState() == C_ButtonEntity::kNormal && t - mLastReplayTime >= kOrbGapMs) {
      orb.SetState(C_ButtonEntity::kClicked);
      PlaySound(orb.GetSoundName(), false);
      mLastReplayTime = t;
    }
    return false;
  }
  // Back to the first place, where CheckOrb starts comparing the player's answers.
  s->index = 0;
  return true;
}

// Compares the orb with the place the player has reached. In a sequence of 3, right answers at
// index 0 and 1 move on and the one at index 2 finishes it. A wrong answer leaves the index alone,
// since the replay that follows resets it.
int32_t C_MG_MemoryLogic::CheckOrb(int32_t orb) {
  MemorySequence* s = Current();
  if (!s || orb != s->Slot(s->index)) return kAnswerWrong;
  if (s->index < s->length - 1) {
    ++s->index;
    return kAnswerRight;
  }
  s->done = true;
  // From here on Current is the next sequence, or null after the last one.
  ++mSequenceIndex;
  return mSequenceIndex > kMemorySequenceCount - 1 ? kAnswerWon : kAnswerSequenceDone;
}

void C_MG_MemoryLogic::Answer(int32_t result) {
  switch (result) {
    case kAnswerRight:
      ShowProgressLamps(2);
      break;
    case kAnswerSequenceDone:
      ShowProgressLamps(0);
      // The pauses in StepState count from this reset, here and after a wrong answer.
      mTickCount = 0;
      mState = kStateSequenceDone;
      mDoorsDirty = true;
      break;
    case kAnswerWrong:
      ShowProgressLamps(0);
      mState = kStateWrong;
      mTickCount = 0;
      break;
    case kAnswerWon:
      EnterWon();
      ShowProgressLamps(0);
      mDoorsDirty = true;
      PlayEffectAt(kMemoryPearlEffect, TVec2(kPearlX, kPearlY));
      PlayWinEffectsBig();
      mTickCount = 0;
      break;
    default:
      break;
  }
}

void C_MG_MemoryLogic::StartReplay() {
  // Makes ReplayStep begin with the first note at once, without waiting for a gap.
  if (MemorySequence* s = Current()) s->index = -1;
  mState = kStateReplay;
  ShowListener(true);
  ShowProgressLamps(0);
}

void C_MG_MemoryLogic::StepState() {
  switch (mState) {
    case kMGStateHelpClosed:
      // The base class handles the closing help first; StartReplay then sets the state, so its
      // choice is the one that stands.
      C_MiniGame::StepState();
      // An orb left lit or hovered when the help opened would stall the
      // replay or show a note that is not in the tune.
      ResetOrbs();
      StartReplay();
      break;
    case kStateReplay:
      if (ReplayStep()) {
        mState = kMGStatePlay;
        ShowListener(false);
      }
      break;
    case kStateSequenceDone:
    // A finished sequence and a wrong answer both end in a replay: of the next tune in the first
    // case, of the same one in the second.
    case kStateAfterWrong:
      if (mTickCount % kReplayDelay == 0) StartReplay();
      break;
    case kStateWrong:
      if (mTickCount % kWrongDelay == 0) {
        // A wrong answer passes through three states: a pause, all orbs lit with their sounds,
        // then dark again until the replay.
        SetAllOrbs(C_ButtonEntity::kClicked);
        mTickCount = 0;
        mState = kStateWrongFlash;
      }
      break;
    case kStateWrongFlash:
      if (mTickCount % kFlashUpdates == 0) {
        SetAllOrbs(C_ButtonEntity::kNormal);
        mTickCount = 0;
        mState = kStateAfterWrong;
      }
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
  // Runs after the switch, so the text already follows a state changed in this update.
  ShowTurn();
}

bool C_MG_MemoryLogic::OnMouseMove(TPoint point) {
  if (mState != kMGStatePlay) return false;
  ResetOrbs();
  const int32_t orb = FindOrbAt(point);
  if (orb >= 0) mOrbs[orb].SetState(C_ButtonEntity::kOver);
  return false;
}

// A press only lights the orb and plays its note; the answer counts on release.
bool C_MG_MemoryLogic::OnMouseDown(TPoint point) {
  if (mState != kMGStatePlay) return false;
  ResetOrbs();
  const int32_t orb = FindOrbAt(point);
  if (orb >= 0) {
    mOrbs[orb].SetState(C_ButtonEntity::kClicked);
    PlaySound(mOrbs[orb].GetSoundName(), false);
  }
  return false;
}

bool C_MG_MemoryLogic::OnMouseUp(TPoint point) {
  if (mState != kMGStatePlay) return false;
  ResetOrbs();
  const int32_t orb = FindOrbAt(point);
  if (orb >= 0) {
    // Judges the orb under the release point, even if the press was on another one. A release
    // beside the orbs is no answer and costs nothing.
    Answer(CheckOrb(orb));
    mOrbs[orb].SetState(C_ButtonEntity::kNormal);
  }
  return false;
}

void C_MG_MemoryLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  for (C_ButtonEntity& orb : mOrbs) visit(orb);
  visit(mSkipCover);
}

void C_MG_MemoryLogic::StepGame(uint32_t) {
  // Doors wait for this step, so several changes before it lead to one update of the windows.
  if (mDoorsDirty) {
    UpdateDoors();
    mDoorsDirty = false;
  }
  for (const std::shared_ptr<TFxSprite>& effect : mEffects)
    if (effect) effect->FrameMove(TDrawParams(), -1);
}

void C_MG_MemoryLogic::DrawGame(uint32_t) {
  for (const std::shared_ptr<TFxSprite>& effect : mEffects)
    if (effect) effect->Draw(TDrawParams(), -1);
}
