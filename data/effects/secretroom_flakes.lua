-- Flakes of moonlight in the secret room, for as long as the scene lasts:
-- cool pale specks drift down from the window's beam, turning a little
-- sideways as they sink, and fade before they reach the floor.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(40)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 7
local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + Vec2(fRange(Value(180), Value(620)), fRange(Value(0), Value(360))))
pVelocity:Init(Vec2(fRange(Value(-8), Value(8)), fRange(Value(5), Value(14))))
pScale:Init(fRange(Value(0.12), Value(0.3)))
pColor:Init(Color(0.8, 0.9, 1, 0.55))

pAge:Anim(pAge + fTimeScale(Value(1)))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.55), life, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(4, seconds * 1000))
end
