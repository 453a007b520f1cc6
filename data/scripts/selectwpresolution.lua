-- The wallpaper's size, asked when a wallpaper button of the map was chosen:
-- the map copies the chosen size to the desktop.
dofile("scripts/screenparts.lua")

-- The choices lie on button pictures under their words.
local kChoice = { graphics = { "graphics/menu_selectionmap/wp_button", "graphics/menu_selectionmap/wp_button_over",
                               "graphics/menu_selectionmap/wp_button_click" } }

MakeDialog{
  ScreenPicture("wpbackground", 200, 150, 400, 300, gWallpaperName),
  ScreenText("wptitle", 200, 170, 400, 40, "wp_choose", kScreenTitleFont),
  ScreenButton("wp800", 300, 230, 200, "wp_800", function() SendGameMessage("800"); CloseWindow() end, kChoice),
  ScreenButton("wp1024", 300, 280, 200, "wp_1024", function() SendGameMessage("1024"); CloseWindow() end, kChoice),
  ScreenButton("wp1280", 300, 330, 200, "wp_1280", function() SendGameMessage("1280"); CloseWindow() end, kChoice),
  ScreenButton("wpcancel", 300, 390, 200, "wp_cancel", function() CloseWindow() end, kChoice),
}
