-- The pathfinder: the background behind the board and the rim laid over the
-- board's edge, which the game raises above its own window so that the
-- pearls roll in and out under it; the tiles and pearls are the game's.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_pathfinder", {
  ScreenPicture("mg_pathfinder_bg", 0, 0, 800, 600, "graphics/mg_pathfinder/mg_pathfinder_bg"),
  ScreenPicture("mg_pathfinder_mask", 143, 137, 512, 348, "graphics/mg_pathfinder/mg_pathfinder_mask"),
}, MG_PathfinderWindow{ name = "mg_pathfinderwindow", x = 0, y = 0, w = 800, h = 600 })
