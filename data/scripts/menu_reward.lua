-- The reward screen, opened over the map with DoModal: the jewellery earned
-- so far, each piece with its dialog while the mouse is over it.
dofile("scripts/screenparts.lua")

MakeDialog{
  ScreenText("mrtitlebar", 0, 10, 800, 40, "reward_title", kScreenTitleFont),
  ScreenPicture("mrdialog", 0, 0, 400, 160),
  ScreenPicture("mrmaia", 0, 0, 64, 64),
  ScreenText("mrtitle", 0, 0, 240, 28, "", kScreenTitleFont),
  ScreenText("mrbody", 0, 0, 260, 90, ""),
  ScreenButton("mrexit", 340, 555, 120, "reward_exit", function() ClickRewardExit() end),
  ScreenCover("fadebg"),
  MenuRewardWindow{ name = "menurewardwindow", x = 0, y = 0, w = 800, h = 600 },
}
