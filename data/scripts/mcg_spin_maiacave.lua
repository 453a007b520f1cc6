-- The spinning picture of the cave: the rings over their background layer,
-- in the scene puzzles' frame.
dofile("scripts/puzzleframe.lua")
PuzzleScreen({}, MCG_SpinMaiacaveWindow{ name = "mcg_spin_maiacave", x = 0, y = 0, w = 800, h = 600 })
