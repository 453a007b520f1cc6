-- The main menu's glow under the mouse: a few soft sparks that rise and fade
-- where the pointer is, for as long as the menu lasts.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(40)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

pPosition:Init(dLocus + Vec2(0, 0))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(5), Value(25)) + Vec2(0, -20))
pScale:Init(fRange(Value(0.3), Value(0.6)))
pColor:Init(Color(1, 0.9, 0.6, 0.8))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.8), 0.2, Value(0))))
Anim { fExpire(fLess(Value(0.8), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(30, seconds * 1000))
end
