-- The frame of the scene puzzles' screens: the puzzle window over the scene,
-- and the three frame buttons the puzzle window finds by name. The menu
-- button opens the pause (whose way to the main menu sends "quit"); the help
-- button opens the help, which sends "endofhelp" as it closes; the skip
-- button, free once its cover has gone, shows the result and then sends
-- "endoffailsuccess", which the puzzle counts as solved.
dofile("scripts/screenparts.lua")

local function Skip()
  SendGameMessage("skip")
  DisplayDialog{ "scripts/ok.lua", title = "mcg_skip_title", body = "mcg_skip_body" }
  SendGameMessage("endoffailsuccess")
end

-- under: windows drawn below the puzzle (a background picture); puzzle: the
-- puzzle window itself (800 x 600 at the origin). The buttons come first so
-- that they exist when the puzzle window starts; the puzzle lets the mouse
-- through to them.
function PuzzleScreen(under, puzzle)
  local items = {}
  for _, window in ipairs(under or {}) do table.insert(items, window) end
  table.insert(items, FrameButton("mg_menubutton", 16, "mcg_menu", function() DoModal("scripts/pause.lua") end))
  table.insert(items, FrameButton("mg_helpbutton", 134, "mcg_help", FrameHelp))
  table.insert(items, FrameButton("mg_skipbutton", 676, "mcg_skip", Skip))
  table.insert(items, puzzle)
  MakeDialog(items)
end
