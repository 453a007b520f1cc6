-- A close-up over a visit: the detail's picture, and the item in it when
-- there is one, where the scene says (gEyeModeWindowName and
-- gEyeModeHOName with their positions). The window covers the screen, so a
-- click anywhere closes it; the window itself tells the scene.
local window = gEyeModeWindowName
if window == "" then window = nil end
local item = gEyeModeHOName
if item == "" then item = nil end

local parts = {
  Bitmap{ name = "eyewindowpicture", x = gEyeModeWindowPosX or 0, y = gEyeModeWindowPosY or 0, image = window },
}
if item then
  table.insert(parts, Bitmap{ name = "eyewindowitem", x = gEyeModeHOPosX or 0, y = gEyeModeHOPosY or 0, image = item })
end
parts.name = "eyewindow"
parts.x, parts.y, parts.w, parts.h = 0, 0, 800, 600
MakeDialog{ EyeWindowW(parts) }
