-- A navigation board over its scene: the board's background with the line
-- that says what to do, the "Skip" label and the board window. The board
-- window comes last, so that the background and the label exist when it
-- starts: it moves the background (and the line with it) to the board the
-- scene opened and lays the label beside its skip button. The line lies in
-- the background's free band between the tiles and the skip button.
function NavBoard(windowType, prefix, background)
  MakeDialog{
    Bitmap{ name = prefix .. "_bg", x = 0, y = 0, image = background,
      Text{ name = prefix .. "_help", x = 10, y = 253, w = 290, h = 40, label = "ng_help",
            font = { "fonts/default.mvec", 15, { 0.1, 0.07, 0.04, 1 } }, flags = kHAlignCenter + kVAlignCenter },
    },
    Text{ name = prefix .. "_skip", x = 0, y = 0, w = 70, h = 28, label = "ng_skip",
          font = { "fonts/default.mvec", 18, { 1, 1, 1, 1 } }, flags = kHAlignLeft + kVAlignCenter },
    windowType{ name = prefix, x = 0, y = 0, w = 800, h = 600 },
  }
end
