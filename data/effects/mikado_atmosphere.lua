-- The air over the mikado clearing for as long as the game lasts: now and
-- then a leaf drifts down from the trees above, rocking as it falls.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(10)
SetTexture("graphics/particles/leaf")

pPosition:Init(Vec2(fRange(Value(40), Value(760)), Value(-20)))
pVelocity:Init(Vec2(fRange(Value(-6), Value(6)), fRange(Value(22), Value(34))))
pSway:Init(fRange(Value(0), Value(6.2832)))
pColor:Init(Color(0.62, 0.7, 0.3, 0.9))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(2)))
pUp:Anim(f2dRotation(f2dRotation(pSway)[2] * 0.35 - 1.5708))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(f2dRotation(pSway)[2] * 18, 0)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.9), 16, Value(0.9), 2, Value(0))))
Anim { fExpire(fLess(Value(18), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(0.5, seconds * 1000))
end
