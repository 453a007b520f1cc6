-- The win celebration that win_small, win_medium and win_big share: a burst
-- of coloured sparkles thrown upwards, falling back under gravity and fading.
-- count: sparkles; speed: their top speed in pixels per second; size: their
-- scale; seconds: how long each lives.
return function(count, speed, size, seconds)
  pAge = Allocate(1)
  SetUpGravity(180)
  SetNumParticles(count)
  SetTexture("graphics/particles/spark")
  SetBlendMode(kBlendAdditiveAlpha)

  local origin = dLocus or Vec2(0, 0)
  pPosition:Init(origin + f2dRadius(Value(size * 4)))
  -- Angles between 3.4 and 6.0 point up and out.
  pVelocity:Init(f2dRotation(fRange(Value(3.4), Value(6.0))) * fRange(Value(speed * 0.5), Value(speed)))
  pScale:Init(fRange(Value(size * 0.6), Value(size)))
  pColor:Init(fHsl(Color(fRange(Value(0), Value(1)), 0.9, 0.6, 1)))

  pPosition:Anim(pPosition + fTimeScale(pVelocity))
  pAge:Anim(pAge + fTimeScale(Value(1)))
  pColor:Anim(fAlpha(pColor, fFade(pAge, Value(1), seconds * 0.6, Value(1), seconds * 0.4, Value(0))))
  Anim { fExpire(fLess(Value(seconds), pAge)) }

  local started = false
  function Update(s)
    if not started then
      CreateParticles(count)
      started = true
    elseif GetParticleCount() == 0 then
      Done()
    end
  end
end
