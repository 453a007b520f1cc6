-- The options dialog. The options window ("OptionsWindow") fills the
-- controls from the profile and sets the sound groups while the sliders
-- move; OK stores the levels (SaveVolumes), the toggles switch at once.

local kFont = { "fonts/default.mvec", 20, { 1, 1, 1, 1 } }
local kTitleFont = { "fonts/default.mvec", 28, { 1, 0.9, 0.55, 1 } }

local function Caption(name, y, text)
  return Text{ name = name, x = 40, y = y, w = 220, h = 40, label = text, font = kFont,
               flags = kHAlignLeft + kVAlignCenter }
end

local function Toggle(name, y, text, command)
  return Button{ name = name, x = 280, y = y, w = 260, h = 40, type = kToggle, command = command,
                 graphics = { "graphics/menu_options/checkbox", "graphics/menu_options/checkbox_over",
                              "graphics/menu_options/checkbox_click", "graphics/menu_options/checkbox_select" },
                 Text{ name = name .. "_label", x = 60, y = 0, w = 200, h = 40, label = text, font = kFont,
                       flags = kHAlignLeft + kVAlignCenter } }
end

local function Level(name, y)
  return Slider{ name = name, x = 280, y = y, w = 240, h = 40,
                 railtop = "graphics/menu_options/rail", sliderimage = "graphics/menu_options/knob",
                 sliderrollimage = "graphics/menu_options/knob_over" }
end

MakeDialog{
  Window{ name = "optionsdialog", x = 120, y = 90, w = 560, h = 420,
    Bitmap{ name = "optionsbg", x = 0, y = 0, image = "graphics/menu_options/options_bg" },
    OptionsWindow{ name = "options", x = 0, y = 0, w = 560, h = 420,
      Text{ name = "title", x = 0, y = 10, w = 560, h = 50, label = "#Options", font = kTitleFont,
            flags = kHAlignCenter + kVAlignCenter },
      Caption("sfxcaption", 80, "#Sound effects"),
      Level("sfxlevelslider", 80),
      Caption("musiccaption", 140, "#Music"),
      Level("musiclevelslider", 140),
      Toggle("mutebox", 200, "#Sound off", function() ToggleSoundMute() end),
      Toggle("fullscreen", 250, "#Full screen", function() ToggleFullScreen() end),
      Toggle("customcursor", 300, "#Game cursor", function() ToggleCustomCursor() end),
      Button{ name = "ok", x = 190, y = 355, w = 180, h = 48, default = true, cancel = true,
              command = function() SaveVolumes() CloseWindow() end,
              graphics = { "graphics/menu_options/button_ok", "graphics/menu_options/button_ok_over",
                           "graphics/menu_options/button_ok_click" },
              Text{ name = "ok_label", x = 0, y = 0, w = 180, h = 48, label = "#OK", font = kFont,
                    flags = kHAlignCenter + kVAlignCenter } },
    },
  },
}
