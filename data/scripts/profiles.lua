-- The profile dialog: up to five players. The profile window
-- ("ChoosePlayerWindow") draws the lines and delete buttons and fills the
-- texts "name0".."name4"; it asks before deleting (scripts/yesno.lua). A
-- new player types a name (letters, digits and spaces) into the field, which
-- has the keys when there is no profile yet and after one is made, and
-- presses Create (or Enter, or OK, which make the typed name first); OK plays
-- as the selected player.

local kFont = { "fonts/default.mvec", 22, { 1, 1, 1, 1 } }
local kTitleFont = { "fonts/default.mvec", 28, { 1, 0.9, 0.55, 1 } }

-- Called by the profile window whenever the list changes: a sixth player
-- cannot be made.
function ShowCreateOptions(show)
  SetWindowVisible("newcaption", show)
  SetWindowVisible("newnamebox", show)
  SetWindowVisible("newname", show)
  if not show or GetLabel("newname") == "" then SetWindowVisible("create", false) end
end

local function CreateProfile()
  local name = GetLabel("newname")
  if name == "" or GetNumUsers() >= 5 then return false end
  if IsNameInUse(name) then
    SetLabel("message", "#This name is taken.")
    return false
  end
  SetLabel("message", "")
  CreateNewUser(name)
  SetLabel("newname", "")
  SetPlayerChoices()
  -- The keys go back to the field (the click gave them to the button).
  if GetNumUsers() < 5 then SetFocus("newname") end
  return true
end

local function Choose()
  -- Enter in the field comes here: a typed name is never dropped.
  if GetLabel("newname") ~= "" and GetNumUsers() < 5 and not CreateProfile() then return end
  if GetNumUsers() > 0 then SetCurrentUser(GetCurrentSelectedUser()) end
  CloseWindow()
end

local function NameLine(i)
  return Text{ name = "name" .. i, x = 60, y = 80 + 62 * i, w = 380, h = 50, label = "", font = kFont,
               flags = kHAlignLeft + kVAlignCenter }
end

local function DialogButton(name, x, y, text, command, extra)
  local button = { name = name, x = x, y = y, w = 180, h = 48, command = command,
                   graphics = { "graphics/menu_profile/button", "graphics/menu_profile/button_over",
                                "graphics/menu_profile/button_click" },
                   Text{ name = name .. "_label", x = 0, y = 0, w = 180, h = 48, label = text, font = kFont,
                         flags = kHAlignCenter + kVAlignCenter } }
  for key, value in pairs(extra or {}) do button[key] = value end
  return Button(button)
end

MakeDialog{
  Window{ name = "profiledialog", x = 0, y = 0, w = 800, h = 600,
    Bitmap{ name = "profilebg", x = 0, y = 0, image = "graphics/menu_profile/profile_bg" },
    Text{ name = "title", x = 0, y = 20, w = 800, h = 50, label = "#Players", font = kTitleFont,
          flags = kHAlignCenter + kVAlignCenter },
    Text{ name = "newcaption", x = 60, y = 420, w = 220, h = 40, label = "#New player:", font = kFont,
          flags = kHAlignLeft + kVAlignCenter },
    Bitmap{ name = "newnamebox", x = 280, y = 420, image = "graphics/menu_profile/namefield" },
    TextEdit{ name = "newname", x = 290, y = 420, w = 240, h = 40, label = "", length = 16, font = kFont,
              flags = kHAlignLeft + kVAlignCenter, enablewindow = "create" },
    DialogButton("create", 560, 416, "#Create", CreateProfile),
    Text{ name = "message", x = 60, y = 465, w = 680, h = 30, label = "", font = kFont,
          flags = kHAlignLeft + kVAlignCenter },
    ChoosePlayerWindow{ name = "chooseplayer", x = 0, y = 0, w = 800, h = 410,
      NameLine(0), NameLine(1), NameLine(2), NameLine(3), NameLine(4),
    },
    DialogButton("ok", 200, 520, "#OK", Choose, { default = true }),
    DialogButton("cancel", 420, 520, "#Cancel", function() CloseWindow() end, { cancel = true }),
  },
}
SetWindowVisible("create", false)
SetPlayerChoices()
-- A new player types a name at once.
if GetNumUsers() == 0 then SetFocus("newname") end
