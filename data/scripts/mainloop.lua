-- The game's start script. It keeps a game window "thegame" open: each game
-- window opens the current stage's screen above it when it is made, and when
-- a stage ends its screens and the game window close, so the next game
-- window opens the next stage.
return function()
  while true do
    local name = PushModal("thegame")
    MakeDialog{ GameWindow{ name = "thegame" } }
    WaitForCloseMessage(name)
  end
end
