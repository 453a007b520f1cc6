-- Loads one picture and a TrueType font and draws both; the start-up
-- benchmark times LÖVE from its start to the end of its first presented
-- frame (bench/startup_bench.cpp). The benchmark names the two files:
-- QZ_LOVE_PICTURE (the game's 800 x 600 main menu background) and
-- QZ_LOVE_FONT (DejaVu Sans, the outline font the game's default font is
-- made from).
local picture, font

local function FileData(variable)
  local path = os.getenv(variable)
  local file = path and io.open(path, "rb")
  assert(file, variable .. " names no readable file")
  local bytes = file:read("*a")
  file:close()
  return love.filesystem.newFileData(bytes, path)
end

function love.load()
  picture = love.graphics.newImage(FileData("QZ_LOVE_PICTURE"))
  font = love.graphics.newFont(FileData("QZ_LOVE_FONT"), 22)
end

function love.draw()
  love.graphics.draw(picture, 0, 0)
  love.graphics.setFont(font)
  love.graphics.print("Play", 640, 175)
  love.graphics.print("Options", 625, 245)
end
