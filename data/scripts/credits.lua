-- The credits, opened with DoModal: the makers one line at a time, on a
-- backdrop of their own, so that the main menu under them does not show
-- through.
dofile("scripts/screenparts.lua")

MakeDialog{
  ScreenPicture("creditsbg", 0, 0, 800, 600, "graphics/menu_credits/credits_bg"),
  ScreenText("creditsheading", 0, 70, 800, 60, "credits_heading", kScreenTitleFont),
  ScreenPicture("creditspanel", 80, 200, 640, 200, "graphics/menu_credits/credits_panel"),
  ScreenText("title", 80, 230, 640, 50, "", kScreenTitleFont),
  ScreenText("name", 80, 300, 640, 50, ""),
  ScreenButton("creditsexit", 340, 555, 120, "credits_exit", function() ClickCreditsExit() end,
               { graphics = { "graphics/menu_credits/credits_button", "graphics/menu_credits/credits_button_over",
                              "graphics/menu_credits/credits_button_click" } }),
  ScreenCover("fadebg"),
  MenuCreditsWindow{ name = "menucreditswindow", x = 0, y = 0, w = 800, h = 600 },
}
