-- The comic-strip cut-scene. The comic window draws the panels; the portraits
-- show while their speaker talks, the subtitle goes to "cs_text".
dofile("scripts/screenparts.lua")

PushModal("comicstrip")
local items = {}
-- One picture per speaker portrait of the cut-scene table.
for _, name in ipairs({
    "gui_head_hermes_smile", "gui_head_hermes_happy", "gui_head_hermes_curious", "gui_head_maia_smile",
    "gui_head_maia_happy", "gui_head_maia_curious", "gui_head_thetis_smile", "gui_head_thetis_sad",
    "gui_head_thetis_happy", "gui_head_satir", "gui_head_nymph", "gui_head_mermaid", "gui_head_griff",
    "gui_head_thetis_old", "gui_head_maia_sad" }) do
  table.insert(items, ScreenPicture(name, 20, 440, 128, 128))
end
table.insert(items, ScreenText("cs_text", 160, 470, 620, 90, ""))
table.insert(items, ScreenButton("skip", 660, 10, 120, "cs_skip", function() ButtonSkip() end))
table.insert(items, ScreenCover("fadebg"))
table.insert(items, ComicStripWindow{ name = "comicstripwindow", x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
