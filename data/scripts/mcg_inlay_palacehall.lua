-- Stands in for the inlay palacehall puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInPuzzle("standin_inlaypuzzle")
