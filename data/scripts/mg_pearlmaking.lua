-- Stand-in for the pearlmaking mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
