-- The pause, opened with Escape or the menu button: go on, or leave for the
-- main menu. Over a hidden-object visit (its functions are bound) the visit
-- is told and carries out the quit itself; over the stand-ins the stage ends
-- here. A mini-game opens it with quit = true: told, it fades out and ends
-- its stage itself; the games with a pause hold play while it is open.
local dialog = gDialogTable or {}
gDialogTable = nil
local overScene = type(ClickMap) == "function" or dialog.quit == true
if dialog.quit == true then SendGameMessage("startofpause") end

local kTitleFont = { "fonts/default.mvec", 30, { 0.4, 0.22, 0.05, 1 } }
-- Dark on the light buttons, as the other dialogs' answers.
local kFont = { "fonts/default.mvec", 22, { 0.16, 0.11, 0.06, 1 } }

local function Resume()
  if overScene then SendGameMessage("endofpause") end
  CloseWindow()
end

local function ToMenu()
  CloseWindow()
  if overScene then
    SendGameMessage("quit")
  else
    EndStage(5)
  end
end

local function PauseButton(name, y, label, command, extra)
  local button = { name = name, x = 130, y = y, w = 180, h = 48, command = command,
                   graphics = { "graphics/menu_dialog/button_yesno", "graphics/menu_dialog/button_yesno_over",
                                "graphics/menu_dialog/button_yesno_click" },
                   Text{ name = name .. "_label", x = 0, y = 0, w = 180, h = 48, label = label, font = kFont,
                         flags = kHAlignCenter + kVAlignCenter } }
  for key, value in pairs(extra or {}) do button[key] = value end
  return Button(button)
end

MakeDialog{
  Window{ name = "pausedialog", x = 180, y = 170, w = 440, h = 240,
    Bitmap{ name = "pausebg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Text{ name = "paused", x = 20, y = 16, w = 400, h = 50, label = "pause_title", font = kTitleFont,
          flags = kHAlignCenter + kVAlignCenter },
    PauseButton("resume", 86, "pause_resume", Resume, { default = true, cancel = true }),
    PauseButton("menu", 156, "pause_mainmenu", ToMenu),
  },
}
