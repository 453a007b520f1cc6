-- The chest is clean: golden sparks burst over the whole box and fade.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(120)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(60)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(60), Value(220)))
pScale:Init(fRange(Value(0.3), Value(0.8)))
pColor:Init(Color(1, 0.88, 0.45, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 1.5))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 1.2, Value(0))))
Anim { fExpire(fLess(Value(1.2), pAge)) }

local burst = true
function Update(seconds)
  if burst then
    CreateParticles(110)
    burst = false
  elseif GetParticleCount() == 0 then
    Done()
  end
end
