-- Stand-in for the difference mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
