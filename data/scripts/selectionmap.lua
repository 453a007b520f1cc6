-- The location map. The map window draws the locations and its four controls
-- and shows or hides the named texts and pictures below.
dofile("scripts/screenparts.lua")

PushModal("selectionmap")
local items = {
  ScreenText("sm_name", 200, 8, 400, 32, "", kScreenTitleFont),
  ScreenPicture("sm_hintbg", 0, 0, 200, 30),
  ScreenText("sm_hint", 0, 0, 200, 24, ""),
  ScreenText("sm_gameback", 600, 560, 180, 30, "sm_gameback"),
  ScreenPicture("sm_outro", 150, 120, 500, 300),
}
for line = 0, 6 do
  table.insert(items, ScreenText("sm_outro_line" .. line, 150, 130 + 40 * line, 500, 36, "sm_outro_line" .. line))
end
for button = 1, 4 do
  table.insert(items, ScreenButton("sm_wpbutton" .. button, 30 + 190 * (button - 1), 430, 170, "sm_wpbutton",
    function() SendGameMessage("startwpbutton" .. button) end))
end
for pearl = 1, 5 do
  table.insert(items, ScreenPicture("sm_pearl" .. pearl, 20 + 24 * pearl, 60, 20, 20))
end
table.insert(items, ScreenButton("sm_menu", 20, 560, 140, "sm_menu", function() SendGameMessage("quit") end))
-- The help dialog shows the texts the map names in gMG_HelpTitleStringID and
-- gMG_HelpBodyStringID.
table.insert(items, ScreenButton("sm_help", 180, 560, 140, "help", function() DoModal("scripts/help.lua") end))
table.insert(items, ScreenCover("smfadebg"))
table.insert(items, SelectionMapWindow{ name = "selectionmapwindow", x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
