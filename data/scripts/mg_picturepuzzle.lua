-- Stand-in for the picturepuzzle mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
