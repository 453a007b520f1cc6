-- Stand-in for the pathfinder mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
