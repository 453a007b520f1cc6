-- The inlay puzzle of the palace garden's scene: its backdrop, the frame buttons and
-- the puzzle window, which builds the board and pieces from its table.
dofile("scripts/puzzleframe.lua")

PuzzleScreen({ Bitmap{ name = "mcg_inlay_bg", x = 0, y = 0, image = "graphics/mcg_inlay_palacegarden/mcg_palacegarden_inlay_bg" } },
             MCG_InlayPalacegardenWindow{ name = "mcg_inlay", x = 0, y = 0, w = 800, h = 600 })
