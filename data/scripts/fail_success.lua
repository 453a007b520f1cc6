-- The result of a mini-game: the string label the game put into
-- gFailSuccesStringID, and one button. Closing it tells the game, which
-- then leaves (a win) or starts a new board (the colour game's failure).

-- Dark on the light backdrop and on the light button, as the other dialogs.
local kFont = { "fonts/default.mvec", 22, { 0.16, 0.11, 0.06, 1 } }

local function Close()
  CloseWindow()
  SendGameMessage("endoffailsuccess")
end

MakeDialog{
  Window{ name = "failsuccessdialog", x = 180, y = 170, w = 440, h = 240,
    Bitmap{ name = "failsuccessbg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Text{ name = "result", x = 20, y = 20, w = 400, h = 130, label = gFailSuccesStringID or "", font = kFont,
          flags = kHAlignCenter + kVAlignCenter },
    Button{ name = "failsuccessok", x = 130, y = 170, w = 180, h = 48, default = true, cancel = true, command = Close,
            graphics = { "graphics/menu_dialog/button_yesno", "graphics/menu_dialog/button_yesno_over",
                         "graphics/menu_dialog/button_yesno_click" },
            Text{ name = "failsuccessok_label", x = 0, y = 0, w = 180, h = 48, label = "#OK", font = kFont,
                  flags = kHAlignCenter + kVAlignCenter } },
  },
}
