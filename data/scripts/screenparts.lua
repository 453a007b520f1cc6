-- Pieces the game's screen scripts share: texts, buttons and the cover
-- picture that a screen fades. A screen window comes after its named
-- controls and its cover, so that they exist when it starts; it lets the
-- mouse through to the buttons below it.

kScreenFont = { "fonts/default.mvec", 20, { 1, 1, 1, 1 } }
kScreenTitleFont = { "fonts/default.mvec", 30, { 1, 0.85, 0.4, 1 } }

function ScreenText(name, x, y, w, h, label, font)
  return Text{ name = name, x = x, y = y, w = w, h = h, label = label or "", font = font or kScreenFont,
               flags = kHAlignCenter + kVAlignCenter }
end

-- A button of w x h with its label centred on it in font; extra's fields
-- (graphics, default, ...) go on the button.
function LabelledButton(name, x, y, w, h, label, font, command, extra)
  local button = { name = name, x = x, y = y, w = w, h = h, command = command,
                   Text{ name = name .. "_label", x = 0, y = 0, w = w, h = h, label = label, font = font,
                         flags = kHAlignCenter + kVAlignCenter } }
  for key, value in pairs(extra or {}) do button[key] = value end
  return Button(button)
end

function ScreenButton(name, x, y, w, label, command, extra)
  return LabelledButton(name, x, y, w, 36, label, kScreenFont, command, extra)
end

-- Text on the dialogs' light backdrop is dark, as the help's texts.
kDialogTextFont = { "fonts/default.mvec", 20, { 0.16, 0.11, 0.06, 1 } }

-- A dialog's answer: the dialogs' light green button picture (180 x 48)
-- under a dark label.
function DialogButton(name, x, y, label, command, extra)
  local fields = { graphics = { "graphics/menu_dialog/button_yesno", "graphics/menu_dialog/button_yesno_over",
                                "graphics/menu_dialog/button_yesno_click" } }
  for key, value in pairs(extra or {}) do fields[key] = value end
  return LabelledButton(name, x, y, 180, 48, label, kDialogTextFont, command, fields)
end

function ScreenPicture(name, x, y, w, h, image)
  return Bitmap{ name = name, x = x, y = y, w = w or 1, h = h or 1, image = image }
end

-- The cover over the whole screen that the screen fades out of and into view:
-- a dark picture, so that a screen comes out of the dark and goes into it,
-- and nothing of the next screen shows before this one has gone.
function ScreenCover(name)
  return ScreenPicture(name, 0, 0, 800, 600, "graphics/gui/screen_fadebg")
end

-- The frame buttons of the puzzle and mini-game screens, which the screens
-- find by name ("mg_menubutton", "mg_helpbutton", "mg_skipbutton"): 108
-- wide along the bottom edge, or at the height y where a screen asks.
function FrameButton(name, x, label, command, y)
  return ScreenButton(name, x, y or 556, 108, label, command, {
    graphics = { "graphics/mcg_frame/" .. name, "graphics/mcg_frame/" .. name .. "_over",
                 "graphics/mcg_frame/" .. name .. "_click" } })
end

-- The frame's help button: the screen is told, then the help opens; the
-- help tells the screen again as it closes.
function FrameHelp()
  SendGameMessage("startofhelp")
  DoModal("scripts/mg_help.lua")
end
