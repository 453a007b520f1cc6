-- The question at the start of a new game's first visit: show the tutorial
-- or not. Either answer tells the scene and closes.
dofile("scripts/screenparts.lua")


local function Answer(message)
  return function()
    SendGameMessage(message)
    CloseWindow()
  end
end

MakeDialog{
  Window{ name = "tutorialverify", x = 180, y = 150, w = 440, h = 220,
    Bitmap{ name = "tutorialverifybg", x = 0, y = 0, image = "graphics/menu_dialog/dialog_bg" },
    Text{ name = "tutorialverifytext", x = 20, y = 20, w = 400, h = 130, label = "tutorial_question",
          font = kDialogTextFont, flags = kHAlignCenter + kVAlignCenter },
    DialogButton("tutorialyes", 30, 160, "tutorial_yes", Answer("showtutorial"), { default = true }),
    DialogButton("tutorialno", 230, 160, "tutorial_no", Answer("noshowtutorial")),
  },
}
