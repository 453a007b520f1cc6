-- The spinning picture of the secret room: the rings over their background layer,
-- in the scene puzzles' frame.
dofile("scripts/puzzleframe.lua")
PuzzleScreen({}, MCG_SpinSecretroomWindow{ name = "mcg_spin_secretroom", x = 0, y = 0, w = 800, h = 600 })
