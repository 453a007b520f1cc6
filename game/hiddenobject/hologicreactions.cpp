// The reactions to a used item and the follow-up animations they start.
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/reactions/scenereaction.h"
#include "game/shell/progress/playerprogress.h"

void C_HOLogic::ApplySceneAction(int32_t code, int32_t hotspotIndex, int32_t& item, int32_t& puzzle,
                                 int32_t& dialog) {
  mEffectRequest.playNow = mEffectRequest.deferred = false;
  SceneReaction reaction(*this, hotspotIndex);
  if (const Reaction* found = FindReaction(code)) found->run(reaction);
  item = reaction.Result();
  puzzle = reaction.PuzzleNumber();
  dialog = reaction.DialogCode();
}

void C_HOLogic::StartFollowUpAnimation(C_StaticAnimEntity& entity, int32_t group) {
  // A flight gives way to its landing (2 -> 3), a play to its sequel (4 -> 5).
  int32_t next = -1;
  if (group == 2) next = 3;
  if (group == 4) next = 5;
  if (next == -1) return;
  entity.SetHidden(true);
  for (C_StaticAnimEntity& anim : mAnimEntities) {
    if (anim.GetGroup() != next) continue;
    // Only the follow-up is recorded: the next visit starts with it shown.
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetElementState(anim.GetId(), kElemStateShown);
    anim.SetHidden(false);
    anim.Play(0);
    return;
  }
}

void C_HOLogic::CompleteFollowUps() {
  // A flight cut short by leaving still lands for the next visit.
  for (C_SplineAnimEntity& path : mPathAnimEntities)
    if (!path.IsHidden()) StartFollowUpAnimation(path, path.GetGroup());
}
