-- Stand-in map: one button per location of the step still to visit.
dofile("scripts/standin.lua")
StandInStage("selectionmap", "standin_map", function()
  local buttons = {}
  for _, location in ipairs(GetLocations()) do
    if not location.done then
      local id = location.id
      table.insert(buttons, { "location_" .. id, "#" .. location.stage, function() ChooseLocation(id) end })
    end
  end
  table.insert(buttons, StandInMenuButton())
  return buttons
end)
