-- The pause screen, opened with Escape or the menu button: go on, or leave
-- for the main menu. Over a hidden-object visit (its functions are bound)
-- the visit is told and carries out the quit itself; over the stand-ins the
-- stage ends here. A mini-game opens it with quit = true: told, it fades
-- out and ends its stage itself; the games with a pause hold play while it
-- is open.
dofile("scripts/standin.lua")
local dialog = gDialogTable or {}
gDialogTable = nil
local overScene = type(ClickMap) == "function" or dialog.quit == true
if dialog.quit == true then SendGameMessage("startofpause") end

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

MakeDialog{
  StandInText("paused", 200, "standin_paused", kStandInTitleFont),
  StandInButton("resume", 280, "standin_resume", Resume),
  StandInButton("menu", 330, "standin_mainmenu", ToMenu),
}
