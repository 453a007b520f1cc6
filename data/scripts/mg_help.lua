-- The help of a puzzle or mini-game: the title and body string labels the
-- screen put into gMG_HelpTitleStringID and gMG_HelpBodyStringID. Closing it
-- tells the screen, which waits meanwhile.

-- Dark text on the light page and on the light button.
local kFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }
local kTitleFont = { "fonts/default.mvec", 28, { 0.5, 0.25, 0.04, 1 } }
local kButtonFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }

local function Close()
  CloseWindow()
  SendGameMessage("endofhelp")
end

MakeDialog{
  Window{ name = "mghelpdialog", x = 150, y = 100, w = 500, h = 360,
    Bitmap{ name = "mghelpbg", x = 0, y = 0, image = "graphics/menu_help/mg_help_bg" },
    Text{ name = "title", x = 0, y = 12, w = 500, h = 50, label = gMG_HelpTitleStringID or "", font = kTitleFont,
          flags = kHAlignCenter + kVAlignCenter },
    Text{ name = "body", x = 35, y = 70, w = 430, h = 200, label = gMG_HelpBodyStringID or "", font = kFont,
          flags = kHAlignLeft + kVAlignTop },
    Button{ name = "close", x = 160, y = 290, w = 180, h = 48, default = true, cancel = true, command = Close,
            graphics = { "graphics/menu_help/button_close", "graphics/menu_help/button_close_over",
                         "graphics/menu_help/button_close_click" },
            Text{ name = "close_label", x = 0, y = 0, w = 180, h = 48, label = "#OK", font = kButtonFont,
                  flags = kHAlignCenter + kVAlignCenter } },
  },
}
