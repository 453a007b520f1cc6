/*
 * Maps a stage kind to its script path with a single switch. The results are string literals, so
 * they stay valid for the whole run and must not be freed.
 */
#include "game/shell/stagescreens.h"

#include "game/content/records.h"

const char* GetStageScreenScript(int32_t kind) {
  switch (kind) {
    case kStageMainMenu: return "scripts/mainmenu.lua";
    case kStageSelectionMap: return "scripts/selectionmap.lua";
    // Both hidden-object kinds share one script, as the two difference kinds do below, so such a
    // script cannot tell its kind from the path alone.
    case kStageHOWordList:
    case kStageHOShapes: return "scripts/hogame.lua";
    case kStageMGColor: return "scripts/mg_color.lua";
    case kStageMGPathfinder: return "scripts/mg_pathfinder.lua";
    case kStageMGThreadbeads: return "scripts/mg_threadbeads.lua";
    case kStageMGFishingnet: return "scripts/mg_fishingnet.lua";
    case kStageMGSuperpose: return "scripts/mg_superpose.lua";
    case kStageMGDifference:
    case kStageMGDifference2: return "scripts/mg_difference.lua";
    case kStageMGMikado: return "scripts/mg_mikado.lua";
    case kStageMGShuffle: return "scripts/mg_shuffle.lua";
    case kStageMGMemory: return "scripts/mg_memory.lua";
    case kStageMGPicturePuzzle: return "scripts/mg_picturepuzzle.lua";
    case kStageMGPearlMaking: return "scripts/mg_pearlmaking.lua";
    case kStageCutScene: return "scripts/comicstrip.lua";
    case kStageCongratulations: return "scripts/congratulations.lua";
    // Callers must test for null before using the path.
    default: return nullptr;
  }
}
