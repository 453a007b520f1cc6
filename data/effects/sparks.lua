-- A burst of sparks flying out from the emitter, slowing and fading.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(48)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin)
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(60), Value(160)))
pScale:Init(fRange(Value(0.4), Value(0.9)))
pColor:Init(Color(1, 0.85, 0.4, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 1.5))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.6, Value(0))))
Anim { fExpire(fLess(Value(0.6), pAge)) }

local burst = true
function Update(seconds)
  if burst then
    CreateParticles(40)
    burst = false
  elseif GetParticleCount() == 0 then
    Done()
  end
end
