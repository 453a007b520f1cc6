-- Stand-in congratulations: back to the main menu.
dofile("scripts/standin.lua")
StandInStage("congratulations", "standin_congratulations", { StandInMenuButton() })
