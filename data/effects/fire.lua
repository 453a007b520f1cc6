-- A fire burning in one place of a scene, for as long as the scene lasts:
-- flames rise from a base, sway a little, shrink and fade out.
-- x, y: the middle of the base in the scene; width: the base; height: how
-- far a flame rises; rate: flames per second; size: their largest scale.
return function(x, y, width, height, rate, size)
  local life = 0.8
  pVelocity = Allocate(2)
  pAge = Allocate(1)
  -- Room for every flame alive at once, with some to spare.
  SetNumParticles(rate + 8)
  SetTexture("graphics/particles/spark")
  SetBlendMode(kBlendAdditiveAlpha)

  local origin = (dLocus or Vec2(0, 0)) + Vec2(x, y)
  local rise = height / life
  pPosition:Init(origin + Vec2(fRange(Value(-width / 2), Value(width / 2)), fRange(Value(-2), Value(2))))
  pVelocity:Init(Vec2(fRange(Value(-width / 4), Value(width / 4)), fRange(Value(-rise * 1.2), Value(-rise * 0.8))))
  pScale:Init(fRange(Value(size * 0.6), Value(size)))
  -- Hues from red to yellow.
  pColor:Init(fHsl(Color(fRange(Value(0.02), Value(0.13)), 1, 0.55, 1)))

  pAge:Anim(pAge + fTimeScale(Value(1)))
  -- Flames lean back towards the middle as they rise.
  pVelocity:Anim(pVelocity - fTimeScale(Vec2(pVelocity[1] * 2, 0)))
  pPosition:Anim(pPosition + fTimeScale(pVelocity))
  pScale:Anim(pScale - fTimeScale(pScale * 0.9))
  pColor:Anim(fAlpha(pColor, fFade(pAge, Value(0.9), life, Value(0))))
  Anim { fExpire(fLess(Value(life), pAge)) }

  local perSecond = NewParticleGenerator()
  function Update(seconds)
    CreateParticles(perSecond(rate, seconds * 1000))
  end
end
