-- A found object's burst: stars thrown out from where it was, or from its
-- name on the list. It emits only while gGoalActive holds: the scene sets it
-- when it places the burst, and the burst clears it after a moment.
gGoalActive = false
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(64)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(6)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(50), Value(140)))
pScale:Init(fRange(Value(0.08), Value(0.18)))
pColor:Init(Color(1, 0.95, 0.6, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 2))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.5, Value(0))))
Anim { fExpire(fLess(Value(0.5), pAge)) }

local kBurstSeconds = 0.25
local perSecond = NewParticleGenerator()
local active = 0
function Update(seconds)
  if not gGoalActive then
    active = 0
    return
  end
  CreateParticles(perSecond(200, seconds * 1000))
  active = active + seconds
  if active > kBurstSeconds then gGoalActive = false end
end
