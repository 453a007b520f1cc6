-- The colour flood: the pond's background, the move counter the game writes
-- (its caption beside it), the frame and the game window.
dofile("scripts/mgscreen.lua")

local kCounterFont = { "fonts/default.mvec", 40, { 1, 0.9, 0.55, 1 } }

MiniGameScreen("mg_color", {
  ScreenPicture("mg_color_bg", 0, 0, 800, 600, "graphics/mg_color/mg_color_bg"),
  ScreenText("stepcaption", 560, 470, 220, 30, "colorizer_moves"),
  ScreenText("stepcounter", 560, 500, 220, 48, "#15", kCounterFont),
}, MG_ColorWindow{ name = "mg_colorwindow", x = 0, y = 0, w = 800, h = 600 })
