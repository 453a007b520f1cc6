-- The second forge's air for as long as the visit lasts: pale flakes of ash
-- sinking slowly over the whole scene, swaying a little as they fall.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(40)
SetTexture("graphics/particles/spark")

pPosition:Init(Vec2(fRange(Value(0), Value(800)), Value(-10)))
pVelocity:Init(Vec2(fRange(Value(-4), Value(4)), fRange(Value(18), Value(30))))
pSway:Init(fRange(Value(0), Value(6.2832)))
pScale:Init(fRange(Value(0.3), Value(0.6)))
pColor:Init(Color(0.95, 0.93, 0.88, 0.7))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(1.5)))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(f2dRotation(pSway)[2] * 10, 0)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.7), 18, Value(0.7), 4, Value(0))))
Anim { fExpire(fLess(Value(22), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(2, seconds * 1000))
end
