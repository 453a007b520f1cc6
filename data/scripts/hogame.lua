-- Stand-in hidden-object visit: won, or left for the map or the main menu.
dofile("scripts/standin.lua")
StandInStage("hogame", "standin_visit", {
  { "win", "standin_win", function() EndStage(0) end },
  { "tomap", "standin_tomap", function() EndStage(1) end },
  StandInMenuButton(),
})
