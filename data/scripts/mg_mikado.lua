-- Stand-in for the mikado mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
