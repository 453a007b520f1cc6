-- The options dialog. The options window ("OptionsWindow") fills the
-- controls from the profile and sets the sound groups while the sliders
-- move; OK stores the levels (SaveVolumes), the check boxes switch at once.
-- Each row has its caption on the left and its control on the right.

-- Dark on the light page, as the dialogs' texts; the OK label light on its
-- green button.
local kFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }
local kTitleFont = { "fonts/default.mvec", 28, { 0.35, 0.15, 0.02, 1 } }
local kButtonFont = { "fonts/default.mvec", 20, { 1, 1, 1, 1 } }

local kCaptionX, kControlX = 60, 280
-- The middles of the rows: two volumes, then three check boxes.
local kSfxRow, kMusicRow = 100, 150
local kMuteRow, kFullScreenRow, kCursorRow = 210, 260, 310

local function Caption(name, middle, text)
  return Text{ name = name, x = kCaptionX, y = middle - 20, w = 200, h = 40, label = text, font = kFont,
               flags = kHAlignLeft + kVAlignCenter }
end

-- A slider lies along its row, as thick as its 24-pixel knob; its rail
-- picture is drawn upright and the slider turns it.
local function Level(name, middle)
  return Slider{ name = name, x = kControlX, y = middle - 12, w = 240, h = 24,
                 railmid = "graphics/menu_options/rail", sliderimage = "graphics/menu_options/knob",
                 sliderrollimage = "graphics/menu_options/knob_over" }
end

-- A 32-pixel check box; its pictures, in the order off, on, hovered while
-- off and hovered while on, are all of that size.
local function CheckBox(name, middle, command)
  return Button{ name = name, x = kControlX, y = middle - 16, w = 32, h = 32, type = kToggle, command = command,
                 graphics = { "graphics/menu_options/checkbox", "graphics/menu_options/checkbox_on",
                              "graphics/menu_options/checkbox_over", "graphics/menu_options/checkbox_on_over" } }
end

MakeDialog{
  Window{ name = "optionsdialog", x = 120, y = 90, w = 560, h = 420,
    Bitmap{ name = "optionsbg", x = 0, y = 0, image = "graphics/menu_options/options_bg" },
    OptionsWindow{ name = "options", x = 0, y = 0, w = 560, h = 420,
      Text{ name = "title", x = 0, y = 12, w = 560, h = 48, label = "#Options", font = kTitleFont,
            flags = kHAlignCenter + kVAlignCenter },
      Caption("sfxcaption", kSfxRow, "#Sound effects"),
      Level("sfxlevelslider", kSfxRow),
      Caption("musiccaption", kMusicRow, "#Music"),
      Level("musiclevelslider", kMusicRow),
      Caption("mutecaption", kMuteRow, "#Sound off"),
      CheckBox("mutebox", kMuteRow, function() ToggleSoundMute() end),
      Caption("fullscreencaption", kFullScreenRow, "#Full screen"),
      CheckBox("fullscreen", kFullScreenRow, function() ToggleFullScreen() end),
      Caption("cursorcaption", kCursorRow, "#Game cursor"),
      CheckBox("customcursor", kCursorRow, function() ToggleCustomCursor() end),
      Button{ name = "ok", x = 190, y = 352, w = 180, h = 48, default = true, cancel = true,
              command = function() SaveVolumes() CloseWindow() end,
              graphics = { "graphics/menu_options/button_ok", "graphics/menu_options/button_ok_over",
                           "graphics/menu_options/button_ok_click" },
              Text{ name = "ok_label", x = 0, y = 0, w = 180, h = 48, label = "#OK", font = kButtonFont,
                    flags = kHAlignCenter + kVAlignCenter } },
    },
  },
}
