-- Stand-in for the threadbeads mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
