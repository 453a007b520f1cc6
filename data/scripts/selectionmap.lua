-- The location map. The map window draws the locations and its four controls
-- and shows or hides the named texts and pictures below. Under them lies the
-- room: the encyclopedia's book under the window's highlight of it, the magic
-- pearls in the pearls' area, the jewellery bag at the left. The window draws
-- the bowl the locations lie in over everything the script puts below it.
dofile("scripts/screenparts.lua")

local kNameFont = { "fonts/default.mvec", 24, { 1, 0.85, 0.4, 1 } }
local kSmallFont = { "fonts/default.mvec", 16, { 1, 1, 1, 1 } }

PushModal("selectionmap")
local items = {
  ScreenPicture("sm_bg", 0, 0, 800, 600, "graphics/menu_selectionmap/progscreen_bg"),
  ScreenPicture("sm_book", 323, 23, 180, 48, "graphics/menu_selectionmap/progscreen_encyclopedia"),
  -- Clear of the book, above the bowl.
  ScreenText("sm_name", 510, 16, 280, 40, "", kNameFont),
  ScreenPicture("sm_hintbg", 0, 0, 240, 32, "graphics/menu_selectionmap/progscreen_hintbg"),
  ScreenText("sm_hint", 0, 0, 200, 24, ""),
  -- Beside the continue button, which the window draws at (680, 535).
  ScreenText("sm_gameback", 480, 544, 196, 30, "sm_gameback", kSmallFont),
  ScreenPicture("sm_outro", 150, 120, 500, 300, "graphics/menu_selectionmap/progscreen_outro"),
}
for line = 0, 6 do
  table.insert(items, ScreenText("sm_outro_line" .. line, 150, 130 + 40 * line, 500, 36, "sm_outro_line" .. line))
end
-- The map's buttons lie on button pictures of their own under their words.
local kWallpaperButton = { graphics = { "graphics/menu_selectionmap/sm_wpbutton",
  "graphics/menu_selectionmap/sm_wpbutton_over", "graphics/menu_selectionmap/sm_wpbutton_click" } }
local kMapButton = { graphics = { "graphics/menu_selectionmap/sm_button", "graphics/menu_selectionmap/sm_button_over",
  "graphics/menu_selectionmap/sm_button_click" } }
for button = 1, 4 do
  table.insert(items, ScreenButton("sm_wpbutton" .. button, 30 + 190 * (button - 1), 430, 170, "sm_wpbutton",
    function() SendGameMessage("startwpbutton" .. button) end,
    kWallpaperButton))
end
for pearl = 1, 5 do
  table.insert(items, ScreenPicture("sm_pearl" .. pearl, 20 + 24 * pearl, 60, 20, 20,
                                    "graphics/menu_selectionmap/progscreen_pearl"))
end
-- In the room's lower-left corner, where the bowl leaves the room showing.
-- The help dialog shows the texts the map names in gMG_HelpTitleStringID and
-- gMG_HelpBodyStringID.
table.insert(items, ScreenButton("sm_help", 10, 516, 120, "help", function() DoModal("scripts/help.lua") end,
                                 kMapButton))
table.insert(items, ScreenButton("sm_menu", 10, 558, 120, "sm_menu", function() SendGameMessage("quit") end,
                                 kMapButton))
table.insert(items, ScreenCover("smfadebg"))
table.insert(items, SelectionMapWindow{ name = "selectionmapwindow", x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
