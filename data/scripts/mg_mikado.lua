-- The mikado mini-game: the branches, the open gate and the scissors are the
-- game window's; under it lie the clearing and the closed gate, where the
-- open gate will show.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_mikado",
  { ScreenPicture("mg_mikado_bg", 0, 0, 800, 600, "graphics/mg_mikado/mg_mikado_bg"),
    ScreenPicture("mg_mikado_gate", 112, 258, 560, 260, "graphics/mg_mikado/mg_mikado_gate") },
  MG_MikadoWindow{ name = "mg_mikadowindow", x = 0, y = 0, w = 800, h = 600 })
