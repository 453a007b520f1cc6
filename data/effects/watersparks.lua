-- Light glinting on the room's basin of water, for as long as the scene
-- lasts: small white sparks flash up along its near rim and fade, below the
-- words of the basin's picture.
pAge = Allocate(1)
SetNumParticles(24)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 0.5
local origin = (dLocus or Vec2(0, 0)) + Vec2(529, 343)
pPosition:Init(origin + Vec2(fRange(Value(-40), Value(40)), fRange(Value(-3), Value(3))))
pScale:Init(fRange(Value(0.2), Value(0.45)))
pColor:Init(Color(0.85, 0.95, 1, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.9), life, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(20, seconds * 1000))
end
