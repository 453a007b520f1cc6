-- The garden's spring babbling where the water falls into it, for as long as
-- the scene lasts: pale bubbles rise a little, swell and burst, over the
-- falling water and above the spring's own picture, whose words stay clear.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(32)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 0.7
local origin = (dLocus or Vec2(0, 0)) + Vec2(584, 246)
pPosition:Init(origin + Vec2(fRange(Value(-24), Value(24)), fRange(Value(-3), Value(3))))
pVelocity:Init(Vec2(fRange(Value(-6), Value(6)), fRange(Value(-30), Value(-14))))
pScale:Init(fRange(Value(0.25), Value(0.5)))
pColor:Init(Color(0.75, 0.9, 1, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pScale:Anim(pScale + fTimeScale(pScale * 0.6))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.9), life, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(30, seconds * 1000))
end
