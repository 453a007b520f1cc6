-- The bench's hidden-object screen: the windows the scene looks for, laid
-- out along the bottom strip (find list, counters, portrait, bar and its
-- arrows), then the cover and the scene window.
dofile('scripts/screenparts.lua')
PushModal('hogame')
local small = { "fonts/default.mvec", 14, { 1, 1, 1, 1 } }
local items = { ScreenPicture('ho_bg', 0, 0, 800, 600) }
for row = 0, 3 do
  for column = 0, 3 do
    local i = row * 4 + column + 1
    table.insert(items, ScreenText('HOName' .. i, 130 + 120 * column, 516 + 20 * row, 116, 18, '', small))
  end
end
for i = 1, 6 do table.insert(items, ScreenPicture('hoshape' .. i, 130 + 80 * (i - 1), 518, 72, 72)) end
table.insert(items, ScreenPicture('gui_inventory_bg', 120, 510, 500, 90))
table.insert(items, ScreenText('gui_inventorytext', 130, 580, 480, 18, '#', small))
table.insert(items, ScreenButton('gui_invleft', 100, 530, 30, '#<', function() ClickInvLeft() end))
table.insert(items, ScreenButton('gui_invright', 610, 530, 30, '#>', function() ClickInvRight() end))
table.insert(items, ScreenText('gui_itemfoundtext', 10, 578, 110, 18, '', small))
table.insert(items, ScreenText('gui_gemfoundtext', 640, 578, 100, 18, '', small))
table.insert(items, ScreenText('gui_gemactivetext', 640, 560, 100, 18, '', small))
table.insert(items, ScreenPicture('gui_gem', 600, 560, 30, 30))
table.insert(items, ScreenPicture('gui_head', 0, 488, 120, 90))
table.insert(items, ScreenPicture('gui_hinttxt', 700, 500, 100, 16))
table.insert(items, ScreenCover('fadebg'))
table.insert(items, HOGameWindow{ name = 'hogamewindow', x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
