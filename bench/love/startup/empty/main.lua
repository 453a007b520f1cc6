-- Draws nothing: the start-up benchmark times LÖVE from its start to the
-- end of its first presented frame (bench/startup_bench.cpp).
function love.draw() end
