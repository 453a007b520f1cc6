-- Stands in for the port navigation puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInNavPuzzle("standin_navpuzzle", "port")
