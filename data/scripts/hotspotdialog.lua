-- The dialog of a dialog object found in a visit: the text and portrait the
-- scene names in gIngameDialogStringID and gIngameDialogHead; OK tells the
-- scene the dialog is done and closes.
dofile("scripts/screenparts.lua")

local head = gIngameDialogHead
if head == "" then head = nil end

MakeDialog{
  Window{ name = "hotspotdialog", x = 180, y = 150, w = 440, h = 220,
    Bitmap{ name = "hotspotdialogbg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Bitmap{ name = "hotspotdialoghead", x = 12, y = 20, image = head },
    Text{ name = "hotspotdialogtext", x = 150, y = 20, w = 275, h = 130, label = gIngameDialogStringID or "",
          font = kDialogTextFont, flags = kHAlignCenter + kVAlignCenter },
    DialogButton("hotspotdialogok", 130, 160, "#OK", function()
      SendGameMessage("endofingamedialog")
      CloseWindow()
    end, { default = true }),
  },
}
