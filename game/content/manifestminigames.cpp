/*
 * Sends a mini-game stage's rows to the rule for its kind, and holds the help-page step that those
 * rules share.
 */
#include "game/content/manifestminigames.h"

void AddMiniGameHelp(ManifestBuilder& b, const char* title, const char* body, const std::string& from) {
  b.Add(AssetKind::kLabel, title, from);
  b.Instructions(body, from);
  // A body label "abc" also asks for "abc_short"; body must not be null, since a std::string is
  // built from it.
  b.Instructions(std::string(body) + "_short", from);
}

bool AddMiniGameRows(ManifestBuilder& b, const StageRecord& stage, std::span<const SceneElement> rows,
                     const std::string& from) {
  // Only the kind is read from stage, so rows must already span that stage's elements. True means
  // a rule ran, not that each row passed: the picture puzzle's rule reports a bad row through
  // b.Fail and carries on.
  switch (stage.kind) {
    case kStageMGColor:
      AddColorGameRows(b, rows, from);
      return true;
    case kStageMGMemory:
      AddMemoryGameRows(b, rows, from);
      return true;
    case kStageMGDifference:
      AddDifferenceGameRows(b, rows, from);
      return true;
    case kStageMGFishingnet:
      AddFishingnetGameRows(b, rows, from);
      return true;
    case kStageMGThreadbeads:
      AddThreadbeadsGameRows(b, rows, from);
      return true;
    case kStageMGPearlMaking:
      AddPearlmakingGameRows(b, rows, from);
      return true;
    case kStageMGMikado:
      AddMikadoGameRows(b, rows, from);
      return true;
    case kStageMGPicturePuzzle:
      AddPicturePuzzleGameRows(b, rows, from);
      return true;
    case kStageMGPathfinder:
      AddPathfinderGameRows(b, rows, from);
      return true;
    case kStageMGSuperpose:
      AddSuperposeGameRows(b, rows, from);
      return true;
    case kStageMGShuffle:
      AddShuffleGameRows(b, rows, from);
      return true;
    // Nothing has been added to b here; AddStageNames turns the false into a Fail naming the stage
    // and its kind.
    default:
      return false;
  }
}
