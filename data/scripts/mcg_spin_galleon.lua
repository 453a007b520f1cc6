-- Stands in for the spin galleon puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInPuzzle("standin_spinpuzzle")
