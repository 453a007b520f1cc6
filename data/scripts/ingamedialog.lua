-- A dialog over a visit: the start of a stage, a reward, a story line. The
-- scene names the text and the portrait in gIngameDialogStringID and
-- gIngameDialogHead; OK tells the scene the dialog is done and closes.
dofile("scripts/screenparts.lua")

local head = gIngameDialogHead
if head == "" then head = nil end

MakeDialog{
  Window{ name = "ingamedialog", x = 180, y = 150, w = 440, h = 220,
    Bitmap{ name = "ingamedialogbg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Bitmap{ name = "ingamedialoghead", x = 12, y = 20, image = head },
    Text{ name = "ingamedialogtext", x = 150, y = 20, w = 275, h = 130, label = gIngameDialogStringID or "",
          font = kDialogTextFont, flags = kHAlignCenter + kVAlignCenter },
    DialogButton("ingamedialogok", 130, 160, "#OK", function()
      SendGameMessage("endofingamedialog")
      CloseWindow()
    end, { default = true }),
  },
}
