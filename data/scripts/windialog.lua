-- The dialog over a won visit: the completion text and the portrait the
-- scene names in gWinDialogStringID and gWinDialogHead, and OK, which tells
-- the scene the dialog is done and closes.
dofile("scripts/screenparts.lua")

local kTextFont = { "fonts/default.mvec", 20, { 1, 1, 1, 1 } }
local head = gWinDialogHead
if head == "" then head = nil end

MakeDialog{
  Window{ name = "windialog", x = 180, y = 150, w = 440, h = 220,
    Bitmap{ name = "windialogbg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Bitmap{ name = "windialoghead", x = 12, y = 20, image = head },
    Text{ name = "windialogtext", x = 150, y = 20, w = 275, h = 130, label = gWinDialogStringID or "",
          font = kTextFont, flags = kHAlignCenter + kVAlignCenter },
    ScreenButton("windialogok", 160, 170, 120, "#OK", function()
      SendGameMessage("endofwindialog")
      CloseWindow()
    end, { default = true }),
  },
}
