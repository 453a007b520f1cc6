-- Sparks whirling around the tilted pointer while a misclick penalty lasts.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(48)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(8), Value(16)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(20), Value(60)))
pScale:Init(fRange(Value(0.06), Value(0.12)))
pColor:Init(Color(1, 0.5, 0.3, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.5, Value(0))))
Anim { fExpire(fLess(Value(0.5), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(60, seconds * 1000))
end
