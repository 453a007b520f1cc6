-- Stand-in pause screen, opened with Escape over the game: go on, or leave
-- for the main menu.
dofile("scripts/standin.lua")
MakeDialog{
  StandInText("paused", 200, "standin_paused", kStandInTitleFont),
  StandInButton("resume", 280, "standin_resume", function() CloseWindow() end),
  StandInButton("menu", 330, "standin_mainmenu", function()
    CloseWindow()
    EndStage(5)
  end),
}
