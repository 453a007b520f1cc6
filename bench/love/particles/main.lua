-- The particle yardstick of bench_particles: a ParticleSystem kept at 10,000
-- live particles (lifetime 5 s, 2,000 a second, from anywhere on the
-- 800 x 600 screen, 10 to 60 pixels a second in any direction, falling at 20
-- pixels a second squared, colour fading from (1, 0.8, 0.4, 1) to alpha 0,
-- size 1.5 to 0.5 over life), updated by 16 ms steps and drawn, all on the
-- main thread. Prints the main thread's CPU time in milliseconds per update,
-- per frame drawn with the particles and per empty frame (cleared and
-- presented), each a mean over its run, and the wall time of the same frames
-- (every tenth frame is waited for with glFinish, as bench_particles reads a
-- pixel back after every ten).
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } qz_timespec;
int clock_gettime(int clock, qz_timespec* out);
void* SDL_GL_GetProcAddress(const char* name);
]]
local now = ffi.new("qz_timespec")
local function clock(id)
  ffi.C.clock_gettime(id, now)
  return tonumber(now.tv_sec) + tonumber(now.tv_nsec) * 1e-9
end
local function cpu() return clock(3) end  -- CLOCK_THREAD_CPUTIME_ID
local function wall() return clock(1) end -- CLOCK_MONOTONIC
local glFinish = ffi.cast("void (*)(void)", ffi.C.SDL_GL_GetProcAddress("glFinish"))

local kParticles, kLifetime, kStep = 10000, 5, 0.016
local kUpdates, kFrames = tonumber(os.getenv("QZ_UPDATES") or "600"), tonumber(os.getenv("QZ_FRAMES") or "200")

local function Spark()
  local data = love.image.newImageData(16, 16)
  data:mapPixel(function(x, y)
    local dx, dy = x * 2 - 15, y * 2 - 15
    return 1, 1, 1, (dx * dx + dy * dy <= 225) and 1 or 0
  end)
  return love.graphics.newImage(data)
end

local function System()
  local ps = love.graphics.newParticleSystem(Spark(), kParticles)
  ps:setEmissionRate(kParticles / kLifetime)
  ps:setParticleLifetime(kLifetime)
  ps:setPosition(400, 300)
  ps:setEmissionArea("uniform", 400, 300)
  ps:setDirection(0)
  ps:setSpread(2 * math.pi)
  ps:setSpeed(10, 60)
  ps:setLinearAcceleration(0, 20, 0, 20)
  ps:setColors(1, 0.8, 0.4, 1, 1, 0.8, 0.4, 0)
  ps:setSizes(1.5, 0.5)
  ps:start()
  return ps
end

local function Frames(ps, n, particles)
  local start, startWall = cpu(), wall()
  for i = 1, n do
    love.graphics.clear(0, 0, 0, 1)
    if particles then love.graphics.draw(ps) end
    love.graphics.present()
    if i % 10 == 0 then glFinish() end
  end
  glFinish()
  return (cpu() - start) / n * 1000, (wall() - startWall) / n * 1000
end

function love.run()
  local ps = System()
  -- Filled to the steady count first.
  for _ = 1, math.ceil(kLifetime / kStep) + 20 do ps:update(kStep) end
  local start = cpu()
  for _ = 1, kUpdates do ps:update(kStep) end
  local update = (cpu() - start) / kUpdates * 1000
  local live = ps:getCount()
  Frames(ps, 20, true)
  local frame, frameWall = Frames(ps, kFrames, true)
  local empty, emptyWall = Frames(ps, kFrames, false)
  print(string.format("live %d update_ms %.4f frame_ms %.4f empty_ms %.4f frame_wall_ms %.4f empty_wall_ms %.4f",
                      live, update, frame, empty, frameWall, emptyWall))
  return function() return 0 end
end
