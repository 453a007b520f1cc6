-- Stand-in for the color mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
