-- Stands in for the spin maiacave puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInPuzzle("standin_spinpuzzle")
