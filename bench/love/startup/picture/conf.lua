-- One picture and one font, audio on, an 800 x 600 window.
function love.conf(t)
  t.window.width = 800
  t.window.height = 600
  t.window.vsync = 0
end
