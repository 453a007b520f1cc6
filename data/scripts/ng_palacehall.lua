-- Stands in for the palace hall navigation puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInNavPuzzle("standin_navpuzzle", "palacehall")
