-- Stands in for the temple gate navigation puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInNavPuzzle("standin_navpuzzle", "templegate")
