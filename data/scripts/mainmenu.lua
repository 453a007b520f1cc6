-- Stand-in main menu: the current profile, a new profile, play on, quit.
dofile("scripts/standin.lua")

PushModal("mainmenu")
MakeDialog{
  StandInMenuWindow{ name = "mainmenuwindow", x = 0, y = 0, w = 800, h = 600 },
  Bitmap{ name = "picture", x = 272, y = 110, image = "graphics/menu_main/butterflyanim_strip.png" },
  StandInText("title", 40, "windowtitle", kStandInTitleFont),
  StandInText("welcome", 230, ""),
  StandInButton("play", 300, "standin_play", function()
    if GetNumUsers() == 0 then CreateNewUser(GetString("standin_player", 1)) end
    GoGame()
  end),
  StandInButton("newplayer", 350, "standin_newplayer", function()
    CreateNewUser(GetString("standin_player", GetNumUsers() + 1))
    SetWelcomeName()
  end),
  StandInButton("quit", 400, "standin_quit", function() PostMessage(CreateNamedMessage(kQuitNow, "quit")) end),
}
SetWelcomeName()
