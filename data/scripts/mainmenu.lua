-- The main menu. The menu window ("MainMenuWindow") animates the "wave" and
-- "sun" pictures, greets the profile in "welcome", enables the four menu
-- buttons once the cover "fadebg" has faded and leaves for the game on
-- GoGame(). The buttons' commands are this script's.

local kFont = { "fonts/default.mvec", 22, { 1, 1, 1, 1 } }
local kWelcomeFont = { "fonts/default.mvec", 26, { 1, 0.9, 0.55, 1 } }

local function Label(name, text)
  return Text{ name = name .. "_label", x = 0, y = 0, w = 200, h = 50, label = text, font = kFont,
               flags = kHAlignCenter + kVAlignCenter }
end

-- Play: a new player first makes a profile.
local function Play()
  if GetNumUsers() == 0 then
    DoModal("scripts/profiles.lua")
    SetWelcomeName()
  end
  if GetNumUsers() > 0 then GoGame() end
end

local function Profiles()
  DoModal("scripts/profiles.lua")
  SetWelcomeName()
end

PushModal("mainmenu")
MakeDialog{
  Bitmap{ name = "background", x = 0, y = 0, image = "graphics/menu_main/menu_background" },
  Bitmap{ name = "sun", x = 40, y = 30, image = "graphics/menu_main/sun" },
  Bitmap{ name = "wave", x = 130, y = 176, image = "graphics/menu_main/wave" },
  Text{ name = "profilename", x = 520, y = 40, w = 260, h = 30, label = "#Welcome,", font = kFont,
        flags = kHAlignCenter + kVAlignCenter },
  Text{ name = "welcome", x = 520, y = 70, w = 260, h = 36, label = "", font = kWelcomeFont,
        flags = kHAlignCenter + kVAlignCenter },
  Button{ name = "play", x = 560, y = 160, w = 200, h = 50, command = Play,
          graphics = { "graphics/menu_main/button_play", "graphics/menu_main/button_play_over",
                       "graphics/menu_main/button_play_click" },
          Label("play", "#Play") },
  Button{ name = "options", x = 560, y = 230, w = 200, h = 50, command = function() DoModal("scripts/options.lua") end,
          graphics = { "graphics/menu_main/button_options", "graphics/menu_main/button_options_over",
                       "graphics/menu_main/button_options_click" },
          Label("options", "#Options") },
  Button{ name = "profile", x = 560, y = 300, w = 200, h = 50, command = Profiles,
          graphics = { "graphics/menu_main/button_profile", "graphics/menu_main/button_profile_over",
                       "graphics/menu_main/button_profile_click" },
          Label("profile", "#Players") },
  Button{ name = "help", x = 560, y = 370, w = 200, h = 50, command = function()
    gMG_HelpTitleStringID, gMG_HelpBodyStringID = nil, nil
    DoModal("scripts/help.lua")
  end,
          graphics = { "graphics/menu_main/button_help", "graphics/menu_main/button_help_over",
                       "graphics/menu_main/button_help_click" },
          Label("help", "#Help") },
  Button{ name = "quit", x = 560, y = 440, w = 200, h = 50, command = function() PostMessage(CreateNamedMessage(kQuitNow, "quit")) end,
          graphics = { "graphics/menu_main/button_quit", "graphics/menu_main/button_quit_over",
                       "graphics/menu_main/button_quit_click" },
          Label("quit", "#Quit") },
  Button{ name = "credits", x = 560, y = 510, w = 200, h = 50, command = function() DoModal("scripts/credits.lua") end,
          graphics = { "graphics/menu_main/button_credits", "graphics/menu_main/button_credits_over",
                       "graphics/menu_main/button_credits_click" },
          Label("credits", "#Credits") },
  -- After the windows it looks for, so they exist when it starts.
  MainMenuWindow{ name = "mainmenuwindow", x = 0, y = 0, w = 800, h = 600 },
  Bitmap{ name = "fadebg", x = 0, y = 0, w = 800, h = 600, image = "graphics/menu_main/fadebg" },
}
