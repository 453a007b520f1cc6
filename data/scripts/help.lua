-- How to play, in one page; a screen that names its own help texts (string
-- labels in gMG_HelpTitleStringID and gMG_HelpBodyStringID) shows those.

-- Dark text on the light page and on the light button.
local kFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }
local kTitleFont = { "fonts/default.mvec", 28, { 0.5, 0.25, 0.04, 1 } }
local kButtonFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }

MakeDialog{
  Window{ name = "helpdialog", x = 100, y = 60, w = 600, h = 480,
    Bitmap{ name = "helpbg", x = 0, y = 0, image = "graphics/menu_help/help_bg" },
    Text{ name = "title", x = 0, y = 10, w = 600, h = 50, label = gMG_HelpTitleStringID or "#How to play", font = kTitleFont,
          flags = kHAlignCenter + kVAlignCenter },
    Text{ name = "body", x = 40, y = 70, w = 520, h = 320, font = kFont, flags = kHAlignLeft + kVAlignTop,
          label = gMG_HelpBodyStringID or "#Find the objects of the list in each picture and click them. Use the items you collect on the "
               .. "places that need them. Between the scenes wait puzzles and little games; when one is too hard, "
               .. "the skip button comes free after a while. Your progress is kept in your player profile." },
    Button{ name = "close", x = 210, y = 410, w = 180, h = 48, default = true, cancel = true, command = function() CloseWindow() end,
            graphics = { "graphics/menu_help/button_close", "graphics/menu_help/button_close_over",
                         "graphics/menu_help/button_close_click" },
            Text{ name = "close_label", x = 0, y = 0, w = 180, h = 48, label = "#Back", font = kButtonFont,
                  flags = kHAlignCenter + kVAlignCenter } },
  },
}
