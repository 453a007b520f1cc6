-- The text yardstick: an 800 x 600 window without vsync, audio off (the
-- measure is drawing text).
function love.conf(t)
  t.identity = "qz-bench-text"
  t.window.title = "text"
  t.window.width = 800
  t.window.height = 600
  t.window.vsync = 0
  t.window.msaa = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
