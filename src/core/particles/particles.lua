-- The vocabulary of particle effect scripts, run in every new particle state
-- before any effect. Expression values are tables {cmd = node type, params =
-- operands} with the metatable ValueMT; constants are arrays of 1 to 4
-- numbers with the same metatable; members are userdata of ParticleMemberMT.

local floor = math.floor
local setmetatable = setmetatable
local type = type

kBlendNormal = 0
kBlendOpaque = 1
kBlendAdditiveAlpha = 2
kBlendSubtractive = 3
kBlendMultiplicative = 4
kBlendMode = "blendmode"

ValueMT = {}
local ValueMT = ValueMT

function CreateValue(name, args)
  return setmetatable({ cmd = name, params = args }, ValueMT)
end

-- One function per operator, shared by values and members: Lua compares
-- two operands only when both carry the same comparison function.
local function Operator(name)
  return function(...) return CreateValue(name, { ... }) end
end

local operators = {
  __lt = Operator("lt"), __le = Operator("le"), __add = Operator("add"), __sub = Operator("sub"),
  __div = Operator("div"), __mul = Operator("mul"), __unm = Operator("unm"),
}

for event, f in pairs(operators) do ValueMT[event] = f end
ValueMT.__index = function(value, key)
  if type(key) == "number" then return CreateValue("vindex", { value, key }) end
  return ValueMT[key]
end

local MemberMT = ParticleMemberMT
for event, f in pairs(operators) do MemberMT[event] = f end
MemberMT.__index = function(member, key)
  if type(key) == "number" then
    local offset = GetParticleMemberParts(member)
    return CreateValue("index", { offset, key })
  end
  return MemberMT[key]
end

function CompileParameters(t)
  local widths = {}
  for i = 1, #t do widths[i] = CompileParam(t[i]) end
  return widths
end

function MemberMT.Init(member, value)
  local offset, width = GetParticleMemberParts(member)
  CompileParameters({ CreateValue("assign", { value, offset, width }) })
  AccumulateInitStream()
end

function MemberMT.Anim(member, value)
  local offset, width = GetParticleMemberParts(member)
  CompileParameters({ CreateValue("assign", { value, offset, width }) })
  AccumulateAnimStream()
end

function fGreater(a, b) return fLess(b, a) end
function fGreaterEqual(a, b) return fLessEqual(b, a) end

function Init(statement)
  CompileParameters(statement)
  AccumulateInitStream()
end

function Anim(statement)
  CompileParameters(statement)
  AccumulateAnimStream()
end

function Spawn(num)
  CreateParticles(num)
  Create()
end

function Value(x) return setmetatable({ x }, ValueMT) end
function Vec2(x, y) return setmetatable({ x, y }, ValueMT) end
function Vec3(x, y, z) return setmetatable({ x, y, z }, ValueMT) end
function Color(r, g, b, a) return setmetatable({ r, g, b, a }, ValueMT) end

function SetBlendMode(mode) SetRendererOption1(kBlendMode, mode) end

-- A function of (particles per second, milliseconds) giving how many
-- particles to make now; the remainder carries to the next call.
function NewParticleGenerator()
  local accumulator = 0
  local function generator(pps, ms)
    -- No rate, no particles (and no division by it).
    if not (pps > 0) then return 0 end
    accumulator = accumulator + ms
    local n = floor(accumulator / 1000 * pps)
    accumulator = accumulator - floor(n * 1000 / pps)
    return n
  end
  ParticlesPerSecond = generator
  return generator
end

function NewTimeout(seconds)
  local remaining = seconds
  return function(step)
    if remaining < 0 then return true end
    remaining = remaining - step
    return false
  end
end

function SetTexture(texture) _SetTexture(texture) end

function RequireVelocity()
  if not pVelocity then pVelocity = Allocate(2) end
end

function SetUpGravity(accel)
  RequireVelocity()
  pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, accel)))
end

function Update() end

function GUI_Slider(default) return default end
function GUI_Texture(default) return default end
function GUI_Select(default) return default end
function GUI_PickTexture(default) return default end
function GUI_ColorPick(r, g, b, a) return r, g, b, a end
function GUI_Graph(t) return t end
