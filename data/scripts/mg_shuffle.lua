-- Stand-in for the shuffle mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
