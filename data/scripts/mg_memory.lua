-- Stand-in for the memory mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
