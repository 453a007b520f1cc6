-- Stands in for the inlay palacegarden puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInPuzzle("standin_inlaypuzzle")
