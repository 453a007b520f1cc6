-- The screenful of bench_text drawn with LOVE's printf: the same paragraph
-- (without its bold and italic markup) in 12 blocks 250 pixels wide, faces
-- DejaVu Sans, Serif and Sans Mono from their TrueType files, sizes 12, 15,
-- 18 and 21, white on black, at the same places. Each frame is cleared,
-- drawn and presented; every tenth frame is waited for with glFinish, as
-- bench_text reads a pixel back after every ten. After warm-up frames it
-- prints the main thread's CPU time per frame (CLOCK_THREAD_CPUTIME_ID) as
-- "cpu_ms/frame=<ms>", the wall time per frame as "wall_ms/frame=<ms>", and
-- quits.
--
-- Run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null love bench/love/text [frames]
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } qz_timespec;
int clock_gettime(int clock, qz_timespec* out);
void* SDL_GL_GetProcAddress(const char* name);
]]
local CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID = 1, 3
local now = ffi.new("qz_timespec")
local function seconds(clock)
  ffi.C.clock_gettime(clock, now)
  return tonumber(now.tv_sec) + tonumber(now.tv_nsec) * 1e-9
end
local glFinish = ffi.cast("void (*)(void)", ffi.C.SDL_GL_GetProcAddress("glFinish"))

local paragraph = "The harbour lay quiet under a pale sky; gulls wheeled over the masts while the tide turned. " ..
                  "Ropes, crates and lanterns waited on the quay for the evening ship."
local fontDir = "/usr/share/fonts/truetype/dejavu/"
local faces = {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"}

local function loadFont(file, size)
  local handle = assert(io.open(fontDir .. file, "rb"))
  local bytes = handle:read("*a")
  handle:close()
  return love.graphics.newFont(love.filesystem.newFileData(bytes, file), size)
end

local blocks = {}
for i = 0, 11 do
  local size = 12 + (i % 4) * 3
  blocks[#blocks + 1] = {
    font = loadFont(faces[i % 3 + 1], size),
    x = 10 + (i % 3) * 265,
    y = 10 + math.floor(i / 3) * 148,
  }
end

local function frame()
  love.graphics.origin()
  love.graphics.clear(0, 0, 0, 1)
  love.graphics.setColor(1, 1, 1, 1)
  for _, b in ipairs(blocks) do
    love.graphics.setFont(b.font)
    love.graphics.printf(paragraph, b.x, b.y, 250, "left")
  end
  love.graphics.present()
end

function love.run()
  local frames = tonumber(arg and arg[2]) or 500
  return function()
    for _ = 1, 30 do frame() end
    glFinish()
    local start, startWall = seconds(CLOCK_THREAD_CPUTIME_ID), seconds(CLOCK_MONOTONIC)
    for i = 1, frames do
      frame()
      if i % 10 == 0 then glFinish() end
    end
    glFinish()
    local cpu, wall = seconds(CLOCK_THREAD_CPUTIME_ID) - start, seconds(CLOCK_MONOTONIC) - startWall
    io.write(string.format("cpu_ms/frame=%.4f wall_ms/frame=%.4f frames=%d\n", cpu * 1e3 / frames,
                           wall * 1e3 / frames, frames))
    io.flush()
    return 0
  end
end
