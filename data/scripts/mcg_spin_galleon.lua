-- The spinning picture of the galleon: the rings over their background layer,
-- in the scene puzzles' frame.
dofile("scripts/puzzleframe.lua")
PuzzleScreen({}, MCG_SpinGalleonWindow{ name = "mcg_spin_galleon", x = 0, y = 0, w = 800, h = 600 })
