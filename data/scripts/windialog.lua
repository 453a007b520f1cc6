-- The dialog over a won visit: the completion text and the portrait the
-- scene names in gWinDialogStringID and gWinDialogHead, and OK, which tells
-- the scene the dialog is done and closes.
dofile("scripts/screenparts.lua")

local head = gWinDialogHead
if head == "" then head = nil end

MakeDialog{
  Window{ name = "windialog", x = 180, y = 150, w = 440, h = 220,
    Bitmap{ name = "windialogbg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Bitmap{ name = "windialoghead", x = 12, y = 20, image = head },
    Text{ name = "windialogtext", x = 150, y = 20, w = 275, h = 130, label = gWinDialogStringID or "",
          font = kDialogTextFont, flags = kHAlignCenter + kVAlignCenter },
    DialogButton("windialogok", 130, 160, "#OK", function()
      SendGameMessage("endofwindialog")
      CloseWindow()
    end, { default = true }),
  },
}
