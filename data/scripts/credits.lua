-- The credits, opened with DoModal: the makers one line at a time.
dofile("scripts/screenparts.lua")

MakeDialog{
  ScreenText("title", 0, 230, 800, 50, "", kScreenTitleFont),
  ScreenText("name", 0, 300, 800, 50, ""),
  ScreenButton("creditsexit", 340, 555, 120, "credits_exit", function() ClickCreditsExit() end),
  ScreenCover("fadebg"),
  MenuCreditsWindow{ name = "menucreditswindow", x = 0, y = 0, w = 800, h = 600 },
}
