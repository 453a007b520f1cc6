-- The spot-the-difference screen: the two pictures side by side (the game
-- sets the board's picture), the count of differences left, the tester's
-- pointer readout, the frame and the cover "difffadebg".
dofile("scripts/mgscreen.lua")

local kCounterFont = { "fonts/default.mvec", 24, { 1, 0.85, 0.4, 1 } }
local kSmallFont = { "fonts/default.mvec", 14, { 1, 1, 1, 1 } }

MiniGameScreen("mg_difference", {
  ScreenPicture("mg_difference_bg", 12, 30, 776, 520),
  ScreenText("stepcounter_caption", 250, 560, 200, 30, "mg_difference_left", kSmallFont),
  ScreenText("stepcounter", 450, 558, 80, 34, "15", kCounterFont),
  ScreenText("mousepos", 250, 4, 300, 22, "", kSmallFont),
}, MG_DifferenceWindow{ name = "mg_differencewindow", x = 0, y = 0, w = 800, h = 600 }, "difffadebg")
