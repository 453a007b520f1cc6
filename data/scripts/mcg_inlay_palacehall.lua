-- The inlay puzzle of the palace hall's scene: its backdrop, the frame buttons and
-- the puzzle window, which builds the board and pieces from its table.
dofile("scripts/puzzleframe.lua")

PuzzleScreen({ Bitmap{ name = "mcg_inlay_bg", x = 0, y = 0, image = "graphics/mcg_inlay_palacehall/mcg_palacehall_inlay_bg" } },
             MCG_InlayPalacehallWindow{ name = "mcg_inlay", x = 0, y = 0, w = 800, h = 600 })
