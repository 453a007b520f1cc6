/*
 * Holds the table of scene puzzles and looks a row up by its number.
 */
#include "game/hiddenobject/scenepuzzles.h"

namespace {

// The mahjong reads the number to pick its layout, so three numbers share it.
constexpr ScenePuzzleLaunch kLaunches[] = {
    {0, "scripts/mcg_spin_maiacave.lua", "ho_maiacave"},
    {1, "scripts/mcg_spin_galleon.lua", "ho_galley"},
    {2, "scripts/mcg_spin_secretroom.lua", "ho_wizardsecretroom"},
    {3, "scripts/mcg_inlay_hephaistosa.lua", "ho_hephaistos_a"},
    {4, "scripts/mcg_inlay_palacegarden.lua", "ho_palacegarden"},
    {5, "scripts/mcg_inlay_palacehall.lua", "ho_palacehall"},
    {6, "scripts/mcg_mahjong.lua", "ho_hephaistos_b"},
    {7, "scripts/mcg_mahjong.lua", "ho_clearing"},
    {8, "scripts/mcg_mahjong.lua", "ho_wizardatrium"},
};

}  // namespace

const ScenePuzzleLaunch* FindScenePuzzle(int32_t number) {
  // The number is used directly as the index, so rows must stay in number order without gaps, and
  // the two range constants must change together with the table.
  if (number < kFirstScenePuzzle || number > kLastScenePuzzle) return nullptr;
  return &kLaunches[number];
}
