-- The encyclopedia, opened over the map with DoModal: three books, two pages
-- at a time. The encyclopedia window draws the entries' pictures and fills
-- the named texts below.
--
-- An open book on its cover: the left page from x 76, the right one from
-- x 400, each 324 wide. An entry's picture lies 94 from its page's left edge
-- (the entry table's (170, 82) and (494, 82)), 136 wide, so it stands in the
-- middle of its page; its name, an ornament and its text follow below it.
dofile("scripts/screenparts.lua")

local kNameFont = { "fonts/default.mvec", 24, { 0.42, 0.22, 0.08, 1 } }
local kPageFont = { "fonts/default.mvec", 19, { 0.22, 0.16, 0.1, 1 } }
local kTabFont = { "fonts/default.mvec", 20, { 1, 0.96, 0.86, 1 } }
local kPageLeft = { 76, 400 }
local kPageTop, kPageWidth, kPageHeight = 60, 324, 490
local kPage = "graphics/menu_encyclopedia/enc_page"

local function PageText(name, x, y, w, h, label, font, valign)
  return Text{ name = name, x = x, y = y, w = w, h = h, label = label or "", font = font or kPageFont,
               flags = kHAlignCenter + (valign or kVAlignCenter) }
end

-- A book's tab: its name is the button's own text, so the name is the
-- control; the open book's tab shows pressed, and stays so when it is
-- clicked again.
local function BookTab(name, textName, x, label, command)
  return Button{ name = name, x = x, y = 18, w = 204, h = 40, type = kRadio, command = command,
                 graphics = { "graphics/menu_encyclopedia/enc_tab", "graphics/menu_encyclopedia/enc_tab_click",
                              "graphics/menu_encyclopedia/enc_tab_over", "graphics/menu_encyclopedia/enc_tab_click" },
                 Text{ name = textName, x = 0, y = 0, w = 204, h = 40, label = label, font = kTabFont,
                       flags = kHAlignCenter + kVAlignCenter } }
end

local function BookButton(name, x, label, command)
  return ScreenButton(name, x, 556, 140, label, command, {
    graphics = { "graphics/menu_encyclopedia/enc_button", "graphics/menu_encyclopedia/enc_button_over",
                 "graphics/menu_encyclopedia/enc_button_click" } })
end

local items = {
  ScreenPicture("encbg", 0, 0, 800, 600, "graphics/menu_encyclopedia/enc_bg"),
  ScreenPicture("encpageleft", kPageLeft[1], kPageTop, kPageWidth, kPageHeight, kPage),
  ScreenPicture("encpageright", kPageLeft[2], kPageTop, kPageWidth, kPageHeight, kPage),
  BookTab("pagesecrets", "secretstxt", 76, "enc_book_secrets", function() ClickSecrets() end),
  BookTab("pagegods", "godstxt", 298, "enc_book_gods", function() ClickGods() end),
  BookTab("pagecreatures", "creaturestxt", 520, "enc_book_creatures", function() ClickCreatures() end),
}
local sides = { "left", "right" }
for page = 1, 2 do
  local left = kPageLeft[page]
  table.insert(items, ScreenPicture("ornament" .. sides[page], left + 87, 256, 150, 6,
                                    "graphics/menu_encyclopedia/enc_ornament"))
  table.insert(items, PageText("pagenumber" .. sides[page], left, 512, kPageWidth, 28, "", kPageFont))
  -- Where a locked entry's name and text would be.
  table.insert(items, PageText("locked" .. sides[page], left + 15, 272, kPageWidth - 30, 60, "enc_locked", kNameFont))
end
-- Slots 1, 3, 5 on the left page, 2, 4, 6 on the right; a double page fills
-- slots 1 and 2.
for slot = 1, 6 do
  local left = kPageLeft[2 - slot % 2]
  table.insert(items, PageText("txtlabel" .. slot, left + 15, 218, kPageWidth - 30, 34, "", kNameFont))
  table.insert(items, PageText("txt" .. slot, left + 20, 272, kPageWidth - 40, 230, "", kPageFont, kVAlignTop))
end
-- A page turning from right to left: lifted, upright, laid down.
table.insert(items, ScreenPicture("enctp1", 430, 60, 240, 490, "graphics/menu_encyclopedia/enc_turn1"))
table.insert(items, ScreenPicture("enctp2", 380, 50, 40, 510, "graphics/menu_encyclopedia/enc_turn2"))
table.insert(items, ScreenPicture("enctp3", 130, 60, 240, 490, "graphics/menu_encyclopedia/enc_turn3"))
table.insert(items, BookButton("encprev", 150, "enc_prev", function() ClickEncyclopediaPrev() end))
table.insert(items, BookButton("encexit", 330, "enc_exit", function() ClickEncyclopediaExit() end))
table.insert(items, BookButton("encnext", 510, "enc_next", function() ClickEncyclopediaNext() end))
table.insert(items, ScreenCover("encfadebg"))
table.insert(items, EncyclopediaWindow{ name = "encyclopediawindow", x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
