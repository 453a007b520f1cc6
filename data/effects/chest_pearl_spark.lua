-- A piece laid in its place: a small ring of white sparks around it.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(32)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(4)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(50), Value(110)))
pScale:Init(fRange(Value(0.2), Value(0.45)))
pColor:Init(Color(1, 0.97, 0.9, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 2))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.6, Value(0))))
Anim { fExpire(fLess(Value(0.6), pAge)) }

local burst = true
function Update(seconds)
  if burst then
    CreateParticles(28)
    burst = false
  elseif GetParticleCount() == 0 then
    Done()
  end
end
