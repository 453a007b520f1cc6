-- A tile turned on the pathfinder board: a little grit thrown off its edge.
pAge = Allocate(1)
SetUpGravity(20)
SetNumParticles(24)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendNormal)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(18)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.28))) * fRange(Value(10), Value(40)))
pScale:Init(fRange(Value(0.5), Value(1)))
pColor:Init(Color(0.72, 0.66, 0.56, 0.8))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.8), 0.6, Value(0))))
Anim { fExpire(fLess(Value(0.6), pAge)) }

local started = false
function Update(seconds)
  if not started then
    CreateParticles(24)
    started = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
