/*
 * Plays a hint-pressing player for the story walk and sorts what each press brought up into
 * `tally` or `unanswered`. A press and its answer fall on different steps, so the serial of the
 * pressed screen is kept between calls and tells the next call whether an answer is due. In a
 * visit the calls alternate between pressing and reading; a close-up or puzzle gets one press per
 * serial. The return value tells the walk whether the step was used up.
 */
#include "tests/game/shell/hintpresser.h"

#include <algorithm>
#include <iterator>

#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/shell/storywalk.h"

namespace storywalk {

namespace {

// The hint button's middle on the strip.
constexpr int kHintX = 762, kHintY = 547;

// Half-open box: a picture 50 wide at x 100 covers 100 up to but not including 150, so pictures
// laid edge to edge never both claim a point.
bool Covers(const C_Entity& entity, const TVec2& point) {
  const TVec2 at = entity.GetPosition();
  return point.x >= at.x && point.y >= at.y && point.x < at.x + static_cast<float>(entity.GetPictureWidth()) &&
         point.y < at.y + static_cast<float>(entity.GetPictureHeight());
}

// Whether the point lies on something the player sees and can act on: a
// shown object or hotspot of the visit, or an item on the shown bar.
bool OnAThingInSight(C_HOLogic& scene, const TVec2& point) {
  for (auto* list : {&scene.GetItemEntities(), &scene.GetHotspotEntities()})
    for (const C_PictureEntity& entity : *list)
      if (!entity.IsHidden() && !entity.IsDisabled() && Covers(entity, point)) return true;
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!scene.IsInventoryOpen() || !progress) return false;
  C_Inventory& bar = progress->GetInventory();
  for (int32_t position = 0; position < kInventoryPageSize; ++position) {
    // An empty bar position gives item -1, for which GetSlot returns null, hence the test before
    // the button is read.
    const InventorySlot* slot = bar.GetSlot(bar.ItemAtBarPosition(position));
    if (slot && Covers(slot->button, point)) return true;
  }
  return false;
}

std::string At(int stage) { return "stage " + std::to_string(stage) + ": "; }

}  // namespace

void HintPresser::Press() { ClickAt(kHintX, kHintY); }

bool HintPresser::Scene(C_HOLogic& scene, int serial, int stage) {
  if (mSceneSerial == serial) {
    // Clearing the serial makes the next call for this same visit press again, after the walk has
    // taken its own action.
    mSceneSerial = -1;
    ReadSceneAnswer(scene, stage);
    return false;
  }
  // Charged, so that the press is the hint's and not the note that it recharges.
  C_AnimButtonEntity& button = scene.GetHintButton();
  button.SetFrame(40);
  button.Stop();
  // Holding the old ring keeps it alive, so a new ring cannot reuse its address and pass for the
  // old one in the pointer comparison.
  mRingBefore = scene.GetHintCircle();
  // A bubble on screen after the press is the press's answer.
  scene.EndBubble();
  Press();
  mSceneSerial = serial;
  return true;
}

// A new ring outranks a bubble: once the ring has changed, the bubble's text is not judged.
void HintPresser::ReadSceneAnswer(C_HOLogic& scene, int stage) {
  const std::shared_ptr<TFxSprite>& ring = scene.GetHintCircle();
  const SpeechBubble& bubble = scene.GetBubble();
  const std::string said = bubble.shownAt != 0 ? std::string(bubble.textId.View()) : std::string();
  if (ring && ring != mRingBefore) {
    const TVec2 centre(ring->GetRenderOffset().x, ring->GetRenderOffset().y);
    if (OnAThingInSight(scene, centre))
      ++tally.rings;
    else
      unanswered.push_back(At(stage) + "a ring at " + std::to_string(static_cast<int>(centre.x)) + "," +
                           std::to_string(static_cast<int>(centre.y)) + " around nothing in sight");
  } else if (std::find(std::begin(kHONoHintBubbles), std::end(kHONoHintBubbles), said) !=
             std::end(kHONoHintBubbles)) {
    // A set, so the same reason given twice in one stage is recorded once.
    tally.reasonStages[said].insert(stage);
  } else {
    unanswered.push_back(At(stage) + (said.empty() ? "no bubble" : "\"" + said + "\"") + " and no ring");
  }
  mRingBefore.reset();
}

bool HintPresser::CloseUp(int serial, int stage) {
  // The same serial again means the close-up outlived its press.
  if (serial == mCloseUpSerial) {
    unanswered.push_back(At(stage) + "the close-up stays open after the hint");
    return false;
  }
  mCloseUpSerial = serial;
  Press();
  ++tally.closeUps;
  return true;
}

bool HintPresser::Puzzle(C_PuzzleFrame& puzzle, int serial, int stage) {
  const C_PuzzleFrame::Family family = puzzle.GetFamily();
  if (family != C_PuzzleFrame::Family::kNavigation && family != C_PuzzleFrame::Family::kSpin) return false;
  if (mPuzzleAnswerDue && serial == mPuzzleSerial) {
    mPuzzleAnswerDue = false;
    if (puzzle.IsHintNoteShown())
      ++tally.notes;
    else
      unanswered.push_back(At(stage) + "no note in the puzzle");
    return true;
  }
  // Already pressed and read: false leaves the step to the walk.
  if (serial == mPuzzleSerial) return false;
  mPuzzleSerial = serial;
  mPuzzleAnswerDue = true;
  Press();
  return true;
}

}  // namespace storywalk
