-- Pieces of the stand-in screens: the screens of the stages whose real
-- screens are still to come. Each names its stage and offers, as buttons, the
-- ways the real screen can end it.

kStandInFont = { "fonts/default.mvec", 22, { 1, 1, 1, 1 } }
kStandInTitleFont = { "fonts/default.mvec", 34, { 1, 0.85, 0.4, 1 } }

function StandInText(name, y, label, font)
  return Text{ name = name, x = 0, y = y, w = 800, h = 44, label = label, font = font or kStandInFont,
               flags = kHAlignCenter + kVAlignCenter }
end

function StandInButton(name, y, label, command)
  return Button{ name = name, x = 250, y = y, w = 300, h = 40, command = command,
                 Text{ name = name .. "_label", x = 0, y = 0, w = 300, h = 40, label = label, font = kStandInFont,
                       flags = kHAlignCenter + kVAlignCenter } }
end

-- A stage's screen, modal above the game window: what kind of screen it
-- stands for, the stage's name and step, then one button per way to end it,
-- each { name, label, command }, or a list that makeButtons answers once the
-- screen's functions are bound.
function StandInStage(modal, kindLabel, buttons)
  PushModal(modal)
  MakeDialog{ StandInWindow{ name = modal, x = 0, y = 0, w = 800, h = 600 } }
  local index, kind, name, step = GetStageInfo()
  if type(buttons) == "function" then buttons = buttons() end
  local items = {
    StandInText("kind", 40, kindLabel, kStandInTitleFont),
    StandInText("stage", 100, "#" .. name),
    -- Already the text: "#" shows it as it is.
    StandInText("step", 140, "#" .. GetString("standin_step", step, index)),
  }
  for i, button in ipairs(buttons) do
    table.insert(items, StandInButton(button[1], 200 + 50 * i, button[2], button[3]))
  end
  MakeDialog(items)
end

function StandInMenuButton()
  return { "menu", "standin_mainmenu", function() EndStage(5) end }
end
