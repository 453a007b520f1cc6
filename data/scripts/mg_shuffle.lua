-- The shuffle mini-game: the mosaic's tiles and the markers over them are
-- drawn by the game window; under it lies only the backdrop, framing the
-- grid of 6 x 4 tiles.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_shuffle",
  { ScreenPicture("mg_shuffle_bg", 0, 0, 800, 600, "graphics/mg_shuffle/mg_shuffle_bg") },
  MG_ShuffleWindow{ name = "mg_shufflewindow", x = 0, y = 0, w = 800, h = 600 })
