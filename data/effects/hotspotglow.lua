-- The glow that marks a hotspot for as long as the scene lasts: soft sparks
-- rising a little around it and fading. rate: sparks per second; speed: how
-- fast they rise, in pixels per second.
return function(rate, speed)
  pVelocity = Allocate(2)
  pAge = Allocate(1)
  SetNumParticles(rate * 2 + 4)
  SetTexture("graphics/particles/spark")
  SetBlendMode(kBlendAdditiveAlpha)

  local origin = dLocus or Vec2(0, 0)
  pPosition:Init(origin + f2dRadius(Value(18)))
  pVelocity:Init(Vec2(0, -speed * 0.75) + f2dRadius(Value(speed * 0.25)))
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
