-- Stand-in cut-scene: it ends when the player goes on.
dofile("scripts/standin.lua")
StandInStage("comicstrip", "standin_cutscene", {
  { "continue", "standin_continue", function() EndStage(3) end },
})
