-- The big pearl won in a mini-game: a ring of pale sparks bursting out from
-- where the pearl appears, slowing and fading.
pVelocity = Allocate(2)
pAge = Allocate(1)
SetNumParticles(64)
SetTexture("graphics/particles/spark")
SetBlendMode(kBlendAdditiveAlpha)

local origin = dLocus or Vec2(0, 0)
pPosition:Init(origin + f2dRadius(Value(6)))
pVelocity:Init(f2dRotation(fRange(Value(0), Value(6.2832))) * fRange(Value(90), Value(200)))
pScale:Init(fRange(Value(0.3), Value(0.7)))
pColor:Init(Color(1, 0.96, 0.9, 1))

pAge:Anim(pAge + fTimeScale(Value(1)))
pVelocity:Anim(pVelocity - fTimeScale(pVelocity * 1.8))
pPosition:Anim(pPosition + fTimeScale(pVelocity))
pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), 0.9, Value(0))))
Anim { fExpire(fLess(Value(0.9), pAge)) }

local burst = true
function Update(seconds)
  if burst then
    CreateParticles(56)
    burst = false
  elseif GetParticleCount() == 0 then
    Done()
  end
end
