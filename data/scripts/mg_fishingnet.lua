-- Stand-in for the fishingnet mini-game.
dofile("scripts/standin.lua")
StandInMiniGame()
