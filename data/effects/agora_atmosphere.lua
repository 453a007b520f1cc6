-- The air over the market for as long as a visit lasts: fine warm dust
-- hangs in the sunlight, drifts slowly with the breeze across the stalls
-- and settles out of sight.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(36)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 8
pPosition:Init(Vec2(fRange(Value(0), Value(800)), fRange(Value(40), Value(480))))
pVelocity:Init(Vec2(fRange(Value(4), Value(12)), fRange(Value(-3), Value(3))))
pSway:Init(fRange(Value(0), Value(6.2832)))
pScale:Init(fRange(Value(0.1), Value(0.25)))
pColor:Init(Color(1, 0.85, 0.55, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(0.9)))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(0, f2dRotation(pSway)[2] * 6)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 2, Value(0.5), life - 2, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(4, seconds * 1000))
end
