-- The air of the nymphs' glade for as long as a visit lasts: small golden
-- motes rise slowly between the trees, drift aside and glimmer out.
pVelocity = Allocate(2)
pAge = Allocate(1)
pSway = Allocate(1)
SetNumParticles(40)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local life = 6
pPosition:Init(Vec2(fRange(Value(20), Value(780)), fRange(Value(120), Value(500))))
pVelocity:Init(Vec2(fRange(Value(-4), Value(4)), fRange(Value(-16), Value(-6))))
pSway:Init(fRange(Value(0), Value(6.2832)))
pScale:Init(fRange(Value(0.15), Value(0.35)))
pColor:Init(Color(1, 0.92, 0.6, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pSway:Anim(pSway + fTimeScale(Value(1.4)))
pPosition:Anim(pPosition + fTimeScale(pVelocity + Vec2(f2dRotation(pSway)[2] * 10, 0)))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 1.5, Value(0.8), life - 1.5, Value(0))))
Anim { fExpire(fLess(Value(life), pAge)) }

local perSecond = NewParticleGenerator()
function Update(seconds)
  CreateParticles(perSecond(6, seconds * 1000))
end
