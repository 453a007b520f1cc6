-- The comic-strip cut-scene. The comic window draws the panels, which fill
-- the screen; the portraits, the subtitle "cs_text", the skip button and the
-- cover are its children, so they are drawn over the panels and exist once
-- it starts. The portraits show while their speaker talks.
dofile("scripts/screenparts.lua")

PushModal("comicstrip")
-- One picture per speaker portrait of the cut-scene table, each its
-- speaker's face (graphics/gui_heads/<name>).
local portraits = {
  "gui_head_hermes_smile", "gui_head_hermes_happy", "gui_head_hermes_curious", "gui_head_maia_smile",
  "gui_head_maia_happy", "gui_head_maia_curious", "gui_head_thetis_smile", "gui_head_thetis_sad",
  "gui_head_thetis_happy", "gui_head_satir", "gui_head_nymph", "gui_head_mermaid", "gui_head_griff",
  "gui_head_thetis_old", "gui_head_maia_sad" }
local comic = { name = "comicstripwindow", x = 0, y = 0, w = 800, h = 600 }
for _, name in ipairs(portraits) do
  table.insert(comic, ScreenPicture(name, 20, 440, 128, 128, "graphics/gui_heads/" .. name))
end
-- The subtitle is centred on the screen, clear of the portraits at the left.
table.insert(comic, ScreenText("cs_text", 160, 470, 480, 90, ""))
table.insert(comic, ScreenButton("skip", 660, 10, 120, "cs_skip", function() ButtonSkip() end, {
  graphics = { "graphics/cutscene/cs_skip_button", "graphics/cutscene/cs_skip_button_over",
               "graphics/cutscene/cs_skip_button_click" } }))
table.insert(comic, ScreenCover("fadebg"))
MakeDialog{ ComicStripWindow(comic) }
-- Made after the window started: hidden until their speaker talks.
for _, name in ipairs(portraits) do SetWindowVisible(name, false) end
