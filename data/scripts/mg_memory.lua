-- The memory game: five jewels play a tune, the player plays it back. Under
-- the board: the text shown while a tune plays and, in its place, the one
-- shown while the player plays it back, the five doors that open one
-- by one (door n, closed and open, at the n-th place from the left) and the
-- seven lamps that show how far the player has come in the tune.
dofile("scripts/mgscreen.lua")

local under = {
  ScreenPicture("mg_memory_bg", 0, 0, 800, 600, "graphics/mg_memory/mg_memory_bg"),
  ScreenText("listenerstr", 200, 60, 400, 44, "mg_memory_listen", kScreenTitleFont),
  ScreenText("turnstr", 150, 60, 500, 44, "mg_memory_turn", kScreenTitleFont),
}
for n = 1, 5 do
  local x = 95 + (n - 1) * 130
  table.insert(under, ScreenPicture("close" .. n, x, 330, 90, 120, "graphics/mg_memory/mg_memory_door_closed"))
  table.insert(under, ScreenPicture("open" .. n, x, 330, 90, 120, "graphics/mg_memory/mg_memory_door_open"))
end
for n = 1, 7 do
  table.insert(under, ScreenPicture("orb" .. n, 266 + (n - 1) * 40, 480, 28, 28, "graphics/mg_memory/mg_memory_grey"))
end

MiniGameScreen("mg_memory", under, MG_MemoryWindow{ name = "mg_memorywindow", x = 0, y = 0, w = 800, h = 600 })
