-- Dust rolling off a stone tablet as a piece of it crumbles: grey puffs
-- that drift down and spread as they fade.
pAge = Allocate(1)
SetUpGravity(40)
SetNumParticles(40)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendNormal)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(24)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.28))) * fRange(Value(10), Value(50)))
pScale:Init(fRange(Value(0.8), Value(1.6)))
pColor:Init(Color(0.62, 0.58, 0.52, 0.8))

pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale + fTimeScale(Value(0.6)))
pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.8), 1.2, Value(0))))
Anim { fExpire(fLess(Value(1.2), pAge)) }

local started = false
function Update(seconds)
  if not started then
    CreateParticles(40)
    started = true
  elseif GetParticleCount() == 0 then
    Done()
  end
end
