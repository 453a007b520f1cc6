-- Stand-in for the superpose mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
