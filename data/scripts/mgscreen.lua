-- The frame of the mini-game screens: the modal screen, the windows the game
-- finds by name (its own under the game window, the three frame buttons and
-- the cover), then the game window itself. The menu button opens the pause,
-- whose way to the main menu sends "quit"; the help button opens the help,
-- which sends "endofhelp" as it closes; the skip button, free once its cover
-- has gone, sends "skip". The game fades the cover and raises it above all.
dofile("scripts/screenparts.lua")

local function Menu()
  DisplayDialog{ "scripts/pause.lua", quit = true }
end

local function Skip()
  SendGameMessage("skip")
end

-- modal: the screen's name; under: the game's named windows and pictures,
-- drawn below the board; game: the game window (800 x 600 at the origin);
-- cover: the name of the faded cover ("fadebg" unless the game says);
-- buttonsY: the height of the frame buttons' row (along the bottom unless
-- the game says).
function MiniGameScreen(modal, under, game, cover, buttonsY)
  PushModal(modal)
  local items = {}
  for _, window in ipairs(under or {}) do table.insert(items, window) end
  table.insert(items, FrameButton("mg_menubutton", 16, "mcg_menu", Menu, buttonsY))
  table.insert(items, FrameButton("mg_helpbutton", 134, "mcg_help", FrameHelp, buttonsY))
  table.insert(items, FrameButton("mg_skipbutton", 676, "mcg_skip", Skip, buttonsY))
  table.insert(items, ScreenPicture(cover or "fadebg", 0, 0, 800, 600, "graphics/mg_pieces/mg_fadebg"))
  table.insert(items, game)
  MakeDialog(items)
end
