-- The fishing-net mini-game: the net's knots and ropes and the sea view are
-- drawn by the game window; under it lies only the sky, behind the scenery's
-- pictures.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_fishingnet",
  { ScreenPicture("mg_fishingnet_sky", 0, 0, 800, 600, "graphics/mg_fishingnet/mg_fishingnet_sky") },
  MG_FishingnetWindow{ name = "mg_fishingnetwindow", x = 0, y = 0, w = 800, h = 600 })
