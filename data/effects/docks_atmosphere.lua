-- The air over the docks for as long as a visit lasts: pale sea haze drifts
-- in from the water on the left, swells a little and thins out over the
-- quay.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(36)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 7
pPosition:Init(Vec2(fRange(Value(0), Value(520)), fRange(Value(40), Value(480))))
pVelocity:Init(Vec2(fRange(Value(6), Value(14)), fRange(Value(-3), Value(3))))
pSway:Init(fRange(Value(0), Value(6.2832)))
pScale:Init(fRange(Value(0.3), Value(0.6)))
pColor:Init(Color(0.8, 0.88, 0.95, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(0.9)))
pScale:Anim(pScale + fTimeScale(Value(0.05)))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(0, f2dRotation(pSway)[1] * 4)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 2, Value(0.45), life - 2, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(5, seconds * 1000))
end
