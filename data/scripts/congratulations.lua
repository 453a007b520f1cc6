-- The end of the story: a click anywhere leads back to the main menu.
dofile("scripts/screenparts.lua")

PushModal("congratulations")
MakeDialog{
  ScreenText("congtitle", 0, 200, 800, 50, "congratulations_title", kScreenTitleFont),
  ScreenText("congtext", 100, 270, 600, 100, "congratulations_text"),
  ScreenCover("congfadebg"),
  CongratulationsWindow{ name = "congratulationswindow", x = 0, y = 0, w = 800, h = 600 },
}
