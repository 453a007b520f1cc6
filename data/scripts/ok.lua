-- A message with one answer. DisplayDialog{ 'scripts/ok.lua', body = label,
-- title = label } returns once the player has read it.

-- Dark on the light backdrop, as the help's texts, and on the light buttons.
local kFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }
local kTitleFont = { "fonts/default.mvec", 26, { 0.5, 0.25, 0.04, 1 } }
local kButtonFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }
local dialog = gDialogTable or {}

MakeDialog{
  Window{ name = "okdialog", x = 180, y = 180, w = 440, h = 220,
    Bitmap{ name = "okbg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Text{ name = "title", x = 20, y = 10, w = 400, h = 40, label = dialog.title or "", font = kTitleFont,
          flags = kHAlignCenter + kVAlignCenter },
    Text{ name = "body", x = 20, y = 55, w = 400, h = 85, label = dialog.body or "", font = kFont,
          flags = kHAlignCenter + kVAlignCenter },
    Button{ name = "ok", x = 130, y = 150, w = 180, h = 48, default = true, cancel = true,
            command = function() CloseWindow("ok") end,
            graphics = { "graphics/menu_dialog/button_yesno", "graphics/menu_dialog/button_yesno_over",
                         "graphics/menu_dialog/button_yesno_click" },
            Text{ name = "ok_label", x = 0, y = 0, w = 180, h = 48, label = "#OK", font = kButtonFont,
                  flags = kHAlignCenter + kVAlignCenter } },
  },
}
