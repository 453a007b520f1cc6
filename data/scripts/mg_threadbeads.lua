-- The thread-beads mini-game: the beads, the ropes of a chain, the band over
-- the spawn row and the necklace's string beads are drawn by the game
-- window; under it lie the backdrop, the board and the necklace's tray.
dofile("scripts/mgscreen.lua")

MiniGameScreen("mg_threadbeads",
  { ScreenPicture("mg_threadbeads_bg", 0, 0, 800, 600, "graphics/mg_threadbeads/mg_threadbeads_bg"),
    ScreenPicture("mg_threadbeads_board", 37, 137, 384, 384, "graphics/mg_threadbeads/mg_threadbeads_board"),
    ScreenPicture("mg_threadbeads_tray", 428, 88, 350, 270, "graphics/mg_threadbeads/mg_threadbeads_tray") },
  MG_ThreadbeadsWindow{ name = "mg_threadbeadswindow", x = 0, y = 0, w = 800, h = 600 })
