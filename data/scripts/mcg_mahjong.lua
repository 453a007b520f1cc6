-- Stands in for the mahjong puzzle until its screen is built.
dofile("scripts/standin.lua")
StandInPuzzle("standin_mahjong")
