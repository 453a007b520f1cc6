-- A navigation board over its scene: the board's background, the "Skip"
-- label and the board window. The board window comes last, so that the
-- background and the label exist when it starts: it moves the background to
-- the board the scene opened and lays the label beside its skip button.
function NavBoard(windowType, prefix, background)
  MakeDialog{
    Bitmap{ name = prefix .. "_bg", x = 0, y = 0, image = background },
    Text{ name = prefix .. "_skip", x = 0, y = 0, w = 70, h = 28, label = "ng_skip",
          font = { "fonts/default.mvec", 18, { 1, 1, 1, 1 } }, flags = kHAlignLeft + kVAlignCenter },
    windowType{ name = prefix, x = 0, y = 0, w = 800, h = 600 },
  }
end
