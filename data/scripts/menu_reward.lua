-- The reward screen, opened over the map with DoModal: the jewellery earned
-- so far in its case, each piece with its dialog while the mouse is over it.
-- The pieces lie where the reward table puts them (the necklace and the tiara
-- along the top at the left, the others in the lower half), so the title has
-- the top right corner; an empty case says how to fill it.
dofile("scripts/screenparts.lua")

MakeDialog{
  ScreenPicture("mrbg", 0, 0, 800, 600, "graphics/menu_reward/reward_bg"),
  ScreenPicture("mrtitleplate", 524, 14, 260, 52, "graphics/menu_reward/reward_titleplate"),
  ScreenText("mrtitlebar", 524, 14, 260, 52, "reward_title", kScreenTitleFont),
  ScreenText("mrempty", 150, 240, 500, 100, "reward_none"),
  ScreenPicture("mrdialog", 0, 0, 400, 160, "graphics/menu_reward/reward_dialog"),
  -- A portrait half the size of a dialog's.
  Bitmap{ name = "mrmaia", x = 0, y = 0, w = 64, h = 64, image = "graphics/gui_heads/gui_head_maia_happy", scale = 0.5 },
  -- Tall enough for a line of its font.
  ScreenText("mrtitle", 0, 0, 240, 40, "", kScreenTitleFont),
  ScreenText("mrbody", 0, 0, 260, 90, ""),
  ScreenButton("mrexit", 340, 555, 120, "reward_exit", function() ClickRewardExit() end,
               { graphics = { "graphics/menu_reward/reward_button", "graphics/menu_reward/reward_button_over",
                              "graphics/menu_reward/reward_button_click" } }),
  ScreenCover("fadebg"),
  MenuRewardWindow{ name = "menurewardwindow", x = 0, y = 0, w = 800, h = 600 },
}
