-- Spray where the waves break on the galleon's hull, for as long as a visit
-- lasts: drops thrown up along the waterline fall back and fade.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(48)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 1.2
pPosition:Init(Vec2(fRange(Value(40), Value(760)), fRange(Value(430), Value(465))))
pVelocity:Init(Vec2(fRange(Value(-20), Value(20)), fRange(Value(-70), Value(-30))))
pScale:Init(fRange(Value(0.15), Value(0.35)))
pColor:Init(Color(0.8, 0.92, 1, 0.9))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity + fTimeScale(Vec2(0, 90)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.9), life, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(30, seconds * 1000))
end
