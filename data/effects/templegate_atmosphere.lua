-- The air before the temple gate for as long as the visit lasts: motes of
-- dust drift slowly through the light falling on the steps, glow a while
-- and fade.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(24)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 6
pPosition:Init(Vec2(fRange(Value(120), Value(680)), fRange(Value(60), Value(460))))
pVelocity:Init(Vec2(fRange(Value(-5), Value(5)), fRange(Value(-8), Value(-2))))
pScale:Init(fRange(Value(0.15), Value(0.35)))
pColor:Init(Color(1, 0.92, 0.7, 0.8))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 1.5, Value(0.8), 3, Value(0.8), 1.5, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(3, seconds * 1000))
end
