-- The superpose mini-game: the dirty chest on its table. The game window
-- draws the dirt, the pieces in their tray and the tools; under it lie the
-- table and the chest.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_superpose",
  { ScreenPicture("mg_superpose_bg", 0, 0, 800, 600, "graphics/mg_superpose/mg_superpose_bg"),
    ScreenPicture("mg_superpose_chest", 230, 80, 500, 340, "graphics/mg_superpose/mg_superpose_chest") },
  MG_SuperposeWindow{ name = "mg_superposewindow", x = 0, y = 0, w = 800, h = 600 })
