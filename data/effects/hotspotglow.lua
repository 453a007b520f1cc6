-- The glow that marks a hotspot for as long as the scene lasts: soft sparks
-- that come up on a ring around its middle, wider than the words of its
-- picture, and drift outwards as they fade, so that they never pass over
-- the words. rate: sparks per second; speed: how fast they drift, in pixels
-- per second.
return function(rate, speed)
  pVelocity = Allocate(2)
  pAge = Allocate(1)
  pAngle = Allocate(1)
  SetNumParticles(rate * 2 + 4)
  SetTexture("graphics/particles/spark")
  SetBlendMode(kBlendAdditiveAlpha)

  local origin = dLocus or Vec2(0, 0)
  pAngle:Init(fRange(Value(0), Value(6.2832)))
  local out = f2dRotation(pAngle)
  pPosition:Init(origin + fVec(out[1] * 46, out[2] * 30))
  pVelocity:Init(fVec(out[1] * speed * 0.6, out[2] * speed * 0.4 - speed * 0.2))
  pScale:Init(fRange(Value(0.08), Value(0.16)))
  pColor:Init(Color(1, 0.95, 0.75, 0.5))

  pAge:Anim(pAge + fTimeScale(Value(1)))
  pPosition:Anim(pPosition + fTimeScale(pVelocity))
  pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0), 0.4, Value(0.5), 1.2, Value(0))))
  Anim { fExpire(fLess(Value(1.6), pAge)) }

  local perSecond = NewParticleGenerator()
  function Update(seconds)
    CreateParticles(perSecond(rate, seconds * 1000))
  end
end
