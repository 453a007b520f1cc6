-- Dust in the room's light, for as long as the scene lasts: pale flakes
-- sink slowly through the whole room, drifting a little sideways.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(48)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 8
local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + Vec2(fRange(Value(0), Value(800)), fRange(Value(0), Value(400))))
pVelocity:Init(Vec2(fRange(Value(-6), Value(6)), fRange(Value(4), Value(12))))
pScale:Init(fRange(Value(0.15), Value(0.35)))
pColor:Init(Color(1, 0.95, 0.85, 0.6))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.6), life, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(5, seconds * 1000))
end
