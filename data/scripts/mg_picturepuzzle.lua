-- The picture puzzle: the table, and on it the empty frame the pieces are
-- laid in; the pieces themselves are drawn by the game window. No piece's
-- corner lies or is dragged above y 65, so the frame buttons sit in the band
-- above, where no piece can cover them.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_picturepuzzle", {
  ScreenPicture("mg_picturepuzzle_bg", 0, 0, 800, 600, "graphics/mg_picturepuzzle/mg_picturepuzzle_bg"),
  ScreenPicture("mg_picturepuzzle_frame", 246, 106, 318, 386, "graphics/mg_picturepuzzle/mg_picturepuzzle_frame"),
}, MG_PicturepuzzleWindow{ name = "mg_picturepuzzlewindow", x = 0, y = 0, w = 800, h = 600 }, nil, 14)
