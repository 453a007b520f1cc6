-- A hidden-object visit: the scene above y 510 and the strip below it (find
-- list, counters, bag, hint, the inventory bar's page arrows, the map and
-- menu buttons and the tutorial's skip button).

local kListFont = { "fonts/default.mvec", 13, { 1, 1, 1, 1 } }
local kSmallFont = { "fonts/default.mvec", 12, { 1, 1, 1, 1 } }

local function Label(name, x, y, w, h, font, align, label)
  return Text{ name = name, x = x, y = y, w = w, h = h, label = label or "", font = font or kSmallFont,
               flags = (align or kHAlignCenter) + kVAlignCenter }
end

local function StripButton(name, x, y, w, h, label, command, graphics)
  return Button{ name = name, x = x, y = y, w = w, h = h, command = command, graphics = graphics,
                 Text{ name = name .. "_label", x = 0, y = 0, w = w, h = h, label = label, font = kSmallFont,
                       flags = kHAlignCenter + kVAlignCenter } }
end

local function OpenScene()
  dofile("scripts/screenparts.lua")
  PushModal("hogame")
  local items = {
    ScreenPicture("ho_bg", 0, 0, 800, 600),
    ScreenPicture("gui_strip", 0, 510, 800, 90, "graphics/gui/gui_strip_bg"),
    ScreenPicture("gui_head", -4, 472, 128, 128),
  }
  -- Word slot i sits around the point the scene sends its goal burst to:
  -- (210 + (i mod 4) x 110, 530 + (i div 4) x 16).
  for i = 0, 15 do
    local x, y = 210 + (i % 4) * 110, 530 + (i - i % 4) / 4 * 16
    table.insert(items, Label("HOName" .. (i + 1), x - 54, y - 8, 108, 16, kListFont))
  end
  -- Silhouette slot s around (180 + s x 80, 550); the picture sizes the window.
  for s = 0, 5 do
    table.insert(items, ScreenPicture("hoshape" .. (s + 1), 180 + s * 80 - 32, 526, 64, 48))
  end
  table.insert(items, Label("gui_itemfoundtext", 440, 586, 150, 14, kSmallFont, kHAlignRight))
  table.insert(items, Label("gui_gemfoundtext", 160, 586, 180, 14, kSmallFont, kHAlignLeft))
  table.insert(items, ScreenPicture("gui_gem", 344, 586, 14, 14, "graphics/gui/gui_gemcounter"))
  table.insert(items, Label("gui_gemactivetext", 362, 586, 40, 14, kSmallFont, kHAlignLeft))
  -- The bar's background covers the find list while the bar is open.
  table.insert(items, ScreenPicture("gui_inventory_bg", 120, 512, 516, 88, "graphics/gui/gui_inventory_bg"))
  table.insert(items, Label("gui_inventorytext", 440, 586, 150, 14, kSmallFont, kHAlignRight, "ho_inventory"))
  table.insert(items, StripButton("gui_invleft", 120, 530, 18, 40, "#<", function() ClickInvLeft() end))
  table.insert(items, StripButton("gui_invright", 618, 530, 18, 40, "#>", function() ClickInvRight() end))
  table.insert(items, Label("gui_hinttxt", 730, 498, 64, 14, kSmallFont, kHAlignCenter, "ho_hint"))
  -- The map and menu buttons lie below the bag and the hint, clear of the
  -- circles within which the scene takes a click for them (33 pixels around
  -- (672, 545) and (762, 547)), each on a picture of its own.
  table.insert(items, StripButton("ho_map", 628, 580, 82, 18, "ho_map", function() ClickMap() end,
                                  { "graphics/gui/gui_map", "graphics/gui/gui_map_over", "graphics/gui/gui_map_click" }))
  table.insert(items, StripButton("ho_menu", 714, 580, 82, 18, "ho_menu", function() ClickMenu() end,
                                  { "graphics/gui/gui_menu", "graphics/gui/gui_menu_over", "graphics/gui/gui_menu_click" }))
  table.insert(items, Label("mousepos", 0, 0, 260, 16, kSmallFont, kHAlignLeft))
  table.insert(items, ScreenCover("fadebg"))
  -- The tutorial's skip button lies on the scene, on the strip's edge clear
  -- of the bag, the hint and the list; the scene shows it only while the
  -- tutorial runs.
  table.insert(items, HOGameWindow{ name = "hogamewindow", x = 0, y = 0, w = 800, h = 600,
                                    StripButton("tutorialskip", 598, 492, 128, 18, "tutorial_skip",
                                                function() SendGameMessage("skiptutorial") end) })
  MakeDialog(items)
end

OpenScene()
