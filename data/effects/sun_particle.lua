-- The main menu's sun: slow warm motes drifting around the sun picture, for
-- as long as the menu lasts.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(60)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

pPosition:Init(Vec2(120, 110) + f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(10), Value(70)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(4), Value(12)))
pScale:Init(fRange(Value(0.5), Value(1.1)))
pColor:Init(Color(1, 0.8, 0.35, 0.7))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(3), 1, Value(0))))
Anim { fExpire(fLess(Value(3), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(12, seconds * 1000))
end
