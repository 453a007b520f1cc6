-- The mahjong board of scene puzzles 6, 7 and 8. The board window picks its
-- layout and shows its background in "mcg_mahjong_bg" by the puzzle number.
dofile("scripts/puzzleframe.lua")

PuzzleScreen({ ScreenPicture("mcg_mahjong_bg", 0, 0, 800, 600) },
             MCG_MahjongWindow{ name = "mcg_mahjong", x = 0, y = 0, w = 800, h = 600 })
