-- The encyclopedia, opened over the map with DoModal: three books, two pages
-- at a time. The encyclopedia window draws the entries' pictures and fills
-- the named texts below.
dofile("scripts/screenparts.lua")

local items = {
  -- The books' names are the texts below their toggles.
  ScreenButton("pagesecrets", 40, 20, 220, "", function() ClickSecrets() end, { type = kToggle }),
  ScreenButton("pagegods", 290, 20, 220, "", function() ClickGods() end, { type = kToggle }),
  ScreenButton("pagecreatures", 540, 20, 220, "", function() ClickCreatures() end, { type = kToggle }),
  ScreenText("secretstxt", 40, 60, 220, 20, "enc_book_secrets"),
  ScreenText("godstxt", 290, 60, 220, 20, "enc_book_gods"),
  ScreenText("creaturestxt", 540, 60, 220, 20, "enc_book_creatures"),
  ScreenPicture("ornamentleft", 60, 80, 100, 20),
  ScreenPicture("ornamentright", 640, 80, 100, 20),
  ScreenText("pagenumberleft", 60, 540, 80, 24, ""),
  ScreenText("pagenumberright", 660, 540, 80, 24, ""),
  ScreenText("lockedleft", 90, 300, 300, 40, "enc_locked"),
  ScreenText("lockedright", 414, 300, 300, 40, "enc_locked"),
}
-- Slots 1, 3, 5 on the left page, 2, 4, 6 on the right.
for slot = 1, 6 do
  local x = slot % 2 == 1 and 90 or 414
  local y = ({ 290, 290, 370, 370, 450, 450 })[slot]
  table.insert(items, ScreenText("txtlabel" .. slot, x, y, 300, 24, "", kScreenTitleFont))
  table.insert(items, ScreenText("txt" .. slot, x, y + 24, 300, 50, ""))
end
for frame = 1, 3 do table.insert(items, ScreenPicture("enctp" .. frame, 0, 0, 800, 600)) end
table.insert(items, ScreenButton("encprev", 150, 560, 120, "enc_prev", function() ClickEncyclopediaPrev() end))
table.insert(items, ScreenButton("encexit", 340, 560, 120, "enc_exit", function() ClickEncyclopediaExit() end))
table.insert(items, ScreenButton("encnext", 530, 560, 120, "enc_next", function() ClickEncyclopediaNext() end))
table.insert(items, ScreenCover("encfadebg"))
table.insert(items, EncyclopediaWindow{ name = "encyclopediawindow", x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
